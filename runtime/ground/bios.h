// The PC below the key reader, for programs that work at that level: video
// memory and the display state, BIOS keystrokes and shift flags, the mouse
// driver's event handler, the bell, the millisecond clock and the
// terminal's size. Each function forwards to the current machine.
#pragma once

#include <cstdint>
#include <utility>

#include <zynex/platform/machine.h>
#include <zynex/runtime/ground/mouse.h>

namespace zynex {

// Video memory: 80 columns, up to 66 rows of character and attribute bytes,
// with the cursor, border, blink and adapter state around it.
// The cursor shape that hides the cursor.
inline constexpr uint16_t kCursorOff = platform::kCursorHidden;
using VideoDisplay = platform::Display;
inline VideoDisplay& Video() { return platform::machine().display; }
// True while a machine is installed (between start-up and its end).
inline bool MachineRunning() { return platform::has_machine(); }
// Shows video memory on the terminal now.
inline void ShowVideo() { platform::machine().refresh(); }
inline void Beep() { platform::machine().beep(); }

// BIOS keystrokes (character 0 for an extended key), below the key reader's
// one-character protocol.
using BiosKey = platform::KeyStroke;
inline bool BiosKeyAvailable() { return platform::machine().key_available(); }
inline BiosKey ReadBiosKey() { return platform::machine().read_key(); }
inline void FlushBiosKeys() { platform::machine().flush_keys(); }
// WaitForInput (keys.h) that a change of the terminal's size ends too, for
// callers that lay the screen out by its size.
inline bool WaitForInputOrResize(int32_t ticks) { return platform::machine().pump(ticks, true); }

// BIOS shift flags and their bits.
inline constexpr uint8_t kShiftFlagRight = platform::kShiftRight;
inline constexpr uint8_t kShiftFlagLeft = platform::kShiftLeft;
inline uint8_t ShiftFlags() { return platform::machine().shift_flags; }

// The mouse driver's own event handler, which the zones replace while they
// are active: (event mask, button state, x, y) with x, y in pixels (cell * 8),
// the mask in the bits of mouse.h.
struct MouseDriverHook {
  MouseHandler handler;
  uint16_t mask = 0;
};
inline MouseDriverHook GetMouseDriverHook() {
  const auto& m = platform::machine().mouse;
  return {m.handler, m.handler_mask};
}
inline void SetMouseDriverHook(uint16_t mask, MouseHandler handler) {
  platform::machine().mouse_set_handler(mask, std::move(handler));
}
inline void SetMouseDriverHook(MouseDriverHook hook) { SetMouseDriverHook(hook.mask, std::move(hook.handler)); }

// Milliseconds of the console's clock (the virtual clock under a headless
// console).
inline uint64_t ClockMs() { return platform::machine().console().now_ms(); }
// The terminal's size in cells.
inline int TerminalCols() { return platform::machine().console().cols(); }
inline int TerminalRows() { return platform::machine().console().rows(); }
// Leaves the last screen on the terminal when the machine ends.
inline void KeepScreenOnExit() { platform::machine().console().set_keep_screen_on_exit(true); }

}  // namespace zynex
