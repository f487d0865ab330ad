// New Data Field, Delete Data Field, Clear Data Fields and Order Data
// Fields, and the registration of every data field command.
#include <algorithm>
#include <memory>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "designer/fields/field_data.h"
#include "designer/fields/field_dialog.h"
#include "designer/fields/field_list.h"
#include "designer/fields/field_model.h"
#include "designer/fields/fields.h"
#include "designer/fields/register.h"
#include "runtime/ground/system.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"

namespace tessora {

namespace fields {

namespace {

constexpr int kPendingCol = 10;  // where the status line shows a pending action
constexpr int kOrderCol = 37;    // where the Enter method reports each placed field

// Right-aligns a number in two columns so that the reports of the Enter method line up: 7 becomes
// " 7" and 12 stays "12". A longer number comes back uncut.
std::string Right2(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? std::string(2 - s.size(), ' ') + s : s;
}

// Text over the pending-action text of the status line from `col` on.
void StatusText(Designer& d, int col, const std::string& text) {
  std::string& shown = d.pending.line;
  // Cutting or padding the line to a fixed length first makes a new report replace the previous
  // one instead of growing the line. For column 37 the first 27 characters stay. A column below
  // kPendingCol would give a negative count, which the cast turns into a huge size.
  shown.resize(static_cast<size_t>(col - kPendingCol), ' ');
  shown += text;
}

// A new record at a cell: the defaults and the current colours.
zynex::FieldRecord NewRecord(const Designer& d, int col, int row) {
  zynex::FieldRecord f;
  f.col = static_cast<int16_t>(col);
  f.row = static_cast<int16_t>(row);
  f.name = DerivedName(col, row);
  f.get = 1;
  f.type = "  ";
  // The low four bits of the attribute are the foreground and the high four the background, so
  // 0x1F gives 15 on 1.
  f.fg = static_cast<uint8_t>(d.screen.attr & 15);
  f.bg = static_cast<uint8_t>((d.screen.attr >> 4) & 15);
  return f;
}

// Opens the form on an existing record. The symbol is drawn in its highlighted state while the
// form is up and redrawn plainly afterwards on both paths; only a kept form marks the screen as
// modified.
void EditField(Designer& d, size_t i) {
  TakeSnapshot(d);
  DrawSymbol(d, i, true);
  const zynex::FieldRecord copy = d.screen.fields[i];
  zynex::FieldRecord rec = copy;  // the form edits a copy; Escape keeps the field as it was
  if (RunFieldDialog(d, rec, true)) {
    d.screen.fields[i] = rec;
    d.MarkModified();
  } else {
    d.screen.fields[i] = copy;
  }
  DrawSymbol(d, i);
}

}  // namespace

// Starts the menu on the choice made last time. Callers treat a result of 0 as leaving the menu
// without a choice.
int MenuWithChoice(const std::string& menu, int last) {
  zynex::SetMenuInitialChoice(last);
  zynex::StringMenu(menu);
  return zynex::MenuResult().choice;
}

void ShowPendingText(Designer& d, const std::string& text) {
  d.pending.Set(text);
  Compose(d);
}

void NewDataField(Designer& d) {
  ScreenState& s = d.screen;
  const int col = s.cursor_col, row = s.cursor_row;
  // The symbol can also be ordinary text in the design, so a record must be found at the cell
  // before it is edited. A symbol without a record falls through and gets a new field.
  if (design::Char(col, row) == kFieldSymbol) {
    const int i = d.FieldAt(col, row);
    if (i >= 0) {
      EditField(d, static_cast<size_t>(i));
      return;
    }
  }
  // The limit is tested after the edit path, so existing fields can still be edited when the table
  // is full, and before the snapshot, so a refusal changes nothing.
  if (s.fields.size() >= static_cast<size_t>(zynex::kMaxFields)) {
    Notice(d, "No more room for Data Fields! Maximum allowed = " + std::to_string(zynex::kMaxFields));
    return;
  }
  TakeSnapshot(d);
  // The cell's old character and attribute are kept because the symbol overwrites them before the
  // form opens; leaving the form puts them back.
  const uint8_t was_ch = design::Char(col, row), was_attr = design::Attr(col, row);
  zynex::FieldRecord rec = NewRecord(d, col, row);
  design::Put(col, row, kFieldSymbol, static_cast<uint8_t>(s.attr | 0x80));
  s.fields.push_back(rec);
  const size_t i = s.fields.size() - 1;
  // With the setting off, the default record from NewRecord stays as it is. With it on, the form
  // edits the local rec, which is why the result has to be copied into the table afterwards.
  if (d.settings.ask_field_info()) {
    if (!RunFieldDialog(d, rec, false)) {
      s.fields.pop_back();
      design::Put(col, row, was_ch, was_attr);
      MoveCursorTo(d, col, row);
      return;
    }
    s.fields[i] = rec;
  }
  d.MarkModified();
  DrawSymbol(d, i);
  MoveCursorTo(d, col, row);
}

void DeleteDataField(Designer& d) {
  ScreenState& s = d.screen;
  const int i = d.FieldAt(s.cursor_col, s.cursor_row);
  if (i < 0) return;
  const size_t at = static_cast<size_t>(i);
  TakeSnapshot(d);
  DrawSymbol(d, at, true);
  const zynex::FieldRecord f = s.fields[at];
  const uint8_t answer = Ask(d,
                             "OK to delete: ;Variable Name.:" + f.name + ";" + "Database Alias:" + f.alias +
                                 " CENTERTEXT",
                             "BUTTONS= Yes   No");
  if (answer != 'Y') {
    DrawSymbol(d, at);
    return;
  }
  // BlankSymbol looks the field up by index, so it must run before the erase. Erasing moves later
  // fields down one place: after deleting field 3, the old field 4 is number 3.
  BlankSymbol(d, at);
  s.fields.erase(s.fields.begin() + i);
  d.MarkModified();
}

void ClearDataFields(Designer& d) {
  ScreenState& s = d.screen;
  if (s.fields.empty()) return;
  const std::string question = "About to delete all " + std::to_string(s.fields.size()) + " Data Field records!" +
                               ";" + "Is that OK? " + " CENTERTEXT";
  if (Ask(d, question, "BUTTONS= Yes   No") != 'Y') return;
  TakeSnapshot(d);
  // The symbols are blanked while the records still exist, since their indexes mean nothing once
  // the table is cleared.
  for (size_t i = 0; i < s.fields.size(); ++i) BlankSymbol(d, i);
  s.fields.clear();
  d.MarkModified();
}

namespace {

// The Enter method: Enter or a double click on a blinking symbol places that
// field next. The new order, or nothing after Escape.
std::vector<size_t> OrderByEnter(Designer& d) {
  ScreenState& s = d.screen;
  const size_t n = s.fields.size();
  // placed is indexed by the old position, while order lists old positions in their new sequence.
  // Choosing the third, first and second of three fields gives {2, 0, 1}.
  std::vector<bool> placed(n, false);
  std::vector<size_t> order;
  for (size_t i = 0; i < n; ++i) DrawSymbol(d, i, true);
  while (order.size() < n) {
    const uint8_t code = NextCommand(d);
    if (code == kEscape) break;
    const bool double_click = code == kMouseClick && d.mouse.double_click;
    // Moving the design cursor to the clicked cell first lets a double click and Enter share the
    // same lookup at the cursor.
    if (double_click) MoveCursorTo(d, d.mouse.col, d.mouse.row);
    if (code == kEnter || double_click) {
      const int i = d.FieldAt(s.cursor_col, s.cursor_row);
      // Skipping empty cells and fields already placed keeps an index from entering order twice,
      // so a size of n means a complete permutation.
      if (i < 0 || placed[static_cast<size_t>(i)]) continue;
      placed[static_cast<size_t>(i)] = true;
      order.push_back(static_cast<size_t>(i));
      DrawSymbol(d, static_cast<size_t>(i));
      StatusText(d, kOrderCol, "Field #" + Right2(i + 1) + " is now #" + Right2(static_cast<int>(order.size())));
      continue;
    }
    if (IsCursorMovement(code)) MoveCursor(d, code);
  }
  // Escape can leave some symbols highlighted, so the whole set is redrawn plainly. A partial
  // order is then dropped, which the caller takes as no change.
  for (size_t i = 0; i < n; ++i) DrawSymbol(d, i);
  if (order.size() < n) order.clear();
  return order;
}

std::vector<size_t> OrderByTags(Designer& d) {
  const size_t n = d.screen.fields.size();
  const zynex::PickState saved = zynex::Picks();
  const int rows = video::Rows();
  // The list shows at most rows - 6 fields plus two frame rows. With 25 rows and 30 fields the
  // height is 21 and the window runs from row 3 to row 23.
  const int height = std::min(static_cast<int>(n), rows - 6) + 2;
  const int top = std::max(2, (rows - height) / 2 + 1);
  zynex::SetPickWindow(" Use  SPACE BAR  to Tag the Data Fields in the desired order ", 1, 2, top, 79,
                       top + height - 1);
  const std::vector<int> tagged = zynex::TagItemsInOrder(
      [&](int k) { return FieldListLine(d, d.screen.fields[static_cast<size_t>(k - 1)]); },
      static_cast<int>(n));
  zynex::Picks() = saved;
  std::vector<size_t> order;
  // Tagging fewer than all fields counts as a cancel, because a partial order would lose records
  // when the table is rebuilt. The tags are numbered from 1, hence the subtraction below.
  if (tagged.size() != n) return order;
  for (const int k : tagged) order.push_back(static_cast<size_t>(k - 1));
  return order;
}

}  // namespace

void OrderDataFields(Designer& d, FieldsState& st) {
  ScreenState& s = d.screen;
  if (s.fields.size() < 2) return;
  ShowPendingText(d, "Reorder Data Fields (Esc to cancel)");
  const int choice = MenuWithChoice(
      "Use the [E]NTER key to Reorder Data Fields;Use a [T]ag List to Reorder Data Fields HEADING = \" Which "
      "Reorder Method? \"",
      st.reorder_choice);
  if (choice == 0) {
    ShowPendingText(d, "");
    return;
  }
  st.reorder_choice = choice;
  // The new order is built in a second table of 64 records.
  constexpr size_t kTable = zynex::kMaxFields * zynex::kFieldRecordSize;
  // The reservation is paired with ReleaseHeap below, and no return may be added between them
  // without releasing it. The failure path reserves nothing and so releases nothing.
  if (!zynex::ReserveHeap(kTable)) {
    ShowPendingText(d, "");
    Notice(d, "There is not enough memory to Reorder the Data Fields.");
    return;
  }
  TakeSnapshot(d);
  const int col = s.cursor_col, row = s.cursor_row;
  const std::vector<size_t> order = choice == 1 ? OrderByEnter(d) : OrderByTags(d);
  if (!order.empty()) {
    std::vector<zynex::FieldRecord> reordered;
    reordered.reserve(order.size());
    for (const size_t i : order) reordered.push_back(s.fields[i]);
    s.fields = std::move(reordered);
    d.MarkModified();
  }
  zynex::ReleaseHeap(kTable);
  ShowPendingText(d, "");
  // The Enter method leaves the cursor where the user moved it; the tag list puts it back where it
  // stood before.
  MoveCursorTo(d, choice == 1 ? s.cursor_col : col, choice == 1 ? s.cursor_row : row);
}

}  // namespace fields

void RegisterDataFieldCommands(Designer& d) {
  // Two of the commands capture this shared pointer by value, so the state lives as long as they
  // do and the last reorder choice carries over from one call to the next.
  auto st = std::make_shared<fields::FieldsState>();
  d.hooks.redraw_fields = fields::RedrawFields;
  d.hooks.data_area_fill = fields::DrawDataAreaFill;
  d.commands.Register(kNewDataField, fields::NewDataField);
  d.commands.Register(kDeleteDataField, fields::DeleteDataField);
  d.commands.Register(kClearFields, fields::ClearDataFields);
  d.commands.Register(kOrderFields, [st](Designer& dd) { fields::OrderDataFields(dd, *st); });
  d.commands.Register(kReviewFields, [st](Designer& dd) { fields::ReviewFieldList(dd, *st); });
  d.commands.Register(kShowFieldData, fields::ShowFieldData);
  d.commands.Register(kToggleDataAreas, fields::ToggleDataAreas);
}

}  // namespace tessora
