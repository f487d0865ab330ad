/*
 * Lets the user mark a rectangle by keys or mouse, and finds boxes and enclosed areas from the
 * characters in the design. The marking routine reads commands in a loop, works out new corners on
 * copies, applies axis limits and clamping, and then shows and stores the result. Scope objects
 * hold the temporary state (marker, type-ahead delay, pointer and its range), so leaving by any
 * return puts it back. The anchor method has a loop of its own, in which the cursor itself is the
 * free corner. Work coordinates are 1-based and inclusive, and are turned into screen rows only
 * for the mouse range.
 */
#include "designer/tools/area.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/cursor.h"
#include "designer/core/keyreader.h"
#include "designer/core/linestyles.h"
#include "designer/core/settings.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/tools/mouse_modes.h"
#include "runtime/screen/pointer_hidden.h"
#include "designer/tools/tools.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/dialog.h"

namespace tessora {

namespace {

constexpr size_t kPendingWidth = 36;  // "BOX PENDING........................."

Rect Work(const Designer& d) { return {1, d.screen.first_row(), d.screen.width, d.screen.last_row()}; }

bool Inside(const Rect& r, int col, int row) {
  return col >= r.left && col <= r.right && row >= r.top && row <= r.bottom;
}

Point Clamp(const Rect& w, Point p) { return {std::clamp(p.col, w.left, w.right), std::clamp(p.row, w.top, w.bottom)}; }

// The marked rectangle on the view: reverse video or an outline of marker
// cells, drawn by the compose step.
class AreaDisplay {
 public:
  AreaDisplay(Designer& d, bool reverse) : d_(d), reverse_(reverse) {}
  ~AreaDisplay() { d_.view.marked.on = false; }
  AreaDisplay(const AreaDisplay&) = delete;
  AreaDisplay& operator=(const AreaDisplay&) = delete;

  // Only records the rectangle in the view; nothing is drawn until the next compose.
  void Show(const Rect& r) { d_.view.marked = {true, {r.left, r.top, r.right, r.bottom}, reverse_}; }
  void Erase() { d_.view.marked.on = false; }

 private:
  Designer& d_;
  bool reverse_;
};

// An `own` of 0 means the request has no code of its own, so it must not be compared with a
// command code of 0.
bool IsTerminator(const AreaRequest& req, uint8_t code) {
  return code == kEscape || code == kEnter || (req.own != 0 && code == req.own);
}

// Commands allowed under the axis restrictions.
bool AllowedHorizontally(uint8_t code) {
  switch (code) {
    case kTabRight: case kTabLeft: case kUlCorner: case kLlCorner: case kUrCorner: case kLrCorner:
    case kLeft: case kRight: case kScreenLeft: case kScreenRight: case kLastItem: case kNextItem:
    case kMouseClick:
      return true;
    default:
      return false;
  }
}
bool AllowedVertically(uint8_t code) {
  switch (code) {
    case kUlCorner: case kLlCorner: case kUrCorner: case kLrCorner: case kUp: case kDown:
    case kScreenTop: case kScreenBottom: case kMouseClick:
      return true;
    default:
      return false;
  }
}
// The loops test for terminators before calling this, so Esc, Enter and the command's own code
// work under either restriction.
bool Allowed(const Designer& d, uint8_t code) {
  if (d.area.horizontal_only) return AllowedHorizontally(code);
  if (d.area.vertical_only) return AllowedVertically(code);
  return true;
}

// Moves both corners by (dx, dy), keeping the span; the corner that meets
// an edge stops there and the other follows.
void MoveWhole(const Rect& w, Point& a, Point& f, int dx, int dy) {
  const int left = std::min(a.col, f.col), top = std::min(a.row, f.row);
  const int span_c = std::abs(a.col - f.col), span_r = std::abs(a.row - f.row);
  const int to_left = std::clamp(left + dx, w.left, std::max(w.left, w.right - span_c));
  const int to_top = std::clamp(top + dy, w.top, std::max(w.top, w.bottom - span_r));
  a.col += to_left - left;
  f.col += to_left - left;
  a.row += to_top - top;
  f.row += to_top - top;
}

// Sets the type-ahead delay to 0 (no Auto Text Mode while marking), marks
// the definition in progress, shows the pointer (with the letter of a
// one-shot command run by key) and holds it on the anchor's row or column
// under the axis restrictions; all of it comes back on every exit.
class DefiningGuard {
 public:
  // The old delay and mouse range are read in the initialiser list, before the body changes
  // either. The object must therefore live for the whole marking.
  DefiningGuard(Designer& d, Tools& t, Point anchor)
      : d_(d), t_(t), delay_(d.settings.type_ahead_ms()), range_(zynex::GetMouseRange()) {
    d.settings.set_byte(kOffTypeAhead, 0);
    t.defining = true;
    if (!d.mouse.enabled) return;
    // A negative visibility means the pointer is hidden. Remembering whether it was shown here
    // lets the destructor hide it again only in that case, keeping show and hide calls in balance.
    shown_ = zynex::Mouse().visibility < 0;
    if (shown_) zynex::ShowMouse();
    const uint8_t code = d.loop.command;
    if (IsOneShotCommand(code) && !(d.mouse.one_shot && d.mouse.mode == code)) ShowCommandPointer(d, code, false);
    // The range takes screen rows, so rows go through ScreenRowOf while columns are used as they
    // are.
    const Rect w = Work(d);
    const int row = ScreenRowOf(d, anchor.row);
    if (d.area.horizontal_only) zynex::SetMouseRange({w.left, row, w.right, row});
    if (d.area.vertical_only)
      zynex::SetMouseRange({anchor.col, ScreenRowOf(d, w.top), anchor.col, ScreenRowOf(d, w.bottom)});
  }
  ~DefiningGuard() {
    d_.settings.set_byte(kOffTypeAhead, delay_);
    t_.defining = false;
    if (!d_.mouse.enabled) return;
    zynex::SetMouseRange(range_);
    ShowModePointer(d_);
    if (shown_) zynex::HideMouse();
  }
  DefiningGuard(const DefiningGuard&) = delete;
  DefiningGuard& operator=(const DefiningGuard&) = delete;

