#include "runtime/ground/units.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace zynex {

namespace {

struct Registered {
  UnitFloor floor;
  int rank;
  void (*reset)();
};

// Built on first use: units register while static objects are built, in an
// order across files that nothing fixes.
std::vector<Registered>& Registry() {
  static std::vector<Registered> units;
  return units;
}

}  // namespace

// Registering only records the unit: every program start registers them
// all, and only a reset needs them in order.
UnitReset::UnitReset(UnitFloor floor, int rank, void (*reset)()) { Registry().push_back({floor, rank, reset}); }

void ResetRuntime() {
  std::vector<Registered>& units = Registry();
  std::stable_sort(units.begin(), units.end(), [](const Registered& a, const Registered& b) {
    return std::tuple(b.floor, a.rank) < std::tuple(a.floor, b.rank);
  });
  for (const Registered& u : units) u.reset();
}

}  // namespace zynex
