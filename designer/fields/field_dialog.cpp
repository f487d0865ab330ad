/*
 * Runs the form that edits one data field record, and the pick lists that fill it from a field
 * type table or an open database. RunFieldDialog loops over ReadForm, which defines fourteen GETs
 * bound directly to the caller's record and runs them in one READ. Form supplies the help, key and
 * validation procedures called meanwhile; they share the record and the engine's edit text, which
 * holds the current entry until it is stored. Global settings, key procedures and pick state are
 * saved before use and restored afterwards. A form that is not kept restores the record from a
 * copy.
 */
#include "designer/fields/field_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/dialogs.h"
#include "designer/core/linestyles.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/fields/field_model.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/window.h"

namespace tessora::fields {

namespace db = zynex::db;

namespace {

// The box is 73 columns wide, and the entries take rows 2 to 15, which leaves row 17 inside the
// frame for the hint. The widest entry, 50 characters from column 22, ends at column 71.
constexpr int kLeft = 6, kTop = 1, kRight = 78, kBottom = 18;
constexpr int kLabelCol = 7;
constexpr int kHintRow = 17;
constexpr uint8_t kF1 = 0x3B, kF10 = 0x44;

enum Hint { kNoHint, kDatabaseHint, kListHint };

// width is both the width given to the GET and the width EntryText pads to, so a redraw covers
// exactly the entry's cells.
struct Entry {
  const char* label;
  const char* help;
  Hint hint;
  int width;
};

// Rows 2 to 15, one entry each, in this order.
const Entry kEntries[] = {
    {"Get Data Field:               (NO = SAY field)    ",
     "Indicate whether or not this is a GET Data Field (NO = a SAY, or Display field).", kDatabaseHint, 1},
    {"Variable Name.:", "Enter a variable name associated with this Data Field.", kDatabaseHint, 20},
    {"Database Alias:", "Enter the database Alias (if any) for this Data Field.", kDatabaseHint, 10},
    {"Field Type....:", "Enter the type of this Data Field variable.", kListHint, 2},
    {"Field Length..:", "Enter the length of this Data Field variable.", kNoHint, 3},
    {"Field Decimals:", "Enter the number of places after the decimal point (Numeric fields only).", kNoHint, 2},
    {"Required......:", "Indicate whether or not this is a REQUIRED field.", kNoHint, 1},
    {"No Edit Field.:", "Indicate whether or not this is a NO EDIT field.", kNoHint, 1},
    {"Blankfield....:", "Indicate whether or not to \"blank the field\" with first character entered.", kNoHint, 1},
    {"Picture Clause:", "Enter a picture clause to use with this Data Field.", kNoHint, 50},
    {"Valid Clause..:", "Enter a Validation Clause to use with this Data Field.", kNoHint, 25},
    {"When Clause...:", "Enter a When Clause to use with this Data Field.", kNoHint, 25},
    {"Lower Range...:", "Enter the Lower RANGE value for this variable.", kNoHint, 10},
    {"Upper Range...:", "Enter the Upper RANGE value for this variable.", kNoHint, 10},
};
// Numbering starts at 1 to match the READ's current_get, so an entry's data is at kEntries[entry -
// 1]. Entries 10 to 14 have no name here and appear as plain numbers.
enum EntryNo { kGetFlag = 1, kName, kAlias, kType, kLength, kDecimals, kRequired, kNoEdit, kBlank };

constexpr const char* kDatabaseHintText = " Press F10 or Double Click to pick a field from a database ";
constexpr const char* kListHintText = " Press F10 or Double Click to Pick from a list ";
constexpr const char* kHelpText =
    "Data Field Form;;Up, Down, Enter: move between the entries;Ctrl-End or PgDn: keep the field;"
    "Esc or ^Q: leave (asks when something changed);F10: pick a database field (first three entries),;"
    "the type list (Field Type) or switch Y/N;Double click: as F10, but no Y/N switch;";

struct Colors {
  uint8_t frame, label, get, hint;
};

Colors FormColors(const Designer& d) {
  if (d.current.mono_colors) return {0x07, 0x07, 0x70, 0x0F};
  return {0x1F, 0x1F, 0x70, 0x1E};
}

// The entry starts right behind its label: a 15-character label from column 7 puts it at column
// 22. DrawEntry writes at this place, so it has to agree with where SayGet shows the GET.
int FieldCol(int entry) { return kLabelCol + static_cast<int>(std::string_view(kEntries[entry - 1].label).size()); }
int EntryRow(int entry) { return entry + 1; }

// The text an entry shows for the record's value.
std::string EntryText(const zynex::FieldRecord& r, int entry) {
  const auto yn = [](uint8_t v) {
    return std::string(1, v ? zynex::GetSettings().answer_yes : zynex::GetSettings().answer_no);
  };
  std::string t;
  switch (entry) {
    case kGetFlag: t = yn(r.get); break;
    case kName: t = r.name; break;
    case kAlias: t = r.alias; break;
    case kType: t = r.type; break;
    case kLength: t = std::to_string(r.length); break;
    case kDecimals: t = std::to_string(r.decimals); break;
    case kRequired: t = yn(r.required); break;
    case kNoEdit: t = yn(r.no_edit); break;
    case kBlank: t = yn(r.blank); break;
    case 10: t = r.picture; break;
    case 11: t = r.valid; break;
    case 12: t = r.when; break;
    case 13: t = r.lower; break;
    default: t = r.upper; break;
  }
  // Padding wipes what a longer earlier value left on the screen, and longer text is cut. A length
  // of 5 is shown as "5" and two blanks.
  t.resize(static_cast<size_t>(kEntries[entry - 1].width), ' ');
  return t;
}

// Everything the form's procedures need while the READ runs.
struct Form {
  Designer& d;
  zynex::FieldRecord& rec;
  Colors colors;

