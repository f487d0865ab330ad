#include "designer/core/statusline.h"

#include <algorithm>
#include <cstring>

#include "designer/core/compose.h"
#include "designer/core/dialogs.h"
#include "designer/core/linestyles.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/image.h"
#include "runtime/screen/sqz.h"

namespace tessora {

namespace {

// Columns of the status line.
constexpr int kColHelp = 1, kColFile = 10, kColAttr = 28, kColBlink = 38, kColFormat = 57, kColCoords = 62,
              kColMenu = 73, kColBorder = 78;
constexpr int kFileEnd = kColAttr - 1;  // the file field never reaches the attribute sample
constexpr int kPendingCol = 10;
constexpr int kArrowLeftRight = 78, kArrowUpDown = 79;

// Shown row of the cursor: in the 24-line state with the status line on top
// the design starts on screen row 2.
int DesignRow(const ScreenState& s, int row) { return s.size_state == 1 && s.first_row() == 2 ? row - 1 : row; }

// A number right-aligned in two characters.
std::string Right2(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? std::string(2 - s.size(), ' ') + s : s;
}

}  // namespace

unsigned char StatusAttr(const Designer& d) {
  const uint8_t a = d.settings.status_attr();
  return d.current.mono_colors ? zynex::MonochromeAttribute(a) : a;
}

std::string CoordinateText(Coordinates system, int col, int row) {
  if (system == Coordinates::kPascal) return "C,R=" + Right2(col) + "," + Right2(row);
  if (system == Coordinates::kBasic) return "R,C=" + Right2(row) + "," + Right2(col);
  return "R,C=" + Right2(row - 1) + "," + Right2(col - 1);
}

std::string RowsInViewText(const Designer& d) {
  const ScreenState& s = d.screen;
  const int shown = ViewRows(d);
  const int first = d.view.top + (s.status_row == 1 ? 1 : 0);
  const int last = d.view.top + shown - 1 - (s.status_row > 1 ? 1 : 0);
  const int base = d.current.coord_base();
  return "Row " + std::to_string(DesignRow(s, first) - base) + "-" + std::to_string(DesignRow(s, last) - base);
}

void DrawStatusLine(Designer& d) {
  ScreenState& s = d.screen;
  const uint8_t attr = StatusAttr(d);
  if (!d.view.status_override.empty()) {
    const int at = StatusViewRow(d) ? StatusViewRow(d) : ViewRows(d);
    video::Fill(1, at, kScreenWidth, at, ' ', attr);
    video::Write(1, at, d.view.status_override, attr);
    if (d.view.override_attr)
      for (int c = kColAttr; c <= kColAttr + 8; ++c) video::PutAttr(c, at, s.attr);
    return;
  }
  const int row = StatusViewRow(d);
  if (row == 0) return;
  video::Fill(1, row, kScreenWidth, row, ' ', attr);
  // A design taller than the terminal: the rows in view take the help hint's
  // place, and the file field moves right by what they need beyond it.
  const std::string hint = DesignTallerThanView(d) ? RowsInViewText(d) + " " : "F1=Help";
  video::Write(kColHelp, row, hint, attr);
  const int file_col = std::max(kColFile, kColHelp + static_cast<int>(hint.size()));
  std::string file = (d.on_scratch_pad() ? "Scratch=" : "File=") + zynex::Cp437FromUtf8(s.file_name).substr(0, kMaxFileName);
  file.resize(static_cast<size_t>(kFileEnd - file_col + 1), ' ');
  video::Write(file_col, row, file, attr);
  video::Write(kColAttr, row, "Attribute   Line Style=", attr);
  for (int c = kColAttr; c <= kColAttr + 8; ++c) video::PutAttr(c, row, s.attr);
  const LineStyle& ls = LineStyleOf(d.current.line_style);
  const char sample[] = {static_cast<char>(ls.top_left), static_cast<char>(ls.top),
                         static_cast<char>(ls.top_right), 0};
  video::Write(kColAttr + 23, row, sample, attr);
  if (d.current.bright_backgrounds)
    video::Put(kColBlink, row, 8, attr);
  else
    video::Put(kColBlink, row, 250, 0x87);
  const char* format = d.current.save_format == 'T' ? "TXT" : d.current.save_format == 'R' ? "RUN" : "SQZ";
  video::Write(kColFormat, row, format, attr);
  video::Write(kColCoords, row, CoordinateText(d.current.coord_system, s.cursor_col, DesignRow(s, s.cursor_row)),
               attr);
  video::Write(kColMenu, row, s.menu_defined ? "Menu" : "    ", attr);
  if (d.current.border != 0) {
    video::Put(kColBorder, row, 8, d.current.border & 15);
    video::Write(kColBorder + 1, row, Right2(d.current.border & 15), attr);
  } else {
    video::Write(kColBorder, row, "   ", attr);
  }
  if (!d.pending.line.empty()) video::Write(kPendingCol, row, d.pending.line, attr);
  if (d.view.arrow_across != ' ' || d.view.arrow_updown != ' ') {
    video::Put(kArrowLeftRight, row, d.view.arrow_across, attr);
    video::Put(kArrowUpDown, row, d.view.arrow_updown, attr);
  }
}

namespace {

// In the 24-line state the status line has a row of its own: moving it
// between the top and the bottom moves the design the other way by one row
// (the cells, the data fields, the menu area, the sub-screen and the cursor),
// so that no design row goes under it.
void ShiftDesign(Designer& d, int dy) {
  ScreenState& s = d.screen;
  const int rows = s.rows;
  uint8_t* first = s.CellBytes(1, 1);
  if (dy < 0)
    std::memmove(first, first + kRowBytes, (static_cast<size_t>(rows) - 1) * kRowBytes);
  else
    std::memmove(first + kRowBytes, first, (static_cast<size_t>(rows) - 1) * kRowBytes);
  ShiftDesignPositions(d, dy);
}

}  // namespace

void SetStatusRow(Designer& d, int row) {
  ScreenState& s = d.screen;
  if (row == s.status_row) return;
  if (s.size_state == 1 && s.status_row != 0 && row != 0) ShiftDesign(d, row == 1 ? 1 : -1);
  s.status_row = row;
  if (row != 0) s.status_restore_row = row;
}

void ToggleStatus(Designer& d) {
  ScreenState& s = d.screen;
  if (s.size_state == 1) {
    Notice(d, "You cannot hide the Status Line in 24 line mode");
    return;
  }
  if (s.status_visible()) {
    s.status_restore_row = s.status_row;
    s.status_row = 0;
  } else {
    s.status_row = s.status_restore_row != 0 ? s.status_restore_row : 1;
  }
}

void PositionStatus(Designer& d) {
  ScreenState& s = d.screen;
  const int bottom = s.rows;
  zynex::SetMenuInitialChoice(s.status_row == 0 ? 3 : s.status_row == 1 ? 1 : 2);
  zynex::StringMenu(
      "[T]op of Screen Status Line;[B]ottom of Screen Status Line;[H]idden Status Line (Alt-F10 to view) "
      "HEADING=\"Status Line Location:\"");
  const zynex::StringMenuResult& r = zynex::MenuResult();
  if (r.choice == 0) return;
  const int row = r.choice == 1 ? 1 : r.choice == 2 ? bottom : 0;
  if (s.size_state == 1 && row == 0) {
    Notice(d, "You cannot hide the Status Line in 24 line mode");
    return;
  }
  SetStatusRow(d, row);
}

}  // namespace tessora
