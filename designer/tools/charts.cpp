/*
 * Shows a full-screen chart of characters, lets the user pick one with the arrow keys or the
 * mouse, and writes the pick into the design. One grid, built once, gives the character of each
 * cell; drawing, searching, clicking and arrow movement all read it through CharAt, so they agree
 * on which cells are empty. ChooseCharacter saves the cursor, covers the screen, runs a command
 * loop and restores the cursor before it returns. NonAsciiChart wraps it in checks that protect
 * the field symbol, while the choose_char hook hands out the bare chooser, whose caller has to
 * deal with a result of 0.
 */
#include "designer/tools/charts.h"

#include <array>
#include <cstdio>
#include <string>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/dialogs.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

// The chart's cells: rows 10 to 18, every third column from column 7; the
// left group in columns 7 to 55, the right group from column 58 on, column
// 56 between them.
constexpr int kTopRow = 10, kBottomRow = 18, kFirstCol = 7, kStep = 3;
constexpr int kLeftCells = 17, kRightCells = 6;  // cells a row in each group
constexpr int kLastLeftCol = kFirstCol + kStep * (kLeftCells - 1);           // 55
constexpr int kSeparatorCol = kLastLeftCol + 1;                              // 56
constexpr int kCodeCol = 72, kCodeRow = 8;
constexpr uint8_t kPanelAttr = 0x1F, kCellAttr = 0x1E, kBlinkBit = 0x80;

using Grid = std::array<std::array<uint8_t, kLeftCells + kRightCells>, kBottomRow - kTopRow + 1>;

// Left group: the control-code glyphs, 127, 128..178 (the shades too: they
// are no box parts) and 224..254, row by row; right group: the box parts and
// blocks 179..223.
const Grid& ChartGrid() {
  // Built on the first call and shared afterwards. Cells that get no character stay a space, which
  // the rest of the code takes as an empty cell.
  static const Grid grid = [] {
    Grid g{};
    for (auto& row : g) row.fill(' ');
    int at = 0;
    // Counts through the left group row by row: character 127 is the 32nd, so at is 31 and it
    // lands in grid row 1, cell 14. The 114 characters end in the seventh row, and the last two
    // rows of this group stay empty.
    const auto left = [&](int c) {
      g[static_cast<size_t>(at / kLeftCells)][static_cast<size_t>(at % kLeftCells)] = static_cast<uint8_t>(c);
      ++at;
    };
    for (int c = 1; c < 32; ++c) left(c);
    left(127);
    for (int c = 128; c < 179; ++c) left(c);
    for (int c = 224; c < 255; ++c) left(c);
    for (int i = 0; i <= 223 - 179; ++i)
      g[static_cast<size_t>(i / kRightCells)][static_cast<size_t>(kLeftCells + i % kRightCells)] =
          static_cast<uint8_t>(179 + i);
    return g;
  }();
  return grid;
}

int ColOf(int cell) { return kFirstCol + kStep * cell; }
// The row is a screen row, 10 to 18, and the cell counts across both groups, 0 to 22. Neither is
// checked here, so callers must test the range first.
uint8_t CharAt(int cell, int row) {
  return ChartGrid()[static_cast<size_t>(row - kTopRow)][static_cast<size_t>(cell)];
}

void DrawChart(bool restricted) {
  video::Fill(1, 1, kScreenWidth, video::Rows(), ' ', kPanelAttr);
  video::Write(28, 3, "NON-ASCII CHARACTER CHART", 0x1E);
  video::Write(kFirstCol, kTopRow - 1, "Characters the keyboard cannot type", kPanelAttr);
  video::Write(58, kCodeRow, "Code:", kPanelAttr);
  video::Write(58, kTopRow - 1, restricted ? "(not here)" : "Box parts", kPanelAttr);
  for (int row = kTopRow; row <= kBottomRow; ++row) {
    video::Put(kSeparatorCol, row, 179, kPanelAttr);
    for (int cell = 0; cell < kLeftCells + kRightCells; ++cell)
      video::Put(ColOf(cell), row, CharAt(cell, row), cell >= kLeftCells && restricted ? 0x17 : kCellAttr);
  }
  video::Write(10, 21, "\x18\x19\x1b\x1a or click: choose    Enter or double click: use it    Esc: none",
               kPanelAttr);
}

// The base colour has to be the one DrawChart used, or a cell would keep a wrong colour once the
// selection leaves it. The code is written with three digits, so 7 shows as 007 and fully covers
// the code before it.
void ShowSelection(int cell, int row, bool on, bool restricted) {
  const uint8_t base = cell >= kLeftCells && restricted ? 0x17 : kCellAttr;
  video::Put(ColOf(cell), row, CharAt(cell, row), on ? static_cast<uint8_t>(base | kBlinkBit) : base);
  if (on) {
    char code[4];
    std::snprintf(code, sizeof code, "%03d", CharAt(cell, row));
    video::Write(kCodeCol, kCodeRow, code, kPanelAttr);
  }
}

}  // namespace

