// The one reset registry of the runtime. Each unit registers its reset in its
// own file, so a unit is reset exactly when it is linked into the program;
// programs and test fixtures call only ResetRuntime().
#pragma once

#include <cstdint>

namespace zynex {

// The floors of the runtime, from the ground up.
enum class UnitFloor : uint8_t { kGround = 2, kScreen = 3, kInteract = 4, kDatabase = 5 };

// Registers `reset` as one unit's reset while static objects are built: a
// unit's file holds one at namespace scope,
//   [[maybe_unused]] const UnitReset kReset(UnitFloor::kScreen, 10, ResetWindowState);
// Within a floor the resets run by `rank`, lowest first.
class UnitReset {
 public:
  UnitReset(UnitFloor floor, int rank, void (*reset)());
};

// Brings every linked unit back to its state before start-up: the top floor
// first, so that each reset may still use the floors below it (closing a
// file reports through the error state, which is reset last).
void ResetRuntime();

}  // namespace zynex
