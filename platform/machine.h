// The emulated PC that the runtime talks to: video memory, the BIOS data the
// runtime reads, the keyboard buffer, the mouse driver, the timer, and the
// console that shows the screen and delivers input. One Machine is current at a
// time; programs install a terminal-backed one, tests a headless one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <zynex/platform/console.h>

namespace zynex::platform {

inline constexpr int kCols = 80;
inline constexpr int kMaxRows = 66;
inline constexpr uint16_t kCursorHidden = 0x2020;

// Adapter classes as the runtime names them (high byte = family).
enum : uint16_t {
  kAdapterMDA = 0x100, kAdapterHercules = 0x200, kAdapterHerculesPlus = 0x201,
  kAdapterCGA = 0x300, kAdapterEGA = 0x400, kAdapterEGAMono = 0x401,
  kAdapterVGA = 0x500, kAdapterVGAMono = 0x501, kAdapterMCGA = 0x600,
  kAdapterMCGAMono = 0x601,
};

// Shift-flag bits of BIOS byte 0040:0017.
enum : uint8_t {
  kShiftRight = 0x01, kShiftLeft = 0x02, kShiftCtrl = 0x04, kShiftAlt = 0x08,
  kShiftScroll = 0x10, kShiftNumLock = 0x20, kShiftCaps = 0x40, kShiftInsert = 0x80,
};

// Text video memory and the display state around it.
struct Display {
  std::array<uint8_t, kCols * kMaxRows * 2> mem{};  // character byte, then attribute
  int rows = 25;                    // display rows in use (25, 43, 50, ...)
  int cursor_col = 0;               // 0-based
  int cursor_row = 0;               // 0-based
  uint16_t cursor_shape = 0x0607;   // start/end scan lines; kCursorHidden hides it
  uint8_t border = 0;               // overscan colour 0..15
  bool blink = true;                // true: attribute bit 7 blinks; false: bright background
  uint16_t adapter = kAdapterVGA;
  uint8_t mode = 3;                 // BIOS video mode (7 = monochrome)
  int max_rows = 50;                // most rows the adapter (and terminal) can show

  uint8_t* cell(int col, int row) { return &mem[(static_cast<size_t>(row) * kCols + col) * 2]; }
  const uint8_t* cell(int col, int row) const { return &mem[(static_cast<size_t>(row) * kCols + col) * 2]; }
};

// The INT 33h-style mouse driver. Positions are in pixels (cell * 8) as the
// driver reports them; the pointer is a software text cursor drawn into video
// memory with the screen and cursor masks.
struct MouseDriver {
  bool installed = false;           // a mouse is available on the console
  int buttons = 3;
  int x = 0, y = 0;                 // pointer position in pixels
  uint8_t button_state = 0;         // bit 0 left, 1 right, 2 middle
  int visibility = -1;              // 0 visible, negative hidden depth
  uint16_t screen_mask = 0xFFFF, cursor_mask = 0x7700;
  int min_y = 0, max_y = (kMaxRows - 1) * 8;  // vertical limits (pixels)
  int min_x = 0, max_x = (kCols - 1) * 8;      // horizontal limits (pixels)
  // Called with (event mask, button state, x, y) for each event in mask.
  std::function<void(uint16_t, uint8_t, int, int)> handler;
  uint16_t handler_mask = 0;
};

// Event-mask bits the driver passes to its handler.
enum : uint16_t {
  kMouseMoved = 0x01, kLeftPressed = 0x02, kLeftReleased = 0x04,
  kRightPressed = 0x08, kRightReleased = 0x10, kMiddlePressed = 0x20,
  kMiddleReleased = 0x40,
};

// A BIOS keystroke: character and scan code (character 0 for extended keys).
struct KeyStroke {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

class Machine {
 public:
  explicit Machine(std::unique_ptr<Console> console);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Display display;
  MouseDriver mouse;
  uint8_t shift_flags = 0;          // 0040:0017
  std::array<uint8_t, 16> iaa{};    // 0040:00F0..00FF, kept in step with the shared file

  Console& console() { return *console_; }

  // BIOS tick count (0040:006C): 1193180/65536 per second since start.
  uint32_t ticks();

  // INT 16h. key_available peeks without removing; read_key waits.
  bool key_available(KeyStroke* peek = nullptr);
  KeyStroke read_key();
  void flush_keys();

  // Waits until input arrives or `ticks` BIOS ticks pass (negative: forever);
  // delivers mouse events to the driver's handler and keys to the buffer.
  // Returns true when anything arrived. Shows the screen before waiting.
  // With `resize_ends` a change of the terminal's size ends the wait too
  // (and returns true), for callers that lay the screen out by its size.
  bool pump(int32_t ticks, bool resize_ends = false);

  // Shows video memory now (the console sends only what changed).
  void refresh();
  // The last frame before the program ends (see Console::present_at_exit).
  void refresh_at_exit();

  // Mouse driver services used by the runtime (functions 0, 1, 2, 4, 7/8, 0Ch).
  bool mouse_reset();
  void mouse_show();
  void mouse_hide();
  void mouse_set_position(int x, int y);
  void mouse_set_handler(uint16_t mask, std::function<void(uint16_t, uint8_t, int, int)> handler);
  // Function 0Ah: the software text pointer's screen and cursor masks.
  void mouse_set_text_cursor(uint16_t screen_mask, uint16_t cursor_mask);
  // Functions 7 and 8: the pointer's horizontal and vertical range (pixels).
  void mouse_set_range(int min_x, int max_x, int min_y, int max_y);

  void beep();

  // Picks the adapter by name (see apply_adapter) and limits max_rows to
  // what the console can show.
  void select_adapter(const char* name);

  // Inter-application area: read from / write to the shared file.
  void iaa_load();
  void iaa_store();

 private:
  void deliver(const InputEvent& ev);
  void draw_pointer(bool on);
  bool pointer_wanted() const;
  void fit_rows();
  int clamp_y(int y) const;
  int clamp_x(int x) const;

  std::unique_ptr<Console> console_;
  uint64_t last_present_ms_ = 0;  // console clock at the last frame
  std::deque<KeyStroke> keys_;
  bool pointer_drawn_ = false;
  bool pointer_placed_ = false;     // a mouse event has come since the reset
  int pointer_col_ = 0, pointer_row_ = 0;
  uint16_t saved_cell_ = 0;
  uint16_t drawn_cell_ = 0;         // what the pointer left in its cell
};

// The current machine. Programs install one at start; tests install a fresh
// headless machine per test.
Machine& machine();
bool has_machine();
void install_machine(std::unique_ptr<Machine> m);
std::unique_ptr<Machine> remove_machine();

// Environment-driven set-up shared by the programs: picks the adapter from
// ZYNEX_ADAPTER (mda, hercules, cga, ega, egamono, vga, vgamono, mcga) and sets
// display.adapter, mode and max_rows accordingly.
void apply_adapter(Display& d, const char* name);

// Most display lines an adapter class can show: 25 for MDA, Hercules and CGA,
// 43 for EGA, 50 for VGA and MCGA.
int adapter_line_limit(uint16_t adapter);

}  // namespace zynex::platform
