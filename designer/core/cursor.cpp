/*
 * Turns cursor command codes into a new column and row. MoveCursor works out the target, which may
 * lie outside the working area for a moment, and MoveCursorTo clamps it, stores it, scrolls the
 * view and places the screen cursor. The item jumps and Enter read the design's characters to find
 * where to stop.
 */
#include "designer/core/cursor.h"

#include <algorithm>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/mouse.h"

namespace tessora {

namespace {

bool Blank(int col, int row) {
  const uint8_t c = design::Char(col, row);
  return c == ' ' || c == 0;
}

// Box characters and, while data areas show, the cells that show the fill.
bool StopsEnter(const Designer& d, int col, int row) {
  const uint8_t c = design::Char(col, row);
  if (c >= 179 && c <= 223) return true;
  const ScreenState& s = d.screen;
  return !s.fields.empty() && s.data_areas_visible && (c == d.settings.fill_char() || InDataArea(s, col, row));
}

// Stops are the multiples of the width: with width 8, column 1 goes to 8 and 8 to 16. Past the
// last multiple the cursor stops at the last column.
int NextTab(int col, int width, int last) {
  const int next = (col / width + 1) * width;
  return std::min(next, last);
}

// Subtracting 1 first makes a cursor on a stop leave it: 16 gives (15 / 8) * 8 = 8, and 8 gives 0,
// raised to 1.
int PreviousTab(int col, int width) {
  const int prev = ((col - 1) / width) * width;
  return std::max(prev, 1);
}

}  // namespace

void MoveCursorTo(Designer& d, int col, int row) {
  ScreenState& s = d.screen;
  s.cursor_col = std::clamp(col, 1, s.width);
  s.cursor_row = std::clamp(row, s.first_row(), s.last_row());
  // Needs the new cursor row already stored, and may move the window that ScreenRowOf uses next.
  FollowCursor(d);
  video::SetCursor(s.cursor_col, ScreenRowOf(d, s.cursor_row));
  if (d.mouse.enabled && d.mouse.follow_cursor) zynex::SetMousePosition(s.cursor_col, ScreenRowOf(d, s.cursor_row));
}

void MoveCursor(Designer& d, uint8_t code) {
  const ScreenState& s = d.screen;
  const int last_col = s.width, first = s.first_row(), last = s.last_row();
  int col = s.cursor_col, row = s.cursor_row;
  const bool keep_col = d.area.vertical_only, keep_row = d.area.horizontal_only;
  // A stored width of 0 would divide by zero in the tab helpers, so 8 stands in.
  const int tab = d.settings.tab_width() ? d.settings.tab_width() : 8;
  auto corner = [&](int c, int r) {
    if (!keep_col) col = c;
    if (!keep_row) row = r;
  };
  switch (code) {
    case kTabRight: col = NextTab(col, tab, last_col); break;
    case kTabLeft: col = PreviousTab(col, tab); break;
    case kUlCorner: corner(1, first); break;
    case kLlCorner: corner(1, last); break;
    case kUrCorner: corner(last_col, first); break;
    case kLrCorner: corner(last_col, last); break;
    case kDown: ++row; break;
    case kUp: --row; break;
    case kLeft: case kBackspace: --col; break;
    case kRight: case kSpace: ++col; break;
    case kScreenLeft: col = 1; break;
    case kScreenRight: col = last_col; break;
    case kScreenTop: row = first; break;
    case kScreenBottom: row = last; break;
    case kEnter: {
      if (!keep_row) row = std::min(row + 1, last);
      // Scans the new row leftwards from the cell before the cursor. From column 20 with a box
      // character at column 5 the cursor lands on 6; without a stop it lands on 1.
      if (!keep_col && col != 1) {
        int c = col - 1;
        while (c >= 1 && !StopsEnter(d, c, row)) --c;
        col = c >= 1 ? c + 1 : 1;
      }
      break;
    }
    case kNextItem: {
      if (col >= last_col) {
        if (row < last) {
          ++row;
          col = 1;
        }
        break;
      }
      int c = col;
      while (c <= last_col && !Blank(c, row)) ++c;  // to the end of this item
      while (c <= last_col && Blank(c, row)) ++c;   // to the next one
      // With no further item in the row the cursor goes to the last column, and the next press
      // then goes on to the row below.
      col = c <= last_col ? c : last_col;
      break;
    }
    case kLastItem: {
      if (col <= 1) {
        if (row > first) {
          --row;
          col = last_col;
        }
        break;
      }
      int c = col;
      // Inside an item the jump goes to its own start; from a start or a blank it goes to the item
      // before. In "AB  CD" from column 1, column 6 goes to 5, and 5 goes to 1.
      const bool inside = !Blank(c, row) && !Blank(c - 1, row);
      if (inside) {
        while (c > 1 && !Blank(c - 1, row)) --c;
      } else {
        --c;
        while (c >= 1 && Blank(c, row)) --c;      // back over the blanks
        while (c > 1 && !Blank(c - 1, row)) --c;  // to the previous item's start
        if (c < 1) c = 1;
      }
      col = c;
      break;
    }
    default: return;
  }
  MoveCursorTo(d, col, row);
}

void RegisterCursorCommands(Designer& d) {
  for (uint8_t code : {kTabRight, kTabLeft, kUlCorner, kLlCorner, kUrCorner, kLrCorner, kDown, kUp, kLeft,
                       kRight, kScreenLeft, kScreenRight, kScreenTop, kScreenBottom, kNextItem, kLastItem,
                       kEnter, kSpace, kBackspace})
    d.commands.Register(code, [code](Designer& dd) { MoveCursor(dd, code); });
}

}  // namespace tessora
