/*
 * Gives 1-based access to the display cells and text cursor that the runtime keeps in
 * zynex::Video(), whose own indexes start at 0. Reads and cursor moves convert by one here, while
 * drawing passes 1-based positions on to the runtime's cell calls. HideCursor and ShowCursor share
 * one remembered shape.
 */
#include "designer/core/video.h"

#include <algorithm>

#include "runtime/ground/bios.h"
#include "runtime/screen/draw.h"
#include "runtime/screen/image.h"

namespace tessora::video {

namespace {

// Rows are checked against the largest screen, not Rows(), so cells below the rows in use can
// still be read.
bool OnScreen(int col, int row) {
  return col >= 1 && col <= zynex::kScreenCols && row >= 1 && row <= zynex::kMaxScreenRows;
}

// A shape that keeps the cursor visible, used when the cursor is shown
// again after it was hidden with no shape remembered.
constexpr uint16_t kUnderline = 0x0607;
uint16_t g_shown_shape = kUnderline;

}  // namespace

int Rows() { return zynex::Video().rows; }

uint8_t Char(int col, int row) { return OnScreen(col, row) ? zynex::Video().cell(col - 1, row - 1)[0] : 0; }
uint8_t Attr(int col, int row) { return OnScreen(col, row) ? zynex::Video().cell(col - 1, row - 1)[1] : 0; }

// A position off the screen gives the nearest edge cell: column 0 yields column 1, where Char
// would return 0.
uint8_t* CellBytes(int col, int row) {
  col = std::clamp(col, 1, zynex::kScreenCols);
  row = std::clamp(row, 1, zynex::kMaxScreenRows);
  return zynex::Video().cell(col - 1, row - 1);
}

void Put(int col, int row, uint8_t ch, uint8_t attr) { zynex::PutCell(col, row, ch, attr); }

void PutAttr(int col, int row, uint8_t attr) { zynex::PutAttr(col, row, attr); }

void Write(int col, int row, std::string_view text, uint8_t attr) { zynex::PutCells(col, row, text, attr); }

void Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  zynex::FillCells(left, top, right, bottom, ch, attr);
}

void SetCursor(int col, int row) {
  auto& d = zynex::Video();
  d.cursor_col = std::clamp(col, 1, zynex::kScreenCols) - 1;
  d.cursor_row = std::clamp(row, 1, zynex::kMaxScreenRows) - 1;
}

int CursorCol() { return zynex::Video().cursor_col + 1; }
int CursorRow() { return zynex::Video().cursor_row + 1; }

void HideCursor() {
  auto& d = zynex::Video();
  // A second HideCursor in a row must not store kCursorOff, or ShowCursor would leave the cursor
  // hidden.
  if (d.cursor_shape != zynex::kCursorOff) g_shown_shape = d.cursor_shape;
  d.cursor_shape = zynex::kCursorOff;
}

void ShowCursor() { zynex::Video().cursor_shape = g_shown_shape; }

bool CursorHidden() { return zynex::Video().cursor_shape == zynex::kCursorOff; }

void Refresh() { zynex::ShowVideo(); }

}  // namespace tessora::video
