// Start-up and shutdown of the keyboard, mouse and country layer.
#include <cstdlib>

#include "platform/machine.h"
#include "runtime/ground/country.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/memo_hook.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

void shutdown_at_exit() { ShutdownKeyboardLayer(); }

}  // namespace

void ResetKeyboardLayer() {
  ResetKeyboardState();
  ResetMouseState();
  ResetCountryState();
  InstalledMemoEditor() = nullptr;  // the memo unit installs it again when it starts
}

void InitKeyboardLayer() {
  // The mouse option is the application's choice made before start-up.
  const bool mouse_option = Mouse().enabled;
  ResetKeyboardLayer();
  MouseState& ms = Mouse();
  ms.enabled = mouse_option;

  auto& m = platform::machine();
  if (ms.enabled) {
    ms.installed = m.mouse_reset();
    ms.buttons = m.mouse.buttons;
    if (ms.installed) {
      m.mouse_set_handler(0, nullptr);
      ms.visibility = m.mouse.visibility;
    }
  }

  InitCountry();

  static bool registered = false;
  if (!registered) {
    std::atexit(shutdown_at_exit);
    registered = true;
  }
}

void ShutdownKeyboardLayer() {
  if (!platform::has_machine()) return;
  DeactivateZones();
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetKeyboardLayer(UnitFloor::kGround, 10, ResetKeyboardLayer);

}  // namespace zynex
