#include "popper/startup.h"

#include <cstdlib>

#include "runtime/database/dbf.h"
#include "runtime/database/output.h"
#include "runtime/ground/keys.h"
#include "runtime/screen/display.h"

namespace trovex {

void StartRuntime() {
  zynex::InitKeyboardLayer();
  zynex::InitScreenDisplay();
  zynex::InitOutput();
  zynex::db::InitDbfEngine();
  // Work areas are closed with their header update when the program ends;
  // screen libraries and the output channel register their own exit steps.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(zynex::db::ExitDbfEngine);
  }
}

}  // namespace trovex
