#include "runtime/screen/popseam.h"
#include "runtime/ground/units.h"

namespace zynex {

PopSeam& PopHooks() {
  static PopSeam seam;
  return seam;
}

void ResetPopHooks() { PopHooks() = PopSeam{}; }

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetPopHooks(UnitFloor::kScreen, 60, ResetPopHooks);

}  // namespace zynex