  void DrawEntry(int entry) const { video::Write(FieldCol(entry), EntryRow(entry), EntryText(rec, entry), colors.get); }
  void DrawTypeName(const std::string& code) const {
    // The name starts one blank after the two-character code. Clearing up to the frame first
    // removes the previous name, and an unknown code leaves the space empty.
    video::Fill(FieldCol(kType) + 3, EntryRow(kType), kRight - 1, EntryRow(kType), ' ', colors.label);
    if (const FieldType* t = TypeOf(code)) video::Write(FieldCol(kType) + 3, EntryRow(kType), t->name, colors.label);
  }
  void ShowHelp(int entry) const {
    const int rows = video::Rows();
    video::Fill(1, rows, kScreenWidth, rows, ' ', colors.label);
    video::Write(1, rows, kEntries[entry - 1].help, colors.label);
    // The hint row is cleared before the early return, so moving to an entry without a hint
    // removes the old one. A 47-character hint is centred by starting at column 19.
    video::Fill(kLeft + 1, kHintRow, kRight - 1, kHintRow, ' ', colors.label);
    const Hint h = kEntries[entry - 1].hint;
    if (h == kNoHint) return;
    const std::string_view text = h == kDatabaseHint ? kDatabaseHintText : kListHintText;
    video::Write(kLeft + (kRight - kLeft + 1 - static_cast<int>(text.size())) / 2, kHintRow, text, colors.hint);
  }
  // A valid type code applies its forced length, shown at once.
  void ApplyType(const std::string& code) {
    const int forced = ForcedLength(code, rec.length);
    // A negative result means the type forces no length, and the record keeps its own; zero would
    // still be applied.
    if (forced >= 0) {
      rec.length = static_cast<uint8_t>(forced);
      DrawEntry(kLength);
    }
    DrawTypeName(code);
  }

  void DrawFrame() const {
    const LineStyle& ls = LineStyleOf(1);
    video::Fill(kLeft, kTop, kRight, kBottom, ' ', colors.label);
    video::Fill(kLeft + 1, kTop, kRight - 1, kTop, ls.top, colors.frame);
    video::Fill(kLeft + 1, kBottom, kRight - 1, kBottom, ls.bottom, colors.frame);
    video::Fill(kLeft, kTop + 1, kLeft, kBottom - 1, ls.vertical, colors.frame);
    video::Fill(kRight, kTop + 1, kRight, kBottom - 1, ls.vertical, colors.frame);
    video::Put(kLeft, kTop, ls.top_left, colors.frame);
    video::Put(kRight, kTop, ls.top_right, colors.frame);
    video::Put(kLeft, kBottom, ls.bottom_left, colors.frame);
    video::Put(kRight, kBottom, ls.bottom_right, colors.frame);
    const std::string heading = " Enter Data Field informaton ";
    video::Write(kLeft + (kRight - kLeft + 1 - static_cast<int>(heading.size())) / 2, kTop, heading, colors.frame);
  }

  // A double click does what F10 does on the entries that offer a pick list.
  void OnDoubleClick() {
    const int entry = zynex::GetVars().current_get;
    // The Y/N entries from Required to Blankfield are left out because OnF10 would switch them,
    // and a double click must not do that.
    if (entry == kGetFlag || entry == kName || entry == kAlias || entry == kType) OnF10();
  }