 private:
  Designer& d_;
  Tools& t_;
  uint8_t delay_;
  zynex::MouseRange range_;
  bool shown_ = false;
};

// The mouse cell under the axis restrictions.
Point MousePoint(const Designer& d, Point keep) {
  Point p{d.mouse.col, d.mouse.row};
  if (d.area.horizontal_only) p.row = keep.row;
  if (d.area.vertical_only) p.col = keep.col;
  return p;
}

// Anchor method: one marker on the anchor, the cursor moves as usual.
uint8_t AnchorLoop(Designer& d, const AreaRequest& req, Point& anchor, bool drag) {
  AreaDisplay marker(d, false);
  auto mark = [&] { marker.Show({anchor.col, anchor.row, anchor.col, anchor.row}); };
  auto unmark = [&] { marker.Erase(); };
  mark();
  // A button held since before the loop must not count as a new press, which would move the
  // anchor.
  bool was_down = drag;
  uint8_t end = kEnter;
  for (;;) {
    const uint8_t code = NextCommand(d);
    if (IsTerminator(req, code)) {
      end = code;
      break;
    }
    if (!Allowed(d, code)) continue;
    if (code == kMouseClick) {
      const bool down = zynex::LeftButtonDown();
      if (down && !was_down && !drag) {
        // A press of its own starts the area again where it is, as a drag.
        unmark();
        anchor = MousePoint(d, anchor);
        mark();
        drag = true;
      }
      was_down = down;
      if (down) {
        const Point p = MousePoint(d, anchor);
        MoveCursorTo(d, p.col, p.row);
      } else if (drag) {
        // Letting go of the button ends a drag with `end` still kEnter, so it counts as a normal
        // confirmation.
        break;
      }
      continue;
    }
    switch (code) {
      case kTabRight: case kTabLeft: case kUlCorner: case kLlCorner: case kUrCorner: case kLrCorner:
      case kUp: case kDown: case kLeft: case kRight: case kScreenLeft: case kScreenRight: case kScreenTop:
      case kScreenBottom: case kLastItem: case kNextItem:
        MoveCursor(d, code);
        break;
      default:
        break;
    }
  }
  unmark();
  return end;
}

}  // namespace

// Orders each axis by itself, so any two opposite corners will do: (20, 3) and (5, 9) give left 5,
// top 3, right 20, bottom 9.
Rect Normalise(Point a, Point b) {
  return {std::min(a.col, b.col), std::min(a.row, b.row), std::max(a.col, b.col), std::max(a.row, b.row)};
}

bool AreaResult::escaped() const { return end == kEscape; }

// Esc is reported through `end`, and the corners are still filled in, so callers must test
// escaped() before using the rectangle.
AreaResult DefineArea(Designer& d, Tools& t, const AreaRequest& req, Point free_start) {
  const Rect w = Work(d);
  AreaResult res;
  res.anchor = Clamp(w, {d.screen.cursor_col, d.screen.cursor_row});
  res.free = Clamp(w, free_start);
  bool drag = d.mouse.enabled && zynex::LeftButtonDown();
  bool was_down = drag;
  // Needs the clamped anchor, because under an axis restriction the mouse is held on its row or
  // column.
  DefiningGuard guard(d, t, res.anchor);
  DataAreasOff areas_off(d);

  // The anchor method does not use `free_start`: the cursor starts on the anchor and its last
  // position becomes the free corner.
  if (d.settings.area_method() == kAnchor) {
    MoveCursorTo(d, res.anchor.col, res.anchor.row);
    res.end = AnchorLoop(d, req, res.anchor, drag);
    res.free = {d.screen.cursor_col, d.screen.cursor_row};
    if (res.escaped()) MoveCursorTo(d, res.anchor.col, res.anchor.row);
    return res;
  }

  AreaDisplay display(d, d.settings.area_method() == kReverse && !req.outline);
  display.Show(res.rect());
  MoveCursorTo(d, res.free.col, res.free.row);
  const int tab = d.settings.tab_width() ? d.settings.tab_width() : 8;
  for (;;) {
    const uint8_t code = NextCommand(d);
    if (IsTerminator(req, code)) {
      res.end = code;
      break;
    }
    if (!Allowed(d, code)) continue;
    const bool shift = d.keys.shift_held;
    // Each command works on copies. `res` keeps the last accepted corners, which the axis limits
    // below read back and which stand if the loop ends early.
    Point a = res.anchor, f = res.free;
    int dx = 0, dy = 0;
    bool whole = false;
    bool ends = false;
    // With Shift the whole rectangle is moved by the distance from its free corner to the target.
    // For corners (10, 5) and (20, 10) sent to (1, 1), dx is -19 and dy is -9; MoveWhole stops at
    // the edges of a work area starting there, leaving (1, 1) and (11, 6). Without Shift only the
    // free corner jumps.
    auto corner = [&](int col, int row) {
      if (shift) {
        whole = true;
        dx = col - f.col;
        dy = row - f.row;
      } else {
        f = {col, row};
      }
    };
    switch (code) {
      case kUp: --f.row; break;
      case kDown: ++f.row; break;
      case kLeft: --f.col; break;
      case kRight: ++f.col; break;
      case kTabRight: f.col = std::min(f.col + tab, w.right); break;
      case kTabLeft: whole = true; dx = -tab; break;
      case kScreenTop: whole = true; dy = -1; break;
      case kScreenBottom: whole = true; dy = 1; break;
      case kScreenLeft: whole = true; dx = -1; break;
      case kScreenRight: whole = true; dx = 1; break;
      case kUlCorner: corner(w.left, w.top); break;
      case kLlCorner: corner(w.left, w.bottom); break;
      case kUrCorner: corner(w.right, w.top); break;
      case kLrCorner: corner(w.right, w.bottom); break;
      // A new press sets the anchor and, just below, the free corner to the same cell, so the area
      // restarts as one cell. Releasing a drag changes no corner, and the last position shown is
      // the result.
      case kMouseClick: {
        const bool down = zynex::LeftButtonDown();
        if (down && !was_down && !drag) {
          // A press of its own starts the area again where it is, as a drag.
          a = MousePoint(d, f);
          drag = true;
        }
        was_down = down;
        if (down)
          f = MousePoint(d, f);
        else if (drag)
          ends = true;
        break;
      }
      case kChangeFileName:  // C
      case kCenterText: {    // Ctrl-C
        if (!req.centring) break;
        // Choice 1 is horizontal, 2 vertical and 3 both. Ctrl-C goes straight to horizontal
        // without the menu, while C remembers its choice as the next preselection. A cancelled
        // menu leaves `whole` false and the corners as they were.
        int choice = 1;
        if (code == kChangeFileName) {
          zynex::SetMenuInitialChoice(t.center_choice);
          zynex::StringMenu(
              "Center [H]orizontally;Center [V]ertically;Move to [C]enter Screen HEADING = \"Center Where?\"");
          choice = zynex::MenuResult().choice;
          if (choice == 0) break;
          t.center_choice = choice;
        }
        const Rect r = res.rect();
        whole = true;
        // Only the distance is set here; MoveWhole applies it. With a right edge of 80, columns 11
        // to 21 give (80 - 10) / 2 = 35, so dx is 24 and the area lands on 35 to 45.
        if (choice != 2) dx = (w.right - (r.right - r.left)) / 2 - r.left;
        if (choice != 1) dy = (w.bottom - (r.bottom - r.top)) / 2 - r.top;
        break;
      }
      default:
        break;
    }
    if (ends) {
      res.end = kEnter;
      break;
    }
    // Drops whatever the command did on the barred axis, both as a shift and as a move of the free
    // corner. It has to come before the move is applied.
    if (d.area.horizontal_only) {
      dy = 0;
      f.row = res.free.row;
    }
    if (d.area.vertical_only) {
      dx = 0;
      f.col = res.free.col;
    }
    if (whole)
      MoveWhole(w, a, f, dx, dy);
    else
      f = Clamp(w, f);
    display.Show(Normalise(a, f));
    res.anchor = a;
    res.free = f;
    MoveCursorTo(d, f.col, f.row);
  }
  const Point at = res.escaped() ? res.anchor : res.free;
  MoveCursorTo(d, at.col, at.row);
  display.Erase();
  return res;
}

// The first style with a matching corner character decides: if its walk fails, the anchor is
// returned and no further style is tried. The walk follows two sides, so from a top left corner at
// (5, 3) it looks right for the top right one, say (20, 3), then down to (20, 9).
Point SnapToBoxCorner(const Designer& d, Point anchor) {
  const Rect w = Work(d);
  const uint8_t ch = design::Char(anchor.col, anchor.row);
  // Walks from `from` by (dc, dr) to the first cell holding `want`.
  auto walk = [&](Point from, int dc, int dr, uint8_t want, Point& found) {
    // Steps before it tests, so the starting corner is never its own match. Cells in between are
    // passed over whatever they hold, and leaving the work area ends the search without a result.
    for (Point p = from;;) {
      p.col += dc;
      p.row += dr;
      if (!Inside(w, p.col, p.row)) return false;
      if (design::Char(p.col, p.row) == want) {
        found = p;
        return true;
      }
    }
  };
  for (int style : {1, 2, 4, 5}) {
    const LineStyle& ls = LineStyleOf(style);
    Point mid, end;
    bool found = false;
    if (ch == ls.top_left)
      found = walk(anchor, 1, 0, ls.top_right, mid) && walk(mid, 0, 1, ls.bottom_right, end);
    else if (ch == ls.top_right)
      found = walk(anchor, 0, 1, ls.bottom_right, mid) && walk(mid, -1, 0, ls.bottom_left, end);
    else if (ch == ls.bottom_left)
      found = walk(anchor, 0, -1, ls.top_left, mid) && walk(mid, 1, 0, ls.top_right, end);
    else if (ch == ls.bottom_right)
      found = walk(anchor, -1, 0, ls.bottom_left, mid) && walk(mid, 0, -1, ls.top_left, end);
    else
      continue;
    return found ? end : anchor;
  }
  return anchor;
}

// Each scan stops on a wall or one cell outside the work area, and the step back gives the last
// free cell: a wall at column 10 makes left 11, and no wall at all makes it the work area's edge.
// If `at` is itself a wall, left comes out greater than right and top greater than bottom, so
// callers must expect an empty rectangle.
Rect FindEnclosedArea(const Designer& d, Point at) {
  const Rect w = Work(d);
  auto wall = [](int col, int row) {
    const uint8_t c = design::Char(col, row);
    return c >= 179 && c <= 223;
  };
  Rect r;
  int c = at.col;
  while (c >= w.left && !wall(c, at.row)) --c;
  r.left = c + 1;
  c = at.col;
  while (c <= w.right && !wall(c, at.row)) ++c;
  r.right = c - 1;
  int row = at.row;
  while (row >= w.top && !wall(at.col, row)) --row;
  r.top = row + 1;
  row = at.row;
  while (row <= w.bottom && !wall(at.col, row)) ++row;
  r.bottom = row - 1;
  return r;
}

bool IsBoxPart(const Designer& d, int col, int row) {
  const uint8_t c = design::Char(col, row);
  if (c >= 179 && c <= 223) return true;
  const ScreenState& s = d.screen;
  // A cell inside a data area counts whatever character it holds, and the fill character counts
  // wherever it stands. Both apply only while there are fields and their areas are visible.
  return !s.fields.empty() && s.data_areas_visible && (c == d.settings.fill_char() || InDataArea(s, col, row));
}

void ShowPending(Designer& d, std::string_view text) {
  // Shorter texts (Text Mode's) are padded to the width of the others, so
  // nothing of the status line shows through after them.
  d.pending.Set(text, kPendingWidth);
  Compose(d);
}

// Does not call Compose itself, unlike ShowPending.
void ClearPending(Designer& d) { d.pending.Clear(); }

}  // namespace tessora
