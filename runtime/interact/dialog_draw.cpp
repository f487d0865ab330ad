/*
 * Draws the frame and interior of dialog boxes and looks after the cursor and help context while
 * one is up. CursorKeeper and HelpScope save the old values when built and put them back at the
 * end of their scope, so nested ones must unwind in reverse order.
 */
#include "runtime/interact/dialog_draw.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "runtime/interact/dialog.h"

namespace zynex::dialog_detail {

int DisplayRows() { return std::clamp(platform::machine().display.rows, 1, platform::kMaxRows); }

void DrawBox(int left, int top, int right, int bottom, uint8_t style, uint8_t frame_attr,
             uint8_t fill_attr) {
  FillCells(left + 1, top + 1, right - 1, bottom - 1, ' ', fill_attr);
  FrameCells(left, top, right, bottom, style, frame_attr);
}

CursorKeeper::CursorKeeper() {
  auto& d = platform::machine().display;
  shape_ = d.cursor_shape;
  col_ = d.cursor_col;
  row_ = d.cursor_row;
  d.cursor_shape = platform::kCursorHidden;
}

CursorKeeper::~CursorKeeper() {
  if (!done_) Restore();
}

void CursorKeeper::Restore() {
  done_ = true;
  // The destructor may run when no machine exists any more; then there is no display to restore.
  if (!platform::has_machine()) return;
  auto& d = platform::machine().display;
  d.cursor_shape = shape_;
  d.cursor_col = col_;
  d.cursor_row = row_;
}

HelpScope::HelpScope(uint8_t context) : saved_(Dialogs().help_context) { Dialogs().help_context = context; }
HelpScope::~HelpScope() { Dialogs().help_context = saved_; }

void FromDbase(int& col, int& row) {
  if (!Dialogs().dbase_coordinates) return;
  // Copies are needed because the two values swap places: (4, 9) comes out as column 10, row 5.
  const int r = col, c = row;  // given as (row, column) from 0
  col = c == kDialogCentre ? c : c + 1;
  row = r == kDialogCentre ? r : r + 1;
}

}  // namespace zynex::dialog_detail
