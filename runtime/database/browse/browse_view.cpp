// The browse table on the screen: columns, layout, sideways scrolling and
// drawing the rows from the file.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "runtime/database/browse/browse_internal.h"
#include "runtime/database/dbf.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/pointer_hidden.h"

namespace zynex::db::browse_detail {

namespace dd = dialog_detail;

namespace {

// The memo and logical widths stand for what a cell shows, not for the stored length, which the
// other types use.
int ShownWidth(int field) {
  switch (FieldType(field)) {
    case 'M': return 4;  // "MEMO" or "memo"
    case 'L': return 1;
    default: return FieldLen(field);
  }
}

// The column is as wide as the larger of its data and its name, so a one-character logical field
// named ACTIVE takes 6 cells.
Column ColumnOf(int field) {
  Column c;
  c.field = field;
  c.type = FieldType(field);
  c.name = Field(field);
  c.width = std::max(ShownWidth(field), static_cast<int>(c.name.size()));
  return c;
}

}  // namespace

// Clears `out` first, so an earlier list never mixes in. On a bad name it returns false with the
// columns before that name still in `out`, so the result counts only when true is returned.
bool BuildColumns(const BrowseOptions& opt, std::vector<Column>* out) {
  out->clear();
  if (!opt.has_fields) {
    for (int f = 1; f <= FieldCount(); ++f) out->push_back(ColumnOf(f));
    return true;
  }
  for (size_t i = 0; i < opt.fields.size(); ++i) {
    const int f = FieldNo(opt.fields[i]);
    if (f == 0) {
      // The message counts from one: a bad name in fields[2] is reported as column #3.
      RaiseError(220, "Invalid field name specified in DataDefinition, column #" + std::to_string(i + 1) +
                          " [BROWSE]");
      return false;
    }
    out->push_back(ColumnOf(f));
  }
  // Reached with nothing when a field list was given but has no entries.
  if (out->empty()) {
    RaiseError(220, "Data definition missing (L522) [BROWSE]");
    return false;
  }
  return true;
}

// Rows count from 1, and 0 marks a line that is not shown. With 25 rows and all lines on, keys are
// at 1, prompt at 2, heading at 3, records at 4 to 24 and status at 25. With all three off, the
// heading is at 1 and records at 2 to 25.
Layout LayoutFor(const BrowseOptions& opt, int display_rows) {
  Layout l;
  int row = 1;
  if (!opt.no_menu) l.key_row = row++;
  if (!opt.no_prompt) l.prompt_row = row++;
  l.head_row = row++;
  l.first_row = row;
  l.status_row = opt.no_status ? 0 : display_rows;
  l.last_row = opt.no_status ? display_rows : display_rows - 1;
  // A very short screen would give a last row above the first; this keeps the range at one row.
  if (l.last_row < l.first_row) l.last_row = l.first_row;
  return l;
}

std::string KeyLine(const BrowseOptions& opt) {
  const bool modify = !opt.no_modify;
  std::string line;
  if (modify) line += "F2=Edit ";
  if (modify && !opt.no_append) line += "F3=Append ";
  if (modify && !opt.no_pack) line += "F4=Pack ";
  line += "F5=GoTo F6=Find ";
  if (opt.command) line += "F7=Command ";
  line += "F8=Search ";
  if (modify && !opt.no_delete) line += "^U=Delete ";
  const std::string quit = "Enter/Esc=Quit ";
  return line.size() + quit.size() <= platform::kCols ? line + quit : line + "=Quit ";
}

// Lays columns from the left, the locked ones first, each followed by one separator cell. Widths
// 10 and 20 start at cells 1 and 12, and a third column would start at 33. The result holds only
// what is visible, and both Draw and RevealCurrent rely on it.
std::vector<View::Placed> View::Placement() const {
  std::vector<Placed> out;
  int x = 1;
  auto place = [&](int i, bool may_cut) {
    if (x > platform::kCols) return false;
    int w = cols[static_cast<size_t>(i)].width;
    if (x + w - 1 > platform::kCols) {
      if (!may_cut) return false;
      w = platform::kCols - x + 1;
    }
    out.push_back({i, x, w});
    x += w + 1;
    return true;
  };
  const int n = static_cast<int>(cols.size());
  // Only a column placed while the line is still empty may be cut to the screen width.
  for (int i = 0; i < lock && i < n; ++i) place(i, out.empty());
  bool first = true;
  // Starting no lower than `lock` keeps a locked column from being placed twice. The first
  // scrolling column may be cut, so one wider than the remaining room still shows; a later one
  // that does not fit ends the line.
  for (int i = std::max(first_scroll, lock); i < n; ++i) {
    if (!place(i, first)) break;
    first = false;
  }
  return out;
}

void View::RevealCurrent() {
  if (cur_col < lock) return;
  if (cur_col < first_scroll) first_scroll = cur_col;
  // Widths differ, so the scroll start moves one column at a time and the placement is worked out
  // again. Stopping at cur_col ends the loop even when the locked columns leave no room for it.
  for (;;) {
    bool seen = false;
    for (const Placed& p : Placement()) seen = seen || p.index == cur_col;
    if (seen || first_scroll >= cur_col) break;
    ++first_scroll;
  }
}

void View::DrawKeyLine() {
  if (!lay.key_row) return;
  FillCells(1, lay.key_row, platform::kCols, lay.key_row, ' ', kLineAttr);
  PutCells(1, lay.key_row, KeyLine(opt), kLineAttr);
}

// Deleted() speaks of the record in the buffer, so `cur` must be the current record when this is
// called.
void View::DrawStatus() {
  if (!lay.status_row) return;
  std::string s = " BROWSE  " + file_label + "  Rec: " + std::to_string(cur) + "/" + std::to_string(RecCount());
  if (Deleted()) s += "  Deleted";
  if (read_only) s += "  Read-only";
  FillCells(1, lay.status_row, platform::kCols, lay.status_row, ' ', kLineAttr);
  PutCells(1, lay.status_row, s, kLineAttr);
}

namespace {

// The cell text of a column for the record in the buffer, `width` wide.
std::string CellText(const Column& c, int width) {
  std::string t = FieldText(c.field);
  if (static_cast<int>(t.size()) < width) {
    // Numbers line up at the right: "12.5" in a width of 8 gets four leading blanks.
    if (c.type == 'N' || c.type == 'F')
      t.insert(0, static_cast<size_t>(width) - t.size(), ' ');
    else
      t.append(static_cast<size_t>(width) - t.size(), ' ');
  }
  // Longer text loses its right end, as in a column that Placement has cut.
  t.resize(static_cast<size_t>(width));
  return t;
}

}  // namespace

// Reads other records while drawing and goes back to `cur` at the end. It also rebuilds `shown`
// and may lower cur_row when too few records precede the current one.
void View::Draw() {
  PointerHidden hidden;
  const std::vector<Placed> placed = Placement();
  DrawKeyLine();
  if (lay.prompt_row) {
    FillCells(1, lay.prompt_row, platform::kCols, lay.prompt_row, ' ', kNormalAttr);
    PutCells(1, lay.prompt_row, notice, kNormalAttr);
  }
  // Clearing down to the last row blanks the lines that have no record near the end of the file.
  FillCells(1, lay.head_row, platform::kCols, lay.last_row, ' ', kNormalAttr);
  for (const Placed& p : placed) {
    const Column& c = cols[static_cast<size_t>(p.index)];
    std::string head = c.name;
    head.resize(static_cast<size_t>(p.width), ' ');
    PutCells(p.col, lay.head_row, head, kHeadAttr);
    if (p.col + p.width <= platform::kCols)
      FillCells(p.col + p.width, lay.head_row, p.col + p.width, lay.last_row, kSeparator, kNormalAttr);
  }

  // The rows from the top one on: with every record visible they are the
  // record numbers before and after the current one; otherwise the walk
  // goes back record by record, as far as the file allows.
  shown.clear();
  if (!Settings().skip_deleted) {
    // With cur 3 and cur_row 5 the top would be -2; it becomes 1, and cur_row becomes 2 so the bar
    // stays on record 3.
    const int32_t top = std::max<int32_t>(1, cur - cur_row);
    cur_row = static_cast<int>(cur - top);
    for (int32_t rec = top; rec <= RecCount() && static_cast<int>(shown.size()) < lay.rows(); ++rec)
      shown.push_back(rec);
  } else {
    GO(cur);
    int back = 0;
    while (back < cur_row) {
      SKIP(-1);
      if (dBOF() || ErrorNumber() != 0) break;
      ++back;
    }
    // Only the steps that succeeded count, so the bar matches the row where the current record
    // will be drawn.
    cur_row = back;
    for (int r = 0; r < lay.rows(); ++r) {
      // The walk back has already reached the top record, so row 0 takes it without a skip.
      if (r > 0) SKIP(1);
      if (dEOF() || ErrorNumber() != 0) break;
      shown.push_back(RecNo());
    }
  }
  // Each row from the record as the file holds it.
  for (size_t r = 0; r < shown.size(); ++r) {
    GO(shown[r]);
    if (ErrorNumber() != 0) break;
    const int row = lay.first_row + static_cast<int>(r);
    for (const Placed& p : placed) {
      const Column& c = cols[static_cast<size_t>(p.index)];
      const bool here = static_cast<int>(r) == cur_row && p.index == cur_col;
      PutCells(p.col, row, CellText(c, p.width), here ? kBarAttr : kNormalAttr);
    }
  }
  // Brings the current record back into the buffer before the status line asks whether it is
  // deleted.
  GO(cur);
  DrawStatus();
}

}  // namespace zynex::db::browse_detail