  void OnF10() {
    zynex::GetProcVars& v = zynex::GetVars();
    const int entry = v.current_get;
    if (entry == kGetFlag || entry == kName || entry == kAlias) {
      if (!PickDatabaseField(d, rec)) return;
      // The pick writes straight into the record, so the other entries are redrawn from it. The
      // entry being edited lives in edit_text and has to be updated there, or the READ would go on
      // with the old text.
      for (int e = kGetFlag; e <= kDecimals; ++e)
        if (e != entry) DrawEntry(e);
      DrawTypeName(rec.type);
      if (entry != kGetFlag) v.edit_text = zynex::RTrim(EntryText(rec, entry));
      if (entry == kName && v.edit_text.empty()) v.edit_text = " ";
    } else if (entry == kType) {
      const std::string code = PickFieldType(v.edit_text);
      if (code.empty()) return;
      v.edit_text = code;
      ApplyType(code);
    } else if (entry >= kRequired && entry <= kBlank) {
      const char yes = zynex::GetSettings().answer_yes, no = zynex::GetSettings().answer_no;
      // Anything but the yes letter counts as no, so an empty or unknown entry switches to yes.
      // Only the typed character is uppercased, so answer_yes has to be an uppercase letter.
      const bool on = !v.edit_text.empty() && zynex::AsciiUpper(v.edit_text[0]) == yes;
      v.edit_text = std::string(1, on ? no : yes);
    }
  }

  void ValidType() {
    zynex::GetProcVars& v = zynex::GetVars();
    // The check runs on a copy, so when the pick list is cancelled edit_text still holds what was
    // typed. Clearing field_valid then rejects the entry.
    std::string code = v.edit_text;
    if (!ValidateTypeCode(code)) {
      const std::string picked = PickFieldType(code);
      if (picked.empty()) {
        // The entry keeps what was typed, which names no type.
        DrawTypeName(v.edit_text);
        v.field_valid = false;
        return;
      }
      code = picked;
    }
    v.edit_text = code;
    ApplyType(code);
  }

