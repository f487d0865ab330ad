// The designer's one state object: the working screens (the one on display
// and the other, main working screen or Scratch Pad), the cursor, the
// settings with the settings area as their backing, the data-field
// list, the menu area, the loop and key-reader state, the mouse mode, and the
// command table with the hooks that command folders install.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/coordinates.h"
#include "designer/core/document.h"
#include "designer/core/settings.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/image.h"
#include "runtime/screen/sqz.h"

namespace tessora {

inline constexpr size_t kMaxFileName = 14;

// Switches of the command line.
struct Options {
  bool help = false, version = false;
  bool current_screen = false;  // /I
  bool mono = false;            // /M
  bool no_ems = false;          // /N
  bool no_mouse_save = false;   // /O
  bool library_manager = false; // /V
  std::string file;             // start-up file name (upper case, at most 120)
};

// Per-screen state, kept for the main working screen and the Scratch Pad:
// the document (the design) and what the designer keeps beside it.
struct ScreenState : Document {
  std::string file_name;                 // up to 14 characters
  std::string saved_name;                // the name it was last saved under
  std::string file_dir;                  // directory of file_name ("" the current one, else ending in "/")
  uint8_t attr = 0x07;                   // current attribute
  bool data_areas_visible = false;       // Show Data Areas (Ctrl-G toggles it)
  int status_row = 1;                    // 0 hidden, 1 top, else the bottom row
  int status_restore_row = 1;            // row Toggle Status shows it on again
  zynex::ImageRect sub_screen{1, 1, 80, 25};
  int cursor_col = 1, cursor_row = 1;

  // Working rows: the status line at the top takes row 1, at the bottom the
  // last row.
  int first_row() const { return status_row == 1 ? 2 : 1; }
  int last_row() const { return status_row > 1 ? rows - 1 : rows; }
  int working_rows() const { return last_row() - first_row() + 1; }
  bool status_visible() const { return status_row != 0; }
};

// What the view shows beside the design: the window of rows when the design
// is taller than the terminal, the overlays' state, and the count of
// full-screen panels (help, charts, forms) drawn over it, during which
// nothing is composed.
struct ViewState {
  // A marked rectangle: reversed, or outlined with marker cells.
  struct Marked {
    bool on = false;
    zynex::ImageRect rect{1, 1, 1, 1};
    bool reverse = false;
  };
  int top = 1;                    // design row on the first view row
  int panels = 0;                 // panels open over the view
  bool hide_data_areas = false;   // an area being marked or moved shows the design itself
  Marked marked;
  // A line shown in the status line's place (or on the last row when it is
  // hidden) instead of it; "" none. With `override_attr` its columns 28-36
  // show the current attribute.
  std::string status_override;
  bool override_attr = false;
  uint8_t arrow_across = ' ', arrow_updown = ' ';  // where a floating block off the screen lies
  bool taller_noticed = false;    // the notice of a design taller than the terminal was given
};

// Loop state of the main command loop.
struct LoopState {
  uint8_t command = kNoCommand;   // code being carried out
  uint8_t previous = kNoCommand;  // code of the previous call of the key reader
  bool quit = false;
  bool startup_failed = false;
  bool main_modified = false;
  bool text_edit_streak = false;  // owned by the text commands
  bool text_mode_active = false;  // Text Mode is reading keys
  bool text_mode_alt_x = false;   // Text Mode ended with Alt-X: exit at once
  bool help_on_display = false;
  bool idle = false;              // the main loop waits for its next command
  bool menus_built = false;
  std::string load_name;          // name Load SQZ File loads ("": it asks)
  bool small_terminal_accepted = false;  // a key was pressed at the size notice
};

// Key reader state.
struct KeyState {
  bool pending = false;           // a key kept back by Auto Text Mode
  uint8_t pending_ch = 0, pending_scan = 0;
  uint8_t last_char = 0;          // character of the last key (0 extended; 1 Ins/Del)
  bool shift_held = false;
  bool after_escape = false;      // the last key was Esc: a digit next is a function key
};

// Mouse state the core keeps for the mouse modes.
struct MouseModeState {
  bool enabled = false;           // a mouse is present and used
  uint8_t mode = kNoCommand;      // armed mode (kNoCommand: none)
  bool one_shot = false;          // armed from the menu for one press
  bool dragging = false;
  bool follow_cursor = false;     // the pointer follows cursor movements
  // Recorded by the designer's handler, read by the key reader.
  uint16_t events = 0;            // driver event bits since the last read
  int col = 1, row = 1;           // 1-based cell of the last event
  bool double_click = false;      // that event was a left release making a double click
  int release_col = 0, release_row = 0;  // cell of the previous left release
  zynex::ReleaseTime last_release;
};

// Restrictions and the pending state of an area command.
struct AreaState {
  bool horizontal_only = false;   // cursor moves keep the row
  bool vertical_only = false;     // cursor moves keep the column
};

// Current values that commands change (they start from the settings).
struct Current {
  char save_format = 'S';
  uint8_t border = 0;
  uint8_t line_style = 1;
  Coordinates coord_system = Coordinates::kDbase;
  std::string template_name;
  bool bright_backgrounds = false;  // attribute bit 7: bright background
  bool mono_colors = false;         // designer's own colours in mono
  std::string database;             // DBF in use (full name), empty: none

