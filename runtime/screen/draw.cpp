#include "runtime/screen/draw.h"

#include <algorithm>

#include "platform/machine.h"
#include "runtime/ground/codepage.h"
#include "runtime/screen/pointer_hidden.h"

namespace zynex {

namespace {

int Rows() { return std::clamp(platform::machine().display.rows, 1, platform::kMaxRows); }

// The cell at (col, row), or null off the display; the caller keeps the
// pointer hidden.
uint8_t* CellAt(int col, int row) {
  if (col < 1 || col > platform::kCols || row < 1 || row > Rows()) return nullptr;
  return platform::machine().display.cell(col - 1, row - 1);
}

void Set(int col, int row, uint8_t ch, uint8_t attr) {
  if (uint8_t* c = CellAt(col, row)) {
    c[0] = ch;
    c[1] = attr;
  }
}

}  // namespace

void PutCell(int col, int row, uint8_t ch, uint8_t attr) {
  PointerHidden hidden;
  Set(col, row, ch, attr);
}

void PutAttr(int col, int row, uint8_t attr) {
  PointerHidden hidden;
  if (uint8_t* c = CellAt(col, row)) c[1] = attr;
}

void PutCells(int col, int row, std::string_view cp437, uint8_t attr, int last_col) {
  last_col = std::min(last_col, platform::kCols);
  PointerHidden hidden;
  for (size_t i = 0; i < cp437.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c > last_col) break;
    Set(c, row, static_cast<uint8_t>(cp437[i]), attr);
  }
}

void FillCells(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, platform::kCols);
  bottom = std::min(bottom, Rows());
  PointerHidden hidden;
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) Set(col, row, ch, attr);
}

void FrameCells(int left, int top, int right, int bottom, uint8_t style, uint8_t attr) {
  if (right < left || bottom < top) return;
  const FrameGlyphs g = FrameGlyphsOf(style);
  PointerHidden hidden;
  for (int col = left + 1; col < right; ++col) {
    Set(col, top, g.across, attr);
    Set(col, bottom, g.across, attr);
  }
  for (int row = top + 1; row < bottom; ++row) {
    Set(left, row, g.down, attr);
    Set(right, row, g.down, attr);
  }
  Set(left, top, g.top_left, attr);
  Set(right, top, g.top_right, attr);
  Set(left, bottom, g.bottom_left, attr);
  Set(right, bottom, g.bottom_right, attr);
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