uint8_t ChooseCharacter(Designer& d, uint8_t preselected, bool restricted) {
  const int cells = restricted ? kLeftCells : kLeftCells + kRightCells;
  int cell = 0, row = kTopRow;
  // 0 and a space count as found at once, since a space would otherwise match the first empty
  // cell. A character the left group lacks leaves the selection on the first cell.
  bool found = preselected == 0 || preselected == ' ';
  for (int r = kTopRow; r <= kBottomRow && !found; ++r)
    for (int c = 0; c < kLeftCells && !found; ++c)
      if (CharAt(c, r) == preselected) {
        cell = c;
        row = r;
        found = true;
      }
  const int cursor_col = d.screen.cursor_col, cursor_row = d.screen.cursor_row;
  const PanelOpen panel(d);
  zynex::HideMouse();
  zynex::PushWindow(1, 1, kScreenWidth, video::Rows());
  // The error number tells whether the window was pushed, so it is read before ClearError wipes
  // it.
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  video::HideCursor();
  DrawChart(restricted);
  ShowSelection(cell, row, true, restricted);
  zynex::ShowMouse();
  uint8_t chosen = 0;
  // The old cell is redrawn while cell and row still name it; only then do they change.
  const auto select = [&](int c, int r) {
    ShowSelection(cell, row, false, restricted);
    cell = c;
    row = r;
    ShowSelection(cell, row, true, restricted);
  };
  for (bool done = false; !done;) {
    const uint8_t code = NextCommand(d);
    int dc = 0, dr = 0;
    switch (code) {
      case kUp: dr = -1; break;
      case kDown: dr = 1; break;
      case kLeft: dc = -1; break;
      case kRight: dc = 1; break;
      case kEnter: chosen = CharAt(cell, row); done = true; break;
      case kEscape: done = true; break;
      case kMouseClick: {
        // A press selects the character under the pointer, a double click
        // on the selected one chooses it.
        const int col = d.mouse.col, r = d.mouse.row;
        // Characters stand in every third column: column 13 gives 6 % 3 = 0 and cell 2, while
        // columns 14 and 15 hit nothing.
        if (r < kTopRow || r > kBottomRow || col < kFirstCol || (col - kFirstCol) % kStep != 0 ||
            col == kSeparatorCol)
          break;
        const int c = (col - kFirstCol) / kStep;
        if (c >= cells || CharAt(c, r) == ' ') break;
        if (zynex::LeftButtonDown()) {
          select(c, r);
        } else if (d.mouse.double_click && c == cell && r == row) {
          chosen = CharAt(cell, row);
          done = true;
        }
        break;
      }
      default: break;
    }
    if (dc == 0 && dr == 0) continue;
    // Go on in the same direction over empty cells; leaving the group is
    // refused with a short tone.
    int c = cell + dc, r = row + dr;
    // Right from the last left-group character in row 16 passes five empty cells and lands in the
    // right group. When restricted, c reaches 17, which equals cells, and the selection stays
    // where it was.
    while (c >= 0 && c < cells && r >= kTopRow && r <= kBottomRow && CharAt(c, r) == ' ') {
      c += dc;
      r += dr;
    }
    if (c < 0 || c >= cells || r < kTopRow || r > kBottomRow) {
      zynex::Beep();  // the short tone (a 1000 Hz, 10 ms beep on the PC)
      continue;
    }
    select(c, r);
  }
  zynex::HideMouse();
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  d.screen.cursor_col = cursor_col;
  d.screen.cursor_row = cursor_row;
  video::SetCursor(cursor_col, cursor_row);
  video::ShowCursor();
  zynex::ShowMouse();
  return chosen;
}

void NonAsciiChart(Designer& d) {
  const int col = d.screen.cursor_col, row = d.screen.cursor_row;
  const uint8_t under = design::Char(col, row);
  if (under == kFieldSymbol) {
    Notice(d, "You cannot put a character over the Data Field symbol");
    return;
  }
  const uint8_t ch = ChooseCharacter(d, under, false);
  if (ch == kFieldSymbol) {
    Notice(d, "The propeller symbol is reserved!");
    return;
  }
  if (ch == 0) return;
  // Taken only once a character is certain to be written, and before the cell changes.
  TakeSnapshot(d);
  design::Put(col, row, ch, d.screen.attr);
  d.MarkModified();
}

void RegisterChartCommands(Designer& d) {
  d.commands.Register(kNonAsciiChart, NonAsciiChart);
  d.hooks.choose_char = ChooseCharacter;
}

}  // namespace tessora
