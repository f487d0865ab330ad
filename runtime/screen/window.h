// Window stack and screen display options. Every overlaid element (dialog
// boxes, pick lists, popped screens) saves the cells under it with PushWindow
// and puts them back with PopWindow. The display options say what happens when
// a screen image is popped: saving the area under it, a drop shadow, adapting
// the number of display lines, the border colour, the unused status line and
// blinking versus bright backgrounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zynex {

// 255 in a coordinate of SaveArea / PushWindow: use the current text window.
inline constexpr int kCurrentWindow = 255;
// Pop position override value meaning "not set".
inline constexpr int kNoOverride = 255;

// One saved rectangle. Its cell block counts against the heap budget and is
// given back when the record is restored (unless kept) or destroyed.
class WindowRecord {
 public:
  WindowRecord() = default;
  ~WindowRecord();
  WindowRecord(WindowRecord&& other) noexcept;
  WindowRecord& operator=(WindowRecord&& other) noexcept;
  WindowRecord(const WindowRecord&) = delete;
  WindowRecord& operator=(const WindowRecord&) = delete;

  uint8_t left = 0, top = 0, right = 0, bottom = 0;  // 1-based, inclusive
  // When set, a restore copies the cells back but keeps the block so the same
  // area can be restored again.
  bool keep = false;

  bool has_block() const { return !cells_.empty(); }
  // 2 x width x height: character and attribute bytes, row after row.
  uint16_t size() const { return static_cast<uint16_t>(cells_.size()); }
  const std::vector<uint8_t>& cells() const { return cells_; }
  // Gives the block back to the heap.
  void free_block();

 private:
  friend struct WindowRecordAccess;
  std::vector<uint8_t> cells_;
};

// Text window: the console's window limits, 1-based and inclusive. Until set,
// the whole display (80 columns, all rows in use).
struct TextWindowRect {
  int left = 1, top = 1, right = 80, bottom = 25;
};
TextWindowRect GetTextWindow();
void SetTextWindow(int left, int top, int right, int bottom);
// Back to the whole display.
void ResetTextWindow();

// Puts the cursor at a 0-based column and row of the display and shows it there.
void SetCursor(int col, int row);
// SetCursor for a program that ends next, keeping its screen: the terminal
// gets the screen with the end, in one write.
void SetCursorAtExit(int col, int row);

// Display options applied when a screen image is popped.
struct DisplayOptions {
  bool auto_push = false;       // PushWindow the image's rectangle (and shadow) before drawing
  bool shadow = false;          // drop shadow for sub-screens
  uint8_t shadow_attr = 0x08;   // attribute written into shadow cells
  uint8_t line_policy = 2;      // 0 leave alone, 1 grow to the adapter maximum, 2 table
  bool status_line_fill = true; // blank the unused status line of a 24-line full screen
  bool blink_control = true;    // apply the image's blink / bright-background setting
  bool blink_on_vga = false;    // also on VGA adapters
  bool menus_on_pop = true;     // run the image's moving-bar menu
};

// State of the window unit; ResetWindowState gives a fresh one (the saved
// blocks are given back, nothing is restored).
struct WindowState {
  std::vector<WindowRecord> stack;  // oldest first; back() is the top
  int override_col = kNoOverride;
  int override_row = kNoOverride;
  DisplayOptions options;
  bool text_window_set = false;
  TextWindowRect text_window;
};
WindowState& Windows();
void ResetWindowState();
DisplayOptions& DisplayOpts();

// Saves the rectangle's cells into `rec` (255 in any coordinate: the current
// text window). The rectangle is clipped to video memory. Error 217
// "Insufficient Memory to Push Window [PushWindow]" when the block does not
// fit in memory: `rec` is then left without a block. Returns true when saved.
bool SaveArea(int left, int top, int right, int bottom, WindowRecord& rec);
// Copies the cells back (moved by the pop position override when set), frees
// the block unless `rec.keep` is set, and resets the override.
void RestoreArea(WindowRecord& rec);

// Saves the rectangle on the window stack. Errors 217 "Insufficient Memory
// [PushWindow]" (no room for the record) and "Insufficient Memory to Push
// Window [PushWindow]" (no room for the cells): nothing is pushed.
void PushWindow(int left, int top, int right, int bottom);
// Restores the top record and removes it. Error 218 "Empty Window Stack
// [PopWindow]" on an empty stack.
void PopWindow();
size_t WindowDepth();

// One-shot pop position: the next PopWindow or popped image is moved so that
// its top-left corner lands here. Every PopWindow and popped image resets it.
void SetPopPosition(int col, int row);
void ResetPopPosition();
bool PopPositionSet();
// Moves a rectangle by the override (both coordinates set): left becomes the
// override column, top the override row, size unchanged. Returns whether it
// moved. `dx`/`dy` receive the shift (for a menu rectangle inside the image).
bool ApplyPopPosition(int& left, int& top, int& right, int& bottom, int* dx = nullptr,
                      int* dy = nullptr);

// Drop shadow of a sub-screen drawn at the rectangle: the attribute bytes of
// the cells below (row bottom + 1, columns left + 2 .. min(right, 78) + 2) and
// to the right (2 columns, 1 at column 79, none at 80) get the shadow
// attribute. Cells off the display are left alone.
void DrawShadow(int left, int top, int right, int bottom);
// The rectangle auto-push saves for an image: widened 2 columns right and 1
// row down for a sub-screen when shadows are on.
void AutoPushImage(int left, int top, int right, int bottom, bool sub_screen);

// Number of display lines to switch to for an image (0: no change), by the
// line-count policy. `bottom` is the image's bottom row, `line_byte` the lines
// it was designed for (25, 43, 50, 60 or 66).
int LinesForImage(int policy, int bottom, int line_byte, int current_lines, int adapter_max);
// Applies the current policy to the display for an image.
void AdjustLineCount(int bottom, int line_byte);
// Switches the display to 25 lines (normal text mode) or to the adapter's 8x8
// font mode; the screen is cleared as a mode set does, a hidden cursor stays
// hidden, and the text window becomes the whole display.
void SetDisplayLines(int lines);

// Border colour and unused status line of a full screen (skipped while a pop
// position override is set): on CGA, VGA and MCGA the overscan colour is set
// and the status line filled with blanks on that background, elsewhere with
// blanks of attribute 07h. `type` is the screen type 1..6.
void ApplyBorderAndStatusLine(uint8_t colour, int type);
// Blink control of a full screen: 9 = bright backgrounds, 41 = blinking.
void ApplyBlinkControl(uint8_t value);

// Installs this unit's display options into the pop seam (done by
// InitScreenDisplay as well).
void InstallWindowSeam();

}  // namespace zynex
