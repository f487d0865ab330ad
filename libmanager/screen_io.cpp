/*
 * Writes, clears and reads text directly in the runtime's video cells, where each cell is a
 * character byte followed by an attribute byte. Callers count rows and columns from 1, the cells
 * from 0. Both writers hide the mouse first and show it again afterwards.
 */
#include "libmanager/screen_io.h"

#include "runtime/ground/bios.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/image.h"

namespace pellora {

void PutText(int col, int row, std::string_view text, uint8_t attr) {
  auto& d = zynex::Video();
  if (row < 1 || row > d.rows) return;
  zynex::HideMouse();
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    // Text starting left of column 1 loses its first characters: at column -1, two are skipped.
    if (c < 1) continue;
    if (c > zynex::kScreenCols) break;
    uint8_t* cell = d.cell(c - 1, row - 1);
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attr;
  }
  zynex::ShowMouse();
}

void ClearDisplay(uint8_t attr) {
  auto& d = zynex::Video();
  zynex::HideMouse();
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < zynex::kScreenCols; ++c) {
      d.cell(c, r)[0] = ' ';
      d.cell(c, r)[1] = attr;
    }
  d.cursor_col = 0;
  d.cursor_row = 0;
  zynex::ShowMouse();
}

std::string RowText(int row) {
  const auto& d = zynex::Video();
  std::string s;
  if (row < 1 || row > d.rows) return s;
  for (int c = 0; c < zynex::kScreenCols; ++c) s.push_back(static_cast<char>(d.cell(c, row - 1)[0]));
  return s;
}

int DisplayRows() { return zynex::Video().rows; }

}  // namespace pellora
