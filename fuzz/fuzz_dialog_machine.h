// A fresh headless machine for the fuzz targets that draw message boxes and
// menus: halting off, and the error state, the keyboard layer, the window
// stack and the dialog settings as at start.
#pragma once

#include <memory>
#include <utility>

#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/window.h"

namespace fuzzing {

// Installs the machine on `console` with a display of `rows` rows.
inline void InstallDialogMachine(std::unique_ptr<zynex::platform::HeadlessConsole> console, int rows) {
  zynex::platform::install_machine(std::make_unique<zynex::platform::Machine>(std::move(console)));
  zynex::platform::machine().display.rows = rows;
  zynex::ResetErrorState();
  zynex::SetHaltOff();
  zynex::ResetKeyboardLayer();
  zynex::InitKeyboardLayer();
  zynex::ResetWindowState();
  zynex::ResetDialogState();
}

}  // namespace fuzzing
