#include "runtime/ground/keys.h"

#include "platform/input_decoder.h"
#include "platform/machine.h"
#include "runtime/ground/mouse.h"

namespace zynex {

namespace {
KeyboardState g_keyboard;
}  // namespace

KeyboardState& Keyboard() { return g_keyboard; }
void ResetKeyboardState() { g_keyboard = KeyboardState{}; }

bool KeyPressed() {
  if (g_keyboard.extended_pending) return true;
  platform::KeyStroke k;
  if (!platform::machine().key_available(&k)) return false;
  g_keyboard.last_scan = k.scan;
  return true;
}

uint8_t ReadKey() {
  if (g_keyboard.extended_pending) {
    g_keyboard.extended_pending = false;
    return g_keyboard.pending_scan;
  }
  const platform::KeyStroke k = platform::machine().read_key();
  g_keyboard.last_char = k.ch;
  g_keyboard.last_scan = k.scan;
  if (k.ch == 0) {
    g_keyboard.extended_pending = true;
    g_keyboard.pending_scan = k.scan;
  }
  return k.ch;
}

uint8_t LastChar() { return g_keyboard.last_char; }
uint8_t LastScan() { return g_keyboard.last_scan; }

uint8_t ReadKeyByte() {
  const uint8_t ch = ReadKey();
  return ch != 0 ? ch : OneByteKey(0, ReadKey());
}

// KeyPressed may let one input event in, which can be a zone event.
bool KeyOrButtonPressed() { return MouseEventPending() || KeyPressed() || MouseEventPending(); }

KeyMouseEvent WaitForKeyOrMouse() {
  KeyMouseEvent ev;
  for (;;) {
    // Each poll lets at most one input event in; a zone event is taken
    // before the next poll could replace it.
    if (MouseEventPending()) {
      ev = PendingMouseEvent();
      break;
    }
    const bool key = KeyPressed();
    if (MouseEventPending()) {
      ev = PendingMouseEvent();
      break;
    }
    if (key) {
      // A pending scan code belongs to an extended key whose 0 was already read.
      const uint8_t ch = g_keyboard.extended_pending ? 0 : ReadKey();
      ev.row_char = ch;
      ev.col_scan = ch == 0 ? ReadKey() : 0;
      break;
    }
    platform::machine().pump(-1);
  }
  ClearMouseEvent();
  return ev;
}

bool WaitForInput(int32_t ticks) { return platform::machine().pump(ticks); }

uint32_t TickCount() { return platform::machine().ticks(); }

uint8_t ScanCodeOf(uint8_t c) { return platform::ascii_scan(c).scan; }

}  // namespace zynex
