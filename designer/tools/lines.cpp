/*
 * Draws line characters on the working screen, from a marked area or step by step under the arrow
 * keys and the mouse. The area commands share one course: show a pending message, let DefineArea
 * return an anchor and a free corner, leave if the user escaped, then draw in the current style.
 * Line Draw runs its own command loop instead, putting a piece on each cell as the cursor leaves
 * it and letting JoinCell fit it to its neighbours. A snapshot is taken before the first cell
 * changes.
 */
#include "designer/tools/lines.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/keyreader.h"
#include "designer/core/linestyles.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/area.h"
#include "designer/tools/junction.h"
#include "designer/tools/symbols.h"
#include "designer/tools/tools.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/dialog.h"

namespace tessora {

namespace {

Point Cursor(const Designer& d) { return {d.screen.cursor_col, d.screen.cursor_row}; }

// Line Draw's styles and their (vertical, horizontal) weights.
struct Weights {
  uint8_t vertical = 0, horizontal = 0;
};
// Returns false and leaves `w` as it was for a style that Line Draw cannot use.
bool LineDrawWeights(int style, Weights& w) {
  switch (style) {
    case 1: w = {2, 2}; return true;
    case 2: w = {1, 1}; return true;
    case 4: w = {2, 1}; return true;
    case 5: w = {1, 2}; return true;
    default: return false;
  }
}
// The order must match the items in PickLineDrawStyle's menu, whose 1-based choice indexes this
// array.
constexpr int kLineDrawStyles[] = {1, 2, 4, 5};

enum Direction { kNone, kGoUp, kGoDown, kGoLeft, kGoRight };

Direction DirectionOf(uint8_t code) {
  switch (code) {
    case kUp: return kGoUp;
    case kDown: return kGoDown;
    case kLeft: return kGoLeft;
    case kRight: return kGoRight;
    default: return kNone;
  }
}

bool Reverses(Direction last, Direction now) {
  return (last == kGoUp && now == kGoDown) || (last == kGoDown && now == kGoUp) ||
         (last == kGoLeft && now == kGoRight) || (last == kGoRight && now == kGoLeft);
}

// The glyph Line Draw puts on the cell it leaves by `now` after `last`;
// 0 for nothing.
uint8_t Piece(const Designer& d, Point at, Direction last, Direction now, Weights w) {
  const ScreenState& s = d.screen;
  // A data field's symbol is not drawn over.
  if (design::Char(at.col, at.row) == kFieldSymbol) return 0;
  // There is no cell beyond the edge to lead into, so nothing is drawn.
  if ((now == kGoUp && at.row <= s.first_row()) || (now == kGoDown && at.row >= s.last_row()) ||
      (now == kGoLeft && at.col <= 1) || (now == kGoRight && at.col >= s.width))
    return 0;
  // Turning straight back leaves the cell as it is; a piece here would replace the one already
  // drawn.
  if (Reverses(last, now)) return 0;
  const uint8_t v = w.vertical, h = w.horizontal;
  Arms a;
  // The arm towards `now` is where the line leaves; the other is on the side it came from,
  // opposite to `last`. With style 4 (vertical 2, horizontal 1), going right and then up sets up =
  // 2 and left = 1, which is glyph 189. With no earlier direction, or the same one, the piece is a
  // straight line.
  if (now == kGoUp || now == kGoDown) {
    (now == kGoUp ? a.up : a.down) = v;
    if (last == kGoRight)
      a.left = h;
    else if (last == kGoLeft)
      a.right = h;
    else
      a.up = a.down = v;
  } else {
    (now == kGoLeft ? a.left : a.right) = h;
    // Arriving downwards means the line came from above. In style 1, down and then right sets up =
    // 2 and right = 2, glyph 200.
    if (last == kGoDown)
      a.up = v;
    else if (last == kGoUp)
      a.down = v;
    else
      a.left = a.right = h;
  }
  return GlyphFor(a);
}

// Line Draw's own style dialog: the four styles it can draw with.
void PickLineDrawStyle(Designer& d) {
  // Menu choices count from 1; the first item is preselected if the current style is not among the
  // four.
  int current = 1;
  for (int i = 0; i < 4; ++i)
    if (kLineDrawStyles[i] == d.current.line_style) current = i + 1;
  zynex::SetMenuInitialChoice(current);
  zynex::StringMenu(
      "\311\315\315\273  [D]ouble Line;\332\304\304\277  Single [L]ine;\326\304\304\267  Double [S]ided;"
      "\325\315\315\270  Double [T]opped HEADING=\"Pick a BOX Line Style\"");
  const int choice = zynex::MenuResult().choice;
  // A result outside 1..4 keeps the current style.
  if (choice >= 1 && choice <= 4) d.current.line_style = static_cast<uint8_t>(kLineDrawStyles[choice - 1]);
}

}  // namespace

void PutLineChar(Designer& d, int col, int row, uint8_t ch) {
  if (design::Char(col, row) == kFieldSymbol) return;
  design::Put(col, row, ch, d.screen.attr);
  d.MarkModified();
}

// Without function key menus the key steps through the styles directly; otherwise a menu is built
// from the style table, each item showing its number, a sample of its top edge and its name.
void SelectLineStyle(Designer& d) {
  if (!d.settings.fkey_menus()) {
    // Going back one is done by adding kLineStyles - 1 before the modulo, so the sum cannot turn
    // negative and style 0 wraps to the last one.
    const int step = d.keys.shift_held ? kLineStyles - 1 : 1;
    d.current.line_style = static_cast<uint8_t>((d.current.line_style + step) % kLineStyles);
    return;
  }
  std::string menu;
  for (int i = 0; i < kLineStyles; ++i) {
    const LineStyle& ls = kLineStyleTable[static_cast<size_t>(i)];
    if (i) menu += ';';
    menu += '[' + std::to_string(i) + "] ";
    menu += static_cast<char>(ls.top_left);
    menu += static_cast<char>(ls.top);
    menu += static_cast<char>(ls.top);
    menu += static_cast<char>(ls.top_right);
    menu += "  ";
    menu += ls.name;
  }
  menu += " HEADING=\"Line Style\"";
  // Styles count from 0 and menu choices from 1, hence the + 1 here and the - 1 below. The clamp
  // keeps a style number past the table's end on the last item.
  zynex::SetMenuInitialChoice(std::min<int>(d.current.line_style, kLineStyles - 1) + 1);
  zynex::StringMenu(menu);
  const int choice = zynex::MenuResult().choice;
  if (choice >= 1 && choice <= kLineStyles) d.current.line_style = static_cast<uint8_t>(choice - 1);
}

void DrawBox(Designer& d, Tools& t) {
  ShowPending(d, "BOX PENDING.........................");
  const AreaResult area = DefineArea(d, t, {kBox, true, true}, SnapToBoxCorner(d, Cursor(d)));
  ClearPending(d);
  // Escape or a single marked cell leaves the screen alone, before any snapshot is taken.
  if (area.escaped() || area.anchor == area.free) return;
  TakeSnapshot(d);
  // The fills below write straight over the cells without looking for field symbols, so the
  // symbols are taken off first and put back after drawing.
  BlankFieldSymbols(d);
  const Rect r = area.rect();
  const LineStyle& ls = LineStyleOf(d.current.line_style);
  const uint8_t attr = d.screen.attr;
  if (r.left != r.right) {
    // The bottom edge goes first so that in an area one row high, where both fills hit the same
    // row, the top character is the one that stays.
    design::Fill(r.left, r.bottom, r.right, r.bottom, ls.bottom, attr);
    design::Fill(r.left, r.top, r.right, r.top, ls.top, attr);
  }
  if (r.top != r.bottom) {
    design::Fill(r.left, r.top, r.left, r.bottom, ls.vertical, attr);
    design::Fill(r.right, r.top, r.right, r.bottom, ls.vertical, attr);
  }
  // Corners come last because the fills have already run through them. An area one cell wide or
  // high has no corners and ends as a plain line.
  if (r.left != r.right && r.top != r.bottom) {
    design::Put(r.left, r.top, ls.top_left, attr);
    design::Put(r.right, r.top, ls.top_right, attr);
    design::Put(r.left, r.bottom, ls.bottom_left, attr);
    design::Put(r.right, r.bottom, ls.bottom_right, attr);
  }
  RedrawFieldSymbols(d);
  MoveCursorTo(d, area.free.col, area.free.row);
  d.MarkModified();
}

void DrawStraightLine(Designer& d, Tools& t, bool horizontal) {
  ShowPending(d, horizontal ? "HORIZONTAL PENDING.................." : "VERTICAL PENDING....................");
  // The direction limits are set just for this DefineArea call. The saved state goes back before
  // the escape test, so both ways out restore it.
  const AreaState saved = d.area;
  d.area.horizontal_only = horizontal;
  d.area.vertical_only = !horizontal;
  const AreaResult area =
      DefineArea(d, t, {horizontal ? kHorizontalLine : kVerticalLine, true, false}, Cursor(d));
  d.area = saved;
  ClearPending(d);
  if (area.escaped()) return;
  TakeSnapshot(d);
  const Rect r = area.rect();
  const LineStyle& ls = LineStyleOf(d.current.line_style);
  if (horizontal) {
    // The row comes from the anchor, not from the rectangle. PutLineChar skips field symbols and
    // marks the document modified for each cell it writes.
    for (int col = r.left; col <= r.right; ++col) PutLineChar(d, col, area.anchor.row, ls.top);
    MoveCursorTo(d, area.free.col, area.anchor.row);
  } else {
    for (int row = r.top; row <= r.bottom; ++row) PutLineChar(d, area.anchor.col, row, ls.vertical);
    MoveCursorTo(d, area.anchor.col, area.free.row);
  }
  RedrawFieldSymbols(d);
}

// Runs JoinCell over the marked rectangle. Text stays, since JoinCell changes just spaces and line
// characters, but a space between line ends that point at it is filled with the matching glyph.
void JoinIntersections(Designer& d, Tools& t) {
  ShowPending(d, "JOIN PENDING........................");
  const Point free = SnapToBoxCorner(d, Cursor(d));
  TakeSnapshot(d);
  const AreaResult area = DefineArea(d, t, {kJoin, false, false}, free);
  ClearPending(d);
  if (area.escaped()) return;
  const Rect r = area.rect();
  // Column by column: a cell sees the junctions already made left of and above it.
  for (int col = r.left; col <= r.right; ++col)
    for (int row = r.top; row <= r.bottom; ++row) JoinCell(d, col, row);
  d.MarkModified();
}

void LineDraw(Designer& d, Tools&, bool with_color) {
  Weights w;
  // Styles without weights are refused before the snapshot, since Piece could not build glyphs for
  // them.
  if (!LineDrawWeights(d.current.line_style, w)) {
    Notice(d,
           "The current line style is not available in \"Line Draw\" mode.;"
           "Select another line style (F9) before using Line Draw. CENTERTEXT");
    return;
  }
  ShowPending(d, with_color ? "LINE DRAW & COLOR MODE              " : "LINE DRAW MODE                      ");
  TakeSnapshot(d);
  // The command that started the mode also ends it.
  const uint8_t own = with_color ? kLineDraw : kLinesNoColor;
  // kNone makes the next piece a straight one, as there is no earlier direction to turn from.
  Direction last = kNone;
  bool have_previous = false;
  Point previous;
  // One arrow move: the piece for the cell left behind, the joins, the move.
  auto step = [&](uint8_t code) {
    const Direction dir = DirectionOf(code);
    const Point at = Cursor(d);
    const uint8_t glyph = Piece(d, at, last, dir, w);
    if (glyph != 0) {
      // Without colour the cell keeps its own attribute.
      design::Put(at.col, at.row, glyph, with_color ? d.screen.attr : design::Attr(at.col, at.row));
      d.MarkModified();
    }
    // The cell before this one is joined again because its neighbour has just changed; then the
    // new cell is joined. Both happen before the cursor moves on.
    if (have_previous) JoinCell(d, previous.col, previous.row);
    JoinCell(d, at.col, at.row);
    MoveCursor(d, code);
    previous = at;
    have_previous = true;
    last = dir;
  };
  // A drag draws one straight segment from its press to its release.
  const bool started_by_drag = d.mouse.enabled && zynex::LeftButtonDown();
  // When a drag started the mode the button is already down, so its release must count as the end
  // of a segment that began at the cursor.
  bool pressed = started_by_drag;
  Point press = Cursor(d);
  for (;;) {
    const uint8_t code = NextCommand(d);
    if (code == kEscape) break;
    // Pieces are put on cells as they are left, so the last cell has none yet; joining it closes
    // the line where its neighbours call for a glyph. Escape leaves without this step.
    if (code == kEnter || code == own) {
      const Point at = Cursor(d);
      if (JoinCell(d, at.col, at.row)) d.MarkModified();
      break;
    }
    if (DirectionOf(code) != kNone) {
      step(code);
      continue;
    }
    // This code arrives for pointer moves as well as for releases, so the button state is compared
    // with `pressed` to find the moment of press and of release.
    if (code == kMouseClick) {
      const bool down = zynex::LeftButtonDown();
      if (down && !pressed) press = {d.mouse.col, d.mouse.row};
      if (down || !pressed) {
        pressed = down;
        continue;
      }
      pressed = false;
      const Point release{d.mouse.col, d.mouse.row};
      // A drag that ends on another row and another column draws nothing.
      const bool row = press.row == release.row, column = press.col == release.col;
      if (row || column) {
        // Drawing starts at the left or upper end whichever way the drag went, so stepping right
        // or down is enough. From column 5 to column 9 it makes 4 steps: columns 5 to 8 get pieces
        // and the cursor ends on 9.
        MoveCursorTo(d, std::min(press.col, release.col), std::min(press.row, release.row));
        last = kNone;
        const int moves = row ? std::abs(press.col - release.col) : std::abs(press.row - release.row);
        for (int i = 0; i < moves; ++i) step(row ? kRight : kDown);
      }
      // A mode started by a drag ends with the first release, after the end cell is joined, even
      // if no segment was drawn.
      if (started_by_drag) {
        const Point at = Cursor(d);
        if (JoinCell(d, at.col, at.row)) d.MarkModified();
        break;
      }
      continue;
    }
    switch (code) {
      case kScreenTop: case kScreenBottom: case kScreenLeft: case kScreenRight: {
        // Shift+arrow: one cell without drawing.
        Point at = Cursor(d);
        at.row += code == kScreenTop ? -1 : code == kScreenBottom ? 1 : 0;
        at.col += code == kScreenLeft ? -1 : code == kScreenRight ? 1 : 0;
        MoveCursorTo(d, at.col, at.row);
        // The next piece must not turn a corner from a direction that belonged to the place just
        // left; the jumps below reset it for the same reason.
        last = kNone;
        break;
      }
      case kTabRight: case kTabLeft: case kUlCorner: case kLlCorner: case kUrCorner: case kLrCorner:
      case kLastItem: case kNextItem:
        MoveCursor(d, code);
        last = kNone;
        break;
      case kLineStyle:
        PickLineDrawStyle(d);
        // The weights have to follow the style at once, as `step` reads `w` for the next piece. A
        // cancelled dialog leaves the style, and so the weights, unchanged.
        LineDrawWeights(d.current.line_style, w);
        ShowPending(d, with_color ? "LINE DRAW & COLOR MODE              " : "LINE DRAW MODE                      ");
        break;
      default:
        break;
    }
  }
  RedrawFieldSymbols(d);
  ClearPending(d);
}

}  // namespace tessora
