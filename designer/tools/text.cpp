/*
 * Edits text on the cursor's row, treating box parts and field symbols as walls. The line commands
 * find the segment around the cursor, change the text in it and step down a row, so repeating one
 * works down the screen. Text Mode reads commands in a loop, types characters itself and runs a
 * chosen set of other commands through the command table. The text_edit_streak flag joins them for
 * undo: whoever sets it first takes the snapshot, and later edits in the streak add none.
 */
#include "designer/tools/text.h"

#include <algorithm>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/keyreader.h"
#include "designer/core/menus.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/area.h"
#include "designer/tools/tools.h"

namespace tessora {

namespace {

constexpr const char* kOverwriteText = "TEXT MODE (OVERWRITE TEXT)";
constexpr const char* kInsertText = "TEXT MODE (INSERT TEXT)   ";

// The first command of a text-edit streak takes the undo snapshot; the
// command loop ends the streak on any other command.
void StreakSnapshot(Designer& d) {
  if (!d.loop.text_edit_streak) TakeSnapshot(d);
  d.loop.text_edit_streak = true;
}

// Copies cells [from, from + n) of a row to `to` (overlap allowed).
void MoveCells(int row, int from, int to, int n) {
  if (n <= 0 || from == to) return;
  // A cell is two bytes, character and attribute. The copy goes through a buffer because a shift
  // right by one, done in place from the left, would overwrite cells not yet read.
  std::vector<uint8_t> cells(static_cast<size_t>(n) * 2);
  std::copy_n(design::CellBytes(from, row), cells.size(), cells.begin());
  std::copy(cells.begin(), cells.end(), design::CellBytes(to, row));
}

void PutChar(int col, int row, uint8_t ch) { design::Put(col, row, ch, design::Attr(col, row)); }

void CursorDown(Designer& d) {
  MoveCursorTo(d, d.screen.cursor_col, std::min(d.screen.cursor_row + 1, d.screen.last_row()));
}

// The first wall right of `col`, or 0 when there is none.
int WallRightOf(const Designer& d, int col, int row) {
  for (int c = col + 1; c <= d.screen.width; ++c)
    if (IsWall(d, c, row)) return c;
  return 0;
}

// Commands Text Mode carries out in place while it reads keys.
bool HandledInTextMode(uint8_t code) {
  switch (code) {
    case kForeground: case kBackground: case kBorderColor: case kBrightDim: case kBrightBlinkMode:
    case kBrightBlinkOnOff: case kCurrentColor: case kLineStyle: case kReviewFields: case kCenterText:
    case kLeftJustify: case kRightJustify: case kDeleteText: case kMouseClick:
      return true;
    default:
      return IsCursorMovement(code) && code != kBackspace;
  }
}

}  // namespace

bool IsWall(const Designer& d, int col, int row) {
  return IsBoxPart(d, col, row) || design::Char(col, row) == kFieldSymbol;
}

bool IsTextChar(uint8_t ch) { return ch != ' ' && ch != kFieldSymbol && ch < 176; }

Segment FindSegment(const Designer& d, int col, int row) {
  // The bounds include the walls themselves. With the cursor on a wall both loops stop at once and
  // the segment is that single cell, in which the line commands find no text.
  Segment s{col, col};
  while (s.left > 1 && !IsWall(d, s.left, row)) --s.left;
  while (s.right < d.screen.width && !IsWall(d, s.right, row)) ++s.right;
  return s;
}

int JustifiedStart(const Designer& d, int row, Segment s, int start, int end, Justify how) {
  // The distance from first to last character, one less than the number of cells.
  const int len = end - start;
  // The text never lands on a wall cell.
  const int first = IsWall(d, s.left, row) ? s.left + 1 : s.left;
  int at = first;
  // With bounds 10 and 30 and text in 12 to 16, len is 4 and the start is 10 + (20 - 4) / 2 = 18.
  if (how == Justify::kCenter) at = s.left + ((s.right - s.left) - len) / 2;
  // The text ends one cell before the right bound: with bounds 10 and 30 and len 4 it starts at 25
  // and ends at 29.
  if (how == Justify::kRight) at = s.right - len - 1;
  // Needed when the text reaches a right bound that is no wall: with a wall at 10 and text in 11
  // to 80, both formulas give 10, which is the wall, and this makes it 11.
  return std::max(at, first);
}

void JustifyText(Designer& d, Justify how) {
  const int row = d.screen.cursor_row;
  const Segment s = FindSegment(d, d.screen.cursor_col, row);
  int start = 0, end = 0;
  for (int c = s.left; c <= s.right; ++c)
    if (IsTextChar(design::Char(c, row)) && !IsWall(d, c, row)) {
      if (start == 0) start = c;
      // Only the outer ends are kept, so blanks between words move along with the text.
      end = c;
    }
  // Columns start at 1, so 0 means no text was found. Here, and when text touches both ends of the
  // segment, the cursor stays on its row.
  if (start == 0 || (start == s.left && end == s.right)) return;
  const int to = JustifiedStart(d, row, s, start, end, how);
  if (to != start) {
    StreakSnapshot(d);
    const int n = end - start + 1;
    // The cells are saved before the old place is blanked, since the old and new places may
    // overlap. Attributes travel with the characters, while the vacated cells keep theirs.
    std::vector<uint8_t> text(design::CellBytes(start, row), design::CellBytes(start, row) + n * 2);
    for (int c = start; c <= end; ++c) PutChar(c, row, ' ');
    std::copy(text.begin(), text.end(), design::CellBytes(to, row));
    d.MarkModified();
  }
  CursorDown(d);
}

void DeleteText(Designer& d) {
  const int row = d.screen.cursor_row;
  const Segment s = FindSegment(d, d.screen.cursor_col, row);
  bool changed = false;
  for (int c = s.left; c <= s.right; ++c)
    if (IsTextChar(design::Char(c, row)) && !IsWall(d, c, row)) {
      // Taken at the first character found, so a segment without text leaves the undo snapshot
      // alone.
      if (!changed) StreakSnapshot(d);
      changed = true;
      PutChar(c, row, ' ');
    }
  if (changed) d.MarkModified();
  CursorDown(d);
}

void DeleteChar(Designer& d) {
  const int col = d.screen.cursor_col, row = d.screen.cursor_row;
  if (IsWall(d, col, row)) return;
  const int wall = WallRightOf(d, col, row);
  const int last = wall != 0 ? wall - 1 : d.screen.width;  // the cell that becomes blank
  StreakSnapshot(d);
  // With the cursor in 5 and a wall at 10, cells 6 to 9 move to 5 to 8 and 9 is blanked. With the
  // wall right beside the cursor the count is 0 and only the cursor's cell is blanked.
  MoveCells(row, col + 1, col, last - col);
  PutChar(last, row, ' ');
  d.MarkModified();
}

bool TypeChar(Designer& d, uint8_t ch, bool insert) {
  const int col = d.screen.cursor_col, row = d.screen.cursor_row;
  if (IsWall(d, col, row)) return false;
  if (insert) {
    // The cell before the wall (or the last column's) falls off.
    const int wall = WallRightOf(d, col, row);
    const int last = wall != 0 ? wall - 1 : d.screen.width;
    // With the cursor in 5 and a wall at 10, cells 5 to 8 move to 6 to 9, and what stood in 9 is
    // lost.
    MoveCells(row, col, col + 1, last - col);
  }
  // A typed character takes the current colours, unlike the blanks of the delete commands. No
  // snapshot is taken here; Text Mode takes one when it starts.
  design::Put(col, row, ch, d.screen.attr);
  d.MarkModified();
  return true;
}

void TextMode(Designer& d, Tools&) {
  TakeSnapshot(d);
  // Text Mode's own snapshot covers the line commands typed inside it.
  d.loop.text_edit_streak = true;
  d.loop.text_mode_active = true;
  bool insert = false;
  const auto show = [&] { ShowPending(d, insert ? kInsertText : kOverwriteText); };
  show();
  const auto type = [&](uint8_t ch) {
    TypeChar(d, ch, insert);
    // The cursor advances even when TypeChar refuses, so typing on a wall leaves it whole and
    // steps past it. In the last column the cursor stays, and the next character lands on the same
    // cell.
    MoveCursorTo(d, std::min(d.screen.cursor_col + 1, d.screen.width), d.screen.cursor_row);
  };
  // Started by Auto Text Mode: the first key is typed first, the one kept
  // back comes from the key reader next.
  if (d.keys.pending && d.keys.last_char >= ' ') type(d.keys.last_char);
  for (;;) {
    const uint8_t code = NextCommand(d);
    if (code == kEscape || code == kCtrlT) break;
    if (code == kExitNow) {
      // Only records the request and leaves the mode; acting on it is left to the code that reads
      // the flag.
      d.loop.text_mode_alt_x = true;
      break;
    }
    if (code == kNoCommand) {
      // Control characters without a command are dropped.
      if (d.keys.last_char >= ' ') type(d.keys.last_char);
    } else if (code == kToggleInsert) {
      insert = !insert;
      show();
    } else if (code == kBackspace) {
      // In column 1 the cursor stays and that cell is blanked. The rest of the row does not close
      // up, even in insert mode.
      const int col = std::max(d.screen.cursor_col - 1, 1), row = d.screen.cursor_row;
      MoveCursorTo(d, col, row);
      if (!IsWall(d, col, row)) {
        PutChar(col, row, ' ');
        d.MarkModified();
      }
    } else if (code == kDelete) {
      if (!IsWall(d, d.screen.cursor_col, d.screen.cursor_row)) DeleteChar(d);
    } else if (HandledInTextMode(code)) {
      d.commands.Run(d, code);
      show();
    }
  }
  d.loop.text_mode_active = false;
  // Ends the streak, so the next line command takes its own snapshot.
  d.loop.text_edit_streak = false;
  ClearPending(d);
  if (d.mouse.enabled) ArmMouseMode(d, kTextMode, false);
}

void RegisterTextCommands(Designer& d, const std::shared_ptr<Tools>& tools) {
  d.commands.Register(kTextMode, [tools](Designer& dd) { TextMode(dd, *tools); });
  d.commands.Register(kCenterText, [](Designer& dd) { JustifyText(dd, Justify::kCenter); });
  d.commands.Register(kLeftJustify, [](Designer& dd) { JustifyText(dd, Justify::kLeft); });
  d.commands.Register(kRightJustify, [](Designer& dd) { JustifyText(dd, Justify::kRight); });
  d.commands.Register(kDeleteText, DeleteText);
  d.commands.Register(kDeleteChar, DeleteChar);
  // Ins does something only inside Text Mode.
  d.commands.Register(kToggleInsert, [](Designer&) {});
}

}  // namespace tessora
