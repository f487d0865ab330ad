/*
 * Ties the window, colour and mouse stacks to C++ scopes and returns menu and message box answers
 * as values. A guard notes the stack depth before its push, and its destructor pops back to that
 * depth, removing entries left above it too.
 */
#include "runtime/database/browse/scopes.h"

#include "platform/machine.h"
#include "runtime/database/browse/session.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/window.h"

namespace zynex {

WindowScope::WindowScope(int left, int top, int right, int bottom) : depth_(WindowDepth()) {
  modern_detail::Calls calls;
  PushWindow(left, top, right, bottom);
  calls.Check();
}

WindowScope::~WindowScope() {
  // The runtime may have been stopped before this guard ends; then there is no stack to unwind.
  if (!platform::has_machine()) return;
  HaltOff off;
  // Only an error raised by the popping is cleared; one already pending stays for its own handler.
  const bool clear = ErrorNumber() == 0;
  while (WindowDepth() > depth_) PopWindow();
  if (clear) ClearError();
}

ColourScope::ColourScope() : depth_(SayGetEngine().colors.size()) { PushColors(); }

ColourScope::~ColourScope() {
  while (SayGetEngine().colors.size() > depth_) PopColors();
}

MouseScope::MouseScope() : depth_(Mouse().stack.size()) {
  modern_detail::Calls calls;
  PushMouse();
  calls.Check();
}

MouseScope::~MouseScope() {
  if (!platform::has_machine()) return;
  HaltOff off;
  const bool clear = ErrorNumber() == 0;
  while (Mouse().stack.size() > depth_) {
    DeactivateZones();
    PopMouse();
  }
  if (clear) ClearError();
}

int Choose(std::string_view menu) {
  modern_detail::Calls calls;
  StringMenu(menu);
  calls.Check();
  return MenuResult().choice;
}

uint8_t Ask(std::string_view message, std::string_view options) {
  modern_detail::Calls calls;
  const uint8_t answer = MessageBox(message, options);
  calls.Check();
  return answer;
}

}  // namespace zynex
