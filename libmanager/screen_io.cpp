/*
 * Draws on and reads from the runtime's video state directly; callers count rows from 1, while its
 * cells and cursor count from 0.
 */
#include "libmanager/screen_io.h"

#include "runtime/ground/bios.h"
#include "runtime/screen/draw.h"
#include "runtime/screen/image.h"

namespace pellora {

void PutText(int col, int row, std::string_view text, uint8_t attr) { zynex::PutCells(col, row, text, attr); }

void ClearDisplay(uint8_t attr) {
  auto& d = zynex::Video();
  zynex::FillCells(1, 1, zynex::kScreenCols, d.rows, ' ', attr);
  d.cursor_col = 0;
  d.cursor_row = 0;
}

std::string RowText(int row) {
  const auto& d = zynex::Video();
  std::string s;
  // A row outside the display gives an empty string, not 80 blanks.
  if (row < 1 || row > d.rows) return s;
  for (int c = 0; c < zynex::kScreenCols; ++c) s.push_back(static_cast<char>(d.cell(c, row - 1)[0]));
  return s;
}

int DisplayRows() { return zynex::Video().rows; }

}  // namespace pellora
