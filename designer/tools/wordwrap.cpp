/*
 * Re-flows text by lifting the source cells into memory, blanking both rectangles and writing the
 * wrapped rows into the destination. GatherText makes one line of the source rows, and WrapText
 * cuts it up and leaves behind what did not fit. Both work on plain vectors and do not touch the
 * screen. Gathering must finish before the blanking, because the two areas may overlap. Each cell
 * keeps its attribute on the way.
 */
#include "designer/tools/wordwrap.h"

#include <algorithm>

#include "designer/core/cursor.h"
#include "designer/core/commands.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/area.h"
#include "designer/tools/symbols.h"
#include "designer/tools/tools.h"

namespace tessora {

namespace {

bool Blank(const TextCell& c) { return c.ch == ' '; }

// Box-drawing and block characters.
bool IsBoxChar(uint8_t ch) { return ch >= 179 && ch <= 223; }

void BlankChars(const Rect& r) {
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) design::Put(col, row, ' ', design::Attr(col, row));
}

}  // namespace

TextLine GatherText(const std::vector<TextLine>& rows) {
  TextLine joined;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Rows "ab" and "cd" become "ab cd". If either touching end is already blank, nothing is
    // added.
    if (i > 0 && !joined.empty() && !rows[i].empty() && !Blank(joined.back()) && !Blank(rows[i].front()))
      joined.push_back({' ', joined.back().attr});
    joined.insert(joined.end(), rows[i].begin(), rows[i].end());
  }
  // A run of blanks keeps its last cell; a leading blank goes.
  TextLine line;
  for (size_t i = 0; i < joined.size(); ++i)
    if (!Blank(joined[i]) || i + 1 == joined.size() || !Blank(joined[i + 1])) line.push_back(joined[i]);
  // Runs are already down to one blank, so erasing a single cell is enough.
  if (!line.empty() && Blank(line.front())) line.erase(line.begin());
  return line;
}

std::vector<TextLine> WrapText(TextLine& line, int width, int max_rows) {
  std::vector<TextLine> out;
  // A width below 1 counts as 1, so each row takes at least one cell.
  const auto w = static_cast<size_t>(std::max(width, 1));
  while (static_cast<int>(out.size()) < max_rows) {
    // A row cut just before a blank would otherwise start the next one with that blank.
    size_t skip = 0;
    while (skip < line.size() && Blank(line[skip])) ++skip;
    line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(skip));
    if (line.empty()) break;
    size_t take = std::min(w, line.size());
    // "the quick fox" at width 8 would break after "quic", so the cut goes back to 4 and the row
    // is "the " with its blank.
    if (take < line.size() && !Blank(line[take - 1]) && !Blank(line[take])) {
      // Inside a word: back to the last blank of the row, unless the row
      // holds a single word, which is cut at the width.
      size_t at = take;
      while (at > 0 && !Blank(line[at - 1])) --at;
      // A ten-letter word at width 8 sends at back to 0, so take stays 8 and the last two letters
      // go to the next row.
      if (at > 0) take = at;
    }
    out.emplace_back(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(take));
    line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(take));
  }
  return out;
}

void WordWrap(Designer& d, Tools& t) {
  const Point start{d.screen.cursor_col, d.screen.cursor_row};
  ShowPending(d, "WORD-WRAP SOURCE AREA PENDING.......");
  const AreaResult source = DefineArea(d, t, {kWordWrap, false, false}, start);
  if (source.escaped()) {
    ClearPending(d);
    return;
  }
  // The second area is defined from the same starting point as the first.
  MoveCursorTo(d, start.col, start.row);
  ShowPending(d, "WORD-WRAP DESTINATION AREA PENDING..");
  const AreaResult dest = DefineArea(d, t, {kWordWrap, false, false}, start);
  ClearPending(d);
  MoveCursorTo(d, start.col, start.row);
  if (dest.escaped()) return;
  const Rect src = source.rect(), dst = dest.rect();
  // Refused before the snapshot, so the last change can still be undone.
  for (int row = src.top; row <= src.bottom; ++row)
    for (int col = src.left; col <= src.right; ++col)
      if (IsBoxChar(design::Char(col, row))) {
        Notice(d, "Cannot Word-Wrap areas that contain Box Parts.; CENTERTEXT");
        return;
      }
  TakeSnapshot(d);
  // Field symbols are not text: they come back in their places afterwards.
  BlankFieldSymbols(d);
  std::vector<TextLine> rows;
  for (int row = src.top; row <= src.bottom; ++row) {
    TextLine& r = rows.emplace_back();
    for (int col = src.left; col <= src.right; ++col) {
      // The fill of a shown data area is no text either.
      const uint8_t ch = design::Char(col, row);
      // Box parts are read as blanks, which GatherText then closes up like other gaps.
      r.push_back({IsBoxPart(d, col, row) ? static_cast<uint8_t>(' ') : ch, design::Attr(col, row)});
    }
  }
  TextLine line = GatherText(rows);
  BlankChars(src);
  BlankChars(dst);
  const std::vector<TextLine> wrapped = WrapText(line, dst.right - dst.left + 1, dst.bottom - dst.top + 1);
  for (size_t i = 0; i < wrapped.size(); ++i)
    for (size_t j = 0; j < wrapped[i].size(); ++j)
      design::Put(dst.left + static_cast<int>(j), dst.top + static_cast<int>(i), wrapped[i][j].ch,
                 wrapped[i][j].attr);
  // A leftover blank is not lost text: GatherText can leave one at the end of the line, and it
  // stays behind when the last row is full.
  const bool lost = std::any_of(line.begin(), line.end(), [](const TextCell& c) { return !Blank(c); });
  RedrawFieldSymbols(d);
  d.MarkModified();
  if (lost) Notice(d, "Lost some text after wrapping into the smaller area.; CENTERTEXT");
}

}  // namespace tessora
