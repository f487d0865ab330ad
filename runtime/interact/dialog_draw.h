// Drawing and waiting helpers shared by the dialog engine and the pick lists
// (internal to runtime/interact). Every write goes through the screen's cell
// writer, clipped to the display, so no layout can reach outside video memory.
#pragma once

#include <cstdint>
#include <string_view>

#include <zynex/runtime/screen/draw.h>

namespace zynex::dialog_detail {

int DisplayRows();
inline uint8_t Attr(uint8_t fg, uint8_t bg) { return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x0F) << 4)); }

// Frame and blank interior in one go.
void DrawBox(int left, int top, int right, int bottom, uint8_t style, uint8_t frame_attr,
             uint8_t fill_attr);

// Hides the text cursor and puts its shape and position back on Restore
// (or at the end of the scope unless Keep was called).
class CursorKeeper {
 public:
  CursorKeeper();
  ~CursorKeeper();
  void Restore();
  void Keep() { done_ = true; }
  CursorKeeper(const CursorKeeper&) = delete;
  CursorKeeper& operator=(const CursorKeeper&) = delete;

 private:
  uint16_t shape_;
  int col_, row_;
  bool done_ = false;
};

// Sets the help context for the life of a wait.
class HelpScope {
 public:
  explicit HelpScope(uint8_t context);
  ~HelpScope();
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

 private:
  uint8_t saved_;
};

// Converts a position given in the dBASE form (row, column from 0) to
// column and row from 1 when that option is on; kDialogCentre stays.
void FromDbase(int& col, int& row);

}  // namespace zynex::dialog_detail
