/*
 * Puts the window seam in place first, then the menu seam.
 */
#include "runtime/screen/display.h"

#include "runtime/screen/menu.h"
#include "runtime/screen/window.h"

namespace zynex {

void InitScreenDisplay() {
  InstallWindowSeam();
  InstallMenuSeam();
}

}  // namespace zynex
