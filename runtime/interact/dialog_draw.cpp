/*
 * Writes characters and attributes straight into display memory, with columns and rows counted
 * from 1, and saves the state a dialog must put back. Drawing calls end in Put, which drops cells
 * off the screen, and each holds one PointerHidden around its writes so the pointer is not drawn
 * over. CursorKeeper and HelpScope save shared state when built and return it when they end.
 */
#include "runtime/interact/dialog_draw.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/pointer_hidden.h"

namespace zynex::dialog_detail {

namespace {

struct FrameChars {
  uint8_t tl, tr, bl, br, across, down;
};

FrameChars FrameFor(uint8_t style) {
  switch (style & 0x7F) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 2: return {201, 187, 200, 188, 205, 186};
    case 3: return {213, 184, 212, 190, 205, 179};
    case 4: return {214, 183, 211, 189, 196, 186};
    case 5: return {219, 219, 219, 219, 219, 219};
    default: return {218, 191, 192, 217, 196, 179};
  }
}

int Rows() { return std::clamp(platform::machine().display.rows, 1, platform::kMaxRows); }

// Writes one cell; the caller keeps the pointer hidden.
void Put(int col, int row, uint8_t ch, uint8_t attr) {
  if (col < 1 || col > platform::kCols || row < 1 || row > Rows()) return;
  uint8_t* cell = platform::machine().display.cell(col - 1, row - 1);
  cell[0] = ch;
  cell[1] = attr;
}

}  // namespace

int DisplayRows() { return Rows(); }

void PutCell(int col, int row, uint8_t ch, uint8_t attr) {
  PointerHidden hidden;
  Put(col, row, ch, attr);
}

// Characters left of column 1 are dropped by Put but still take their place: "ABCD" from column -1
// shows C and D in columns 1 and 2.
void PutText(int col, int row, std::string_view text, uint8_t attr, int last_col) {
  last_col = std::min(last_col, platform::kCols);
  PointerHidden hidden;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c > last_col) break;
    Put(c, row, static_cast<uint8_t>(text[i]), attr);
  }
}

void Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  // Clipping first keeps the loops short for huge rectangles; one with right below left draws
  // nothing.
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, platform::kCols);
  bottom = std::min(bottom, DisplayRows());
  PointerHidden hidden;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) Put(col, row, ch, attr);
}

void DrawFrame(int left, int top, int right, int bottom, uint8_t style, uint8_t attr) {
  if (right < left || bottom < top) return;
  const FrameChars f = FrameFor(style);
  PointerHidden hidden;
  for (int col = left + 1; col < right; ++col) {
    Put(col, top, f.across, attr);
    Put(col, bottom, f.across, attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    Put(left, row, f.down, attr);
    Put(right, row, f.down, attr);
  }
  // Corners go last, so in a frame one row high the bottom corners replace the top ones.
  Put(left, top, f.tl, attr);
  Put(right, top, f.tr, attr);
  Put(left, bottom, f.bl, attr);
  Put(right, bottom, f.br, attr);
}

void DrawBox(int left, int top, int right, int bottom, uint8_t style, uint8_t frame_attr,
             uint8_t fill_attr) {
  Fill(left + 1, top + 1, right - 1, bottom - 1, ' ', fill_attr);
  DrawFrame(left, top, right, bottom, style, frame_attr);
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

// done_ is set so the destructor does not restore again over a cursor that was moved after an
// explicit Restore.
void CursorKeeper::Restore() {
  done_ = true;
  if (!platform::has_machine()) return;
  auto& d = platform::machine().display;
  d.cursor_shape = shape_;
  d.cursor_col = col_;
  d.cursor_row = row_;
}

// saved_ is set before the body changes the context, so nested scopes unwind to the outer value.
HelpScope::HelpScope(uint8_t context) : saved_(Dialogs().help_context) { Dialogs().help_context = context; }
HelpScope::~HelpScope() { Dialogs().help_context = saved_; }

void FromDbase(int& col, int& row) {
  if (!Dialogs().dbase_coordinates) return;
  // Both values are copied before either is written, as they trade places: (4, 9) becomes column
  // 10, row 5.
  const int r = col, c = row;  // given as (row, column) from 0
  col = c == kDialogCentre ? c : c + 1;
  row = r == kDialogCentre ? r : r + 1;
}

}  // namespace zynex::dialog_detail
