// Key reader of the runtime. One character per call: an ordinary key returns
// its character (1..255); an extended key (function, cursor, Alt keys) returns
// 0 first and its BIOS scan code on the next call. Where one byte must hold
// any key, extended keys are 128 + scan code (see OneByteKey).
#pragma once

#include <array>
#include <cstdint>

namespace zynex {

// BIOS scan codes of the keys the runtime acts on (the second byte of an
// extended key).
enum Scan : uint8_t {
  kScanEsc = 0x01, kScanBackspace = 0x0E, kScanTab = 0x0F,  // Shift-Tab as an extended key
  kScanEnter = 0x1C, kScanF1 = 0x3B, kScanF10 = 0x44, kScanShiftF1 = 0x54,
  kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B, kScanRight = 0x4D,
  kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52, kScanDel = 0x53,
  kScanAltF10 = 0x71,  // the last function key (F1 to F10 with Shift, Ctrl and Alt run 3Bh..71h)
  kScanCtrlF10 = 0x67, kScanCtrlLeft = 0x73, kScanCtrlRight = 0x74,
  kScanCtrlEnd = 0x75, kScanCtrlPgDn = 0x76, kScanCtrlHome = 0x77, kScanCtrlPgUp = 0x84,
};
inline constexpr uint8_t kScanShiftTab = kScanTab;

// BIOS timer rate: 1193180 / 65536 ticks a second.
inline constexpr double kTicksPerSecond = 18.20648193;
// Whole-second time-outs in ticks: menus count 18 ticks a second, message
// boxes 182 ticks every ten seconds.
inline constexpr uint32_t kMenuTicksPerSecond = 18;
inline constexpr uint32_t kBoxTicksPerTenSeconds = 182;

// State of the key reader; ResetKeyboardState gives a fresh one.
struct KeyboardState {
  bool extended_pending = false;  // a 0 was returned, the scan code comes next
  uint8_t pending_scan = 0;       // scan code still to be returned
  uint8_t last_char = 0;          // BIOS character of the last key read (0: extended)
  uint8_t last_scan = 0;          // scan code of the last key peeked or read
};

KeyboardState& Keyboard();
void ResetKeyboardState();

// True while an extended key is pending or a key is waiting; peeks the waiting
// key (LastChar/LastScan) without removing it. Does not wait.
bool KeyPressed();
// Waits for a key and returns one character as described above.
uint8_t ReadKey();
// The last character read and the last scan code peeked or read.
uint8_t LastChar();
uint8_t LastScan();

// One-byte form of a key: the character, or 128 + scan code when the
// character is 0 (the sum is kept in eight bits).
constexpr uint8_t OneByteKey(uint8_t ch, uint8_t scan) {
  return ch != 0 ? ch : static_cast<uint8_t>(128 + scan);
}
// Waits for a key and returns its one-byte form.
uint8_t ReadKeyByte();

// The scan code (US layout) of the key that types the printable ASCII
// character `c`, as Alt with a letter reports it; 0 when none has a key of
// its own.
uint8_t ScanCodeOf(uint8_t c);

// The 8-byte key-or-mouse event.
struct KeyMouseEvent {
  uint8_t mouse = 0;         // byte 0: 1 for a mouse event, 0 for a key
  uint8_t col_scan = 0;      // byte 1: pointer column (1-based) | scan code of an extended key, else 0
  uint8_t row_char = 0;      // byte 2: pointer row (1-based)    | character, 0 for an extended key
  uint8_t buttons = 0;       // byte 3: button transition bits (mouse)
  uint16_t code = 0;         // bytes 4-5: the zone's key code (mouse)
  uint8_t double_click = 0;  // byte 6: 1 when this release is a double click (mouse)
  uint8_t shift = 0;         // byte 7: BIOS shift flags at the moment of the event (mouse)

  bool is_mouse() const { return mouse != 0; }
  int col() const { return col_scan; }
  int row() const { return row_char; }
  uint8_t scan() const { return col_scan; }
  uint8_t ch() const { return row_char; }
  uint8_t key_byte() const { return OneByteKey(row_char, col_scan); }
  std::array<uint8_t, 8> bytes() const {
    return {mouse, col_scan, row_char, buttons, static_cast<uint8_t>(code & 0xFF),
            static_cast<uint8_t>(code >> 8), double_click, shift};
  }
};

// True when a key is available or a mouse zone event is pending. Does not wait.
bool KeyOrButtonPressed();
// Waits until a zone event with a non-zero key code is pending or a key is
// available and returns it; clears the pending zone event.
KeyMouseEvent WaitForKeyOrMouse();

// Lets input arrive: waits at most `ticks` BIOS ticks (negative: until
// something arrives). Polling loops with a time-out call this between polls.
// Returns true when anything arrived.
bool WaitForInput(int32_t ticks);
// BIOS tick count (about 18.2 per second).
uint32_t TickCount();

// Start-up of the keyboard, mouse and country layer; runs before every other
// library unit. Clears the layer's state, resets the mouse driver, reads the
// country settings and the hardware facts, and arranges for the zones to be
// deactivated at exit. Safe to call again (tests do, once per machine).
void InitKeyboardLayer();
// Deactivates the zones and gives the mouse driver back as it was found.
void ShutdownKeyboardLayer();
// Fresh state for every unit of the layer, without touching the machine.
void ResetKeyboardLayer();

}  // namespace zynex
