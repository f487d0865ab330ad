/*
 * Writes character and attribute bytes straight into the display's cells, clipped to the columns
 * and rows in use. Each byte-level drawing call builds a Cells object for the rectangle it is
 * about to touch; that object hides the mouse pointer if it lies inside and shows it again when
 * the call ends. The UTF-8 and glyph versions convert to code page 437 first and then go through
 * the byte-level ones.
 */
#include "runtime/screen/draw.h"

#include <algorithm>

#include "platform/machine.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/mouse.h"

namespace zynex {

namespace {

// The display and the pointer over it while cells are written. The pointer
// is a glyph drawn into video memory, so it is hidden while the cells under
// it are written, and only then: writes elsewhere (most of a redraw) cost no
// hide and show.
class Cells {
 public:
  Cells(int left, int top, int right, int bottom) : m_(platform::machine()) {
    rows_ = std::clamp(m_.display.rows, 1, platform::kMaxRows);
    const platform::MouseDriver& mouse = m_.mouse;
    // Leaves hidden_ false, so the destructor does not show a pointer this object never hid.
    if (!mouse.installed || mouse.visibility < 0) return;
    // Mouse positions count 8 units to a cell: x = 639 gives 639 / 8 = 79, so column 80.
    const int col = std::clamp(mouse.x / 8, 0, platform::kCols - 1) + 1;
    const int row = std::clamp(mouse.y / 8, 0, platform::kMaxRows - 1) + 1;
    hidden_ = col >= left && col <= right && row >= top && row <= bottom;
    if (hidden_) HideMouse();
  }
  ~Cells() {
    if (hidden_) ShowMouse();
  }
  // A copy would show the pointer a second time for a single hide.
  Cells(const Cells&) = delete;
  Cells& operator=(const Cells&) = delete;

  int rows() const { return rows_; }
  // The cell at (col, row), or null off the display.
  uint8_t* at(int col, int row) {
    if (col < 1 || col > platform::kCols || row < 1 || row > rows_) return nullptr;
    return m_.display.cell(col - 1, row - 1);
  }
  void set(int col, int row, uint8_t ch, uint8_t attr) {
    if (uint8_t* c = at(col, row)) {
      c[0] = ch;
      c[1] = attr;
    }
  }

 private:
  platform::Machine& m_;
  int rows_;
  bool hidden_ = false;
};

}  // namespace

void PutCell(int col, int row, uint8_t ch, uint8_t attr) { Cells(col, row, col, row).set(col, row, ch, attr); }

void PutAttr(int col, int row, uint8_t attr) {
  Cells cells(col, row, col, row);
  if (uint8_t* c = cells.at(col, row)) c[1] = attr;
}

void PutCells(int col, int row, std::string_view cp437, uint8_t attr, int last_col) {
  // The length is capped before the cast so it fits an int. Five bytes at column 78 would end at
  // 82 and are cut to 80; empty text ends at col - 1, so nothing is written.
  last_col = std::min({last_col, platform::kCols, col + static_cast<int>(std::min<size_t>(cp437.size(), 1000)) - 1});
  Cells cells(col, row, last_col, row);
  // Text starting left of the screen loses its first bytes: with col = -2 the loop starts at
  // column 1 with byte 3.
  for (int c = std::max(col, 1); c <= last_col; ++c) cells.set(c, row, static_cast<uint8_t>(cp437[static_cast<size_t>(c - col)]), attr);
}

void FillCells(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  Cells cells(left, top, right, bottom);
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, platform::kCols);
  bottom = std::min(bottom, cells.rows());
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) cells.set(col, row, ch, attr);
}

void FrameCells(int left, int top, int right, int bottom, uint8_t style, uint8_t attr) {
  if (right < left || bottom < top) return;
  const FrameGlyphs g = FrameGlyphsOf(style);
  Cells cells(left, top, right, bottom);
  for (int col = left + 1; col < right; ++col) {
    cells.set(col, top, g.across, attr);
    cells.set(col, bottom, g.across, attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    cells.set(left, row, g.down, attr);
    cells.set(right, row, g.down, attr);
  }
  // Corners come last, so in a frame one column wide or one row high the right or bottom corners
  // win.
  cells.set(left, top, g.top_left, attr);
  cells.set(right, top, g.top_right, attr);
  cells.set(left, bottom, g.bottom_left, attr);
  cells.set(right, bottom, g.bottom_right, attr);
}

void Put(int col, int row, std::string_view utf8, uint8_t attr) { PutCells(col, row, Cp437FromUtf8(utf8), attr); }

void Frame(int left, int top, int right, int bottom, Line style, uint8_t attr) {
  FrameCells(left, top, right, bottom, static_cast<uint8_t>(style), attr);
}

void Fill(int left, int top, int right, int bottom, char32_t glyph, uint8_t attr) {
  const int byte = Cp437OfGlyph(glyph);
  FillCells(left, top, right, bottom, byte < 0 ? static_cast<uint8_t>(kReplacement) : static_cast<uint8_t>(byte), attr);
}

}  // namespace zynex