  void ValidNumber(bool decimals) {
    zynex::GetProcVars& v = zynex::GetVars();
    const std::string t = zynex::Trim(v.edit_text);
    // Empty text counts as 0, and atoi stops at the first character that is not a digit. An empty
    // message below means the number is accepted.
    const int n = t.empty() ? 0 : std::atoi(t.c_str());
    std::string why = decimals ? DecimalsMessage(n, rec.type, rec.length) : LengthMessage(n, rec.type);
    // A code of no type (from a file) has no rule: the byte still ends at 255.
    if (why.empty() && !decimals && n > 255) why = LengthMessage(n, "  ");
    if (why.empty()) return;
    Notice(d, why.find("CENTERTEXT") == std::string::npos ? why + " CENTERTEXT" : why);
    v.field_valid = false;
  }
};

// Defines the fourteen GETs on the record.
void DefineEntries(Form& form) {
  zynex::FieldRecord& r = form.rec;
  // Defines one GET and attaches its help to it. The calls must follow the order of kEntries,
  // since current_get is used as the entry number, and a picture, range or validation call applies
  // to the GET defined just before it. The procedures hold a reference to form, which must outlive
  // the READ.
  const auto say = [&](int entry, zynex::GetVar var, int type) {
    zynex::SayGet(kLabelCol, EntryRow(entry), kEntries[entry - 1].label, var, type, kEntries[entry - 1].width, 0);
    zynex::BeforeProc([&form, entry] { form.ShowHelp(entry); });
  };
  say(kGetFlag, &r.get, zynex::kGetBoolean);
  say(kName, &r.name, zynex::kGetString);
  say(kAlias, &r.alias, zynex::kGetString);
  say(kType, &r.type, zynex::kGetString);
  zynex::PICTURE("@!");
  zynex::ValidProc([&form] { form.ValidType(); });
  say(kLength, &r.length, zynex::kGetByte);
  // Any three digits reach the check, which answers with the type's rule
  // (the byte's own range would answer first with 0 to 255).
  zynex::Range("0", "999");
  zynex::ValidProc([&form] { form.ValidNumber(false); });
  say(kDecimals, &r.decimals, zynex::kGetByte);
  zynex::ValidProc([&form] { form.ValidNumber(true); });
  say(kRequired, &r.required, zynex::kGetBoolean);
  say(kNoEdit, &r.no_edit, zynex::kGetBoolean);
  say(kBlank, &r.blank, zynex::kGetBoolean);
  say(10, &r.picture, zynex::kGetString);
  say(11, &r.valid, zynex::kGetString);
  say(12, &r.when, zynex::kGetString);
  say(13, &r.lower, zynex::kGetString);
  say(14, &r.upper, zynex::kGetString);
}

// Runs the form once; the READ's exit code.
uint8_t ReadForm(Form& form) {
  // The READ settings and these procedures are global to the engine, so the values of an outer
  // READ are saved here. The new procedures refer to form and must be gone before it is.
  const zynex::SayGetSettings saved = zynex::GetSettings();
  const zynex::GetProc saved_f1 = zynex::SayGetEngine().key_procs[kF1];
  const zynex::GetProc saved_f10 = zynex::SayGetEngine().key_procs[kF10];
  const zynex::GetProc saved_double_click = zynex::SayGetEngine().double_click_proc;
  zynex::PushColors();
  zynex::SetSayColor(form.colors.label);
  zynex::SetGetColor(form.colors.get);
  zynex::GetSettings().allow_esc = true;
  zynex::GetSettings().exit_keys.clear();
  // The form's columns and rows are absolute screen positions. Delimiters are cleared too, as they
  // would take up cells next to an entry that FieldCol does not count.
  zynex::GetSettings().relative_coordinates = false;
  zynex::GetSettings().left_delim.clear();
  zynex::GetSettings().right_delim.clear();
  zynex::SetKeyProc(kF10, [&form] { form.OnF10(); });
  zynex::SetDoubleClickProc([&form] { form.OnDoubleClick(); });
  zynex::SetKeyProc(kF1, [&form] { Notice(form.d, kHelpText); });
  form.DrawFrame();
  zynex::ReadGets();
  DefineEntries(form);
  form.DrawTypeName(form.rec.type);
  zynex::Read();
  // The exit code is taken before the level is closed and the saved state comes back, because the
  // caller decides on it whether to keep the record.
  const uint8_t exit = zynex::ReadExitCode();
  zynex::CloseGetLevel();
  zynex::PopColors();
  zynex::SetKeyProc(kF1, saved_f1);
  zynex::SetKeyProc(kF10, saved_f10);
  zynex::SetDoubleClickProc(saved_double_click);
  zynex::GetSettings() = saved;
  return exit;
}

// Takes the record by value, so the caller's copy keeps its blanks. Padding added by an entry is
// not a change: "NAME" equals "NAME  ", while leading blanks still count.
zynex::FieldRecord Trimmed(zynex::FieldRecord r) {
  for (std::string* s : {&r.alias, &r.name, &r.picture, &r.type, &r.lower, &r.upper, &r.valid, &r.when,
                         &r.reserved})
    *s = zynex::RTrim(*s);
  return r;
}

}  // namespace

bool RecordChanged(const zynex::FieldRecord& a, const zynex::FieldRecord& b) {
  return !(Trimmed(a) == Trimmed(b));
}

std::string PickFieldType(const std::string& current) {
  const std::vector<FieldType>& table = TypeTable();
  std::vector<std::string> lines;
  for (const FieldType& t : table) lines.push_back(std::string("  ") + t.code + " - " + t.name);
  lines.emplace_back(" 0-9 - User Defined Types");
  std::string code = current;
  // Two characters match the table's codes, so "C" becomes "C ", and an empty code gains a first
  // character for the digit test below.
  code.resize(2, ' ');
  int initial = 1;
  for (size_t i = 0; i < table.size(); ++i)
    if (code == table[i].code) initial = static_cast<int>(i) + 1;
  if (code[0] >= '0' && code[0] <= '9') initial = static_cast<int>(lines.size());
  const zynex::PickState saved = zynex::Picks();
  const int rows = video::Rows();
  const int height = std::min(static_cast<int>(lines.size()) + 2, rows - 2);
  zynex::SetPickWindow("Valid Field Types are:", 1, 24, 3, 56, 3 + height - 1);
  zynex::SetPickInitialItem(initial);
  const int chosen =
      zynex::PickList([&](int n) { return lines[static_cast<size_t>(n - 1)]; }, static_cast<int>(lines.size()));
  zynex::Picks() = saved;
  if (chosen <= 0) return {};
  // The last line stands for the whole digit range and returns "0 ", even when the current code
  // was another digit.
  if (chosen == static_cast<int>(lines.size())) return "0 ";
  return table[static_cast<size_t>(chosen - 1)].code;
}

bool PickDatabaseField(Designer& d, zynex::FieldRecord& rec) {
  struct DbfField {
    std::string name;
    char type;
    int length, decimals;
  };
  // Choosing the first line runs the Pick a Database command and goes round again, so the list is
  // rebuilt from whatever is then open in area 1.
  for (;;) {
    std::vector<DbfField> list;
    std::string alias;
    {
      zynex::HaltOff quiet;
      const int area = db::SelectedArea();
      db::Select(1);
      if (!d.current.database.empty() && !db::DbfName().empty()) {
        alias = db::Alias();
        for (int n = 1; n <= db::FieldCount() && zynex::ErrorNumber() == 0; ++n)
          list.push_back({db::Field(n), db::FieldType(n), db::FieldLen(n), db::FieldDec(n)});
      }
      // The caller's work area is selected again before the error test, so the failure return
      // leaves it selected too. A list cut short by an error is dropped.
      db::Select(area);
      if (zynex::ErrorNumber() != 0) {
        std::string why = zynex::Errors().context;
        if (why.empty()) why = zynex::ErrorMessage(zynex::ErrorNumber());
        zynex::ClearError();
        Notice(d, why + " CENTERTEXT");
        return false;
      }
    }
    std::vector<std::string> lines = {"  <Select New Database>  "};
    for (const DbfField& f : list) {
      char line[64];
      std::snprintf(line, sizeof line, "  %-10s [%c] %3d %2d  ", f.name.c_str(), f.type, f.length, f.decimals);
      lines.emplace_back(line);
    }
    const zynex::PickState saved = zynex::Picks();
    const int rows = video::Rows();
    const int height = std::min(static_cast<int>(lines.size()) + 2, rows - 4);
    zynex::SetPickWindow(d.current.database.empty() ? "" : zynex::Cp437FromUtf8(d.current.database), 1, 26, 4, 54,
                         4 + height - 1);
    const int chosen =
        zynex::PickList([&](int n) { return lines[static_cast<size_t>(n - 1)]; }, static_cast<int>(lines.size()));
    zynex::Picks() = saved;
    if (chosen <= 0) return false;
    if (chosen == 1) {
      d.commands.Run(d, kPickDatabase);
      continue;
    }
    const DbfField& f = list[static_cast<size_t>(chosen - 2)];
    rec.name = f.name;
    rec.alias = alias;
    rec.type = std::string(1, f.type) + " ";
    // A memo field gets length 4 whatever the file says, and other lengths stop at 255, the most a
    // byte can hold. Only name, alias, type, length and decimals are replaced; the clauses and
    // flags stay.
    rec.length = static_cast<uint8_t>(f.type == 'M' ? 4 : std::min(f.length, 255));
    rec.decimals = static_cast<uint8_t>(f.decimals);
    return true;
  }
}

bool RunFieldDialog(Designer& d, zynex::FieldRecord& rec, bool editing) {
  const zynex::FieldRecord copy = rec;
  Form form{d, rec, FormColors(d)};
  Compose(d);
  const PanelOpen panel(d);
  const int rows = video::Rows();
  // Two areas are covered, the form's box and the help line on the bottom row, so two PopWindow
  // calls must follow at the end.
  zynex::PushWindow(kLeft, kTop, kRight, kBottom);
  zynex::PushWindow(1, rows, kScreenWidth, rows);
  const int cursor_col = video::CursorCol(), cursor_row = video::CursorRow();
  // A new field starts with the database list when a database is set. Cancelling the list is no
  // error: the form then opens on the defaults.
  if (!editing && !d.current.database.empty()) {
    form.DrawFrame();
    PickDatabaseField(d, rec);
  }
  bool saved = false;
  for (;;) {
    const uint8_t exit = ReadForm(form);
    if (exit == zynex::kReadDone || exit == zynex::kReadForward || exit == zynex::kReadBackward) {
      saved = true;
      break;
    }
    // The copy predates the database pick, so leaving a new field filled from the database still
    // asks. Without a change the form closes as not kept, with no question.
    if (!RecordChanged(rec, copy)) break;
    const uint8_t answer = Ask(d, "Finished?", "BUTTONS= Save   Continue   Abandon");
    // Continue runs the READ again on the same record, so the edits so far stay. Save keeps them,
    // and any other answer abandons them.
    if (answer == 'C') continue;
    saved = answer == 'S';
    break;
  }
  // On false the caller finds its record exactly as passed in, including what a pick had changed.
  if (!saved) rec = copy;
  zynex::PopWindow();
  zynex::PopWindow();
  video::SetCursor(cursor_col, cursor_row);
  return saved;
}

}  // namespace tessora::fields