  int coord_base() const { return CoordinateBase(coord_system); }
};

// The pending action: a command waiting for an area or for keys names itself
// on the Status screen and on the status line from column 10.
struct PendingAction {
  std::string name;  // as the Status screen shows it, "" for none
  std::string line;  // as the status line shows it

  void Set(std::string_view text, size_t width = 0) {
    name = std::string(text);
    line = name;
    if (line.size() < width) line.resize(width, ' ');
  }
  void Clear() {
    name.clear();
    line.clear();
  }
};

// Hooks the command folders install; each may stay empty.
struct Hooks {
  // Mouse-mode hook, called with the current command code.
  std::function<void(Designer&, uint8_t)> mouse_mode;
  // Turns a recorded mouse event into a code (98, or the previous code while
  // dragging); empty: the core's plain translation.
  std::function<uint8_t(Designer&, uint16_t events, int col, int row)> mouse_translate;
  // Arms a mouse mode chosen from the F10 menu (one-shot for one press);
  // empty: the core records the mode.
  std::function<void(Designer&, uint8_t code, bool one_shot)> arm_mouse_mode;
  // Redraws the data field symbols (into the document).
  std::function<void(Designer&)> redraw_fields;
  // Overlays of the view, drawn by the compose step in this order after the
  // design rows: the data-area fill, then the marked area or floating block.
  std::function<void(Designer&)> data_area_fill;
  std::function<void(Designer&)> block_overlay;
  // Empty-menu check the save commands call with the rectangle being saved:
  // asks its question when the menu area lies inside it and has nothing in
  // it; returns whether saving goes on. Empty: saving goes on.
  std::function<bool(Designer&, const zynex::ImageRect& saved)> empty_menu_check;
  // The character chart: the chosen character, 0 for none; `restricted`
  // offers no box parts. Empty: Customize asks for a typed key instead.
  std::function<uint8_t(Designer&, uint8_t preselected, bool restricted)> choose_char;
};

// Saved DOS state to put back at the end.
struct DosState {
  int rows = 25;
  int cursor_col = 1, cursor_row = 1;
  uint16_t cursor_shape = 0x0607;
  bool pushed = false;
};

// Undo snapshot of the main working screen: its document and per-screen
// state, with the pointer and the mouse mode.
struct Snapshot {
  bool present = false;
  ScreenState screen;
  int pointer_col = 1, pointer_row = 1;
  uint8_t mouse_mode = kNoCommand;
};

class Designer {
 public:
  Designer();
  ~Designer();
  Designer(const Designer&) = delete;
  Designer& operator=(const Designer&) = delete;

  Options options;
  Settings settings;
  Current current;
  ScreenState screen;     // the screen on display
  ScreenState other;      // the other working screen
  int on_display = 1;     // 1 main working screen, 2 Scratch Pad
  LoopState loop;
  KeyState keys;
  MouseModeState mouse;
  AreaState area;
  DosState dos;
  Snapshot undo;
  CommandTable commands;
  Hooks hooks;
  ViewState view;
  PendingAction pending;

  bool on_scratch_pad() const { return on_display == 2; }
  // Marks the main working screen modified (nothing on the Scratch Pad).
  void MarkModified() { if (!on_scratch_pad()) loop.main_modified = true; }
  // Index of the data field at a cell, -1 for none.
  int FieldAt(int col, int row) const;
  // Calls the mouse-mode hook when one is installed.
  void MouseModeHook(uint8_t code) { if (hooks.mouse_mode) hooks.mouse_mode(*this, code); }
};

// Installs a hook for its lifetime; the one installed before comes back.
template <typename Signature>
class HookSwap {
 public:
  HookSwap(std::function<Signature>& hook, std::function<Signature> now) : hook_(hook), before_(hook) {
    hook_ = std::move(now);
  }
  ~HookSwap() { hook_ = std::move(before_); }
  HookSwap(const HookSwap&) = delete;
  HookSwap& operator=(const HookSwap&) = delete;

 private:
  std::function<Signature>& hook_;
  std::function<Signature> before_;
};

// Keeps the data-area fill off the view for its lifetime (an area being
// marked or moved shows the design itself).
class DataAreasOff {
 public:
  explicit DataAreasOff(Designer& d) : d_(d), was_(d.view.hide_data_areas) { d_.view.hide_data_areas = true; }
  ~DataAreasOff() { d_.view.hide_data_areas = was_; }
  DataAreasOff(const DataAreasOff&) = delete;
  DataAreasOff& operator=(const DataAreasOff&) = delete;

 private:
  Designer& d_;
  bool was_;
};

}  // namespace tessora
