/*
 * Holds one shared hook set; resetting it empties every hook.
 */
#include "runtime/screen/popseam.h"

namespace zynex {

PopSeam& PopHooks() {
  static PopSeam seam;
  return seam;
}

void ResetPopHooks() { PopHooks() = PopSeam{}; }

}  // namespace zynex
