// The structure editor's screen: the file name, the "Database exists"
// choice, the form of field rows with its entries and keys, and saving.
#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/machine.h"
#include "runtime/database/browse/structure.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/sayget.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"

namespace zynex::db {

namespace {

namespace dd = dialog_detail;

constexpr uint8_t kText = 0x07, kBright = 0x0F, kEntry = 0x70;
// Field rows run from 7 to 21, so fifteen per column end right above the status row at 22, and a
// page is two such columns. Changing kPerColumn means moving the rows below it and kPerPage too.
constexpr int kHelpRow = 1, kMessageRow = 3, kTitleRow = 4, kHeadRow = 6, kFirstRow = 7, kPerColumn = 15,
              kPerPage = 30, kStatusRow = 22, kKeysRow = 23, kSizeRow = 25;
constexpr int kHalfCol[2] = {1, 44};  // number column of each half
// The width and decimals stand right-aligned under their headings, clear of
// the longest type name.
constexpr int kNameOff = 4, kTypeOff = 16, kWidthOff = 27, kDecOff = 32;
constexpr char kPressAny[] = "Press any key to continue...";

// Scan codes that arrive as the second byte of a key whose first byte is 0. They mean nothing
// unless the character is 0.
enum : uint8_t {
  kScanF5 = 0x3F, kScanF6 = 0x40, kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
  kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanDel = 0x53,
  kScanShiftTab = 0x0F, kScanCtrlEnd = 0x75,
};

// How an entry was left.
enum class Move { Next, Prev, Up, Down, PgUp, PgDn, First, Last, Insert, Delete, Save, Abandon };

// The form-wide keys; false for a key that is not one of them.
bool FormKey(uint8_t ch, uint8_t scan, Move* m) {
  // The character decides first and the scan code counts only when the character is 0. `*m` is
  // written only when the result is true, so a caller may not read it after false.
  if (ch == 13 || ch == 9) *m = Move::Next;
  else if (ch == 27) *m = Move::Abandon;
  else if (ch == 14) *m = Move::Insert;
  else if (ch == 21) *m = Move::Delete;
  else if (ch == 23) *m = Move::Save;  // Ctrl-W, as Ctrl-End
  else if (ch != 0) return false;
  else if (scan == kScanUp) *m = Move::Up;
  else if (scan == kScanDown) *m = Move::Down;
  else if (scan == kScanPgUp) *m = Move::PgUp;
  else if (scan == kScanPgDn) *m = Move::PgDn;
  else if (scan == kScanF5) *m = Move::First;
  else if (scan == kScanF6) *m = Move::Last;
  else if (scan == kScanCtrlEnd) *m = Move::Save;
  else if (scan == kScanShiftTab) *m = Move::Prev;
  else return false;
  return true;
}

// Takes screen positions counted from 1, as PutCells does, while the display state counts from 0.
void ShowCursor(int col, int row) {
  auto& d = platform::machine().display;
  d.cursor_col = col - 1;
  d.cursor_row = row - 1;
  d.cursor_shape = 0x0607;
}
void HideCursor() { platform::machine().display.cursor_shape = platform::kCursorHidden; }

struct KeyIn {
  uint8_t ch = 0, scan = 0;
};
// An extended key comes as two reads, a 0 and then its scan code. Both must be taken here, or the
// scan code would be read as the next typed character.
KeyIn ReadOne() {
  KeyIn k;
  k.ch = ReadKey();
  if (k.ch == 0) k.scan = ReadKey();
  return k;
}

// A line editor of `width` cells in overwrite mode. `digits` takes only
// 0 to 9; otherwise letters are turned to capitals as typed.
Move EditText(int col, int row, int width, std::string& text, bool digits) {
  // The text keeps exactly `width` characters throughout, which keeps `pos` a valid index. Callers
  // get it back padded with blanks and trim it themselves.
  text.resize(static_cast<size_t>(width), ' ');
  size_t pos = 0;
  for (;;) {
    PutCells(col, row, text, kEntry);
    ShowCursor(col + static_cast<int>(pos), row);
    const KeyIn k = ReadOne();
    Move m;
    if (k.ch >= 32 && k.ch != 127) {
      char c = static_cast<char>(k.ch);
      // A refused character is swallowed and the cursor stays. In digit mode this includes the
      // space, so digits are removed with Backspace or Del.
      if (digits ? (c < '0' || c > '9') : false) continue;
      if (!digits && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      text[pos] = c;
      // Filling the last cell leaves the entry as Enter would: the tenth letter of a name moves
      // straight on without another key.
      if (++pos >= text.size()) return Move::Next;
      continue;
    }
    // Erasing closes the gap and adds a blank at the end, so the length stays `width`. At the
    // first cell the key does nothing.
    if (k.ch == 8) {
      if (pos > 0) {
        text.erase(pos - 1, 1);
        text.push_back(' ');
        --pos;
      }
      continue;
    }
    if (k.ch == 0) {
      switch (k.scan) {
        case kScanLeft:
          // Moving left out of the first cell or right out of the last one leaves the entry, so
          // the arrows walk across a whole row.
          if (pos == 0) return Move::Prev;
          --pos;
          continue;
        case kScanRight:
          if (pos + 1 >= text.size()) return Move::Next;
          ++pos;
          continue;
        case kScanHome: pos = 0; continue;
        // Goes behind the last character that is not blank, but never past the last cell: "AGE" in
        // 10 cells gives position 3, a full name gives 9.
        case kScanEnd: pos = RTrim(text).size(); pos = std::min(pos, text.size() - 1); continue;
        case kScanDel:
          text.erase(pos, 1);
          text.push_back(' ');
          continue;
        default: break;
      }
    }
    // Keys not handled above, such as Up, PgDn or Ctrl-W, end the entry here. An unknown key just
    // goes round the loop again.
    if (FormKey(k.ch, k.scan, &m)) return m;
  }
}

// Holds the field table being edited and a cursor made of a field index and an entry. Run repeats
// one cycle: draw, let EditEntry change one value, then let Apply move the cursor or insert and
// delete fields. The cursor may stand one past the last field, on the row where a new field is
// added; that row has no element in `table_`.
class Form {
 public:
  Form(std::string file, char mode, std::vector<StructField> table)
      : file_(std::move(file)), mode_(mode), table_(table), original_(std::move(table)) {}
  // True when the file was written.
  bool Run();

 private:
  // Row and Half place an index within its page. Index 47 is 17 within page 1, which gives the
  // second half and row 7 + 2 = 9.
  int Row(int index) const { return kFirstRow + (index % kPerPage) % kPerColumn; }
  int Half(int index) const { return (index % kPerPage) / kPerColumn; }
  int Col(int index, int off) const { return kHalfCol[Half(index)] + off; }
  // True on the empty row after the last field. `table_[cur_]` must not be touched while this
  // holds.
  bool NewRow() const { return cur_ == static_cast<int>(table_.size()); }

  void Help(const std::string& first, const std::string& second) {
    FillCells(1, kHelpRow, platform::kCols, kHelpRow + 1, ' ', kText);
    PutCells(1, kHelpRow, first, kBright);
    PutCells(1, kHelpRow + 1, second, kText);
  }
  void Message(const std::string& text) {
    FillCells(1, kMessageRow, platform::kCols, kMessageRow, ' ', kText);
    PutCells(1, kMessageRow, text, kBright);
    platform::machine().refresh();
  }
  // Shows the message with "Press any key to continue..." and waits.
  void Complain(const std::string& text) {
    Message(text + "  " + kPressAny);
    HideCursor();
    ReadOne();
    Message("");
  }
  void DrawFrame();
  void DrawRow(int index);
  void DrawPage();
  void DrawStatus();
  // Edits entry `entry_` of the current row; returns how it was left, or
  // nothing while a check refuses the value (the entry is asked again).
  bool EditEntry(Move* m);
  void Apply(Move m);
  bool Confirmed();
  bool Abandoned();
  bool Save();

  std::string file_;
  // 'M' modifies an existing file; other modes write a new empty file.
  char mode_;
  // `original_` stays as it was loaded, for comparison when saving. It must be declared after
  // `table_`: the constructor copies the parameter into `table_` first and then moves it away.
  std::vector<StructField> table_, original_;
  int cur_ = 0;
  int entry_ = 0;  // 0 name, 1 type, 2 width, 3 decimals
  // Page now on the screen; -1 makes Run draw the page again.
  int page_ = -1;
  // Set once a field is inserted or deleted in 'M' mode and not taken back, even if the table ends
  // up looking as before. Save relies on it.
  bool changed_ = false;
};

void Form::DrawFrame() {
  PointerHidden hidden;
  FillCells(1, 1, platform::kCols, dd::DisplayRows(), ' ', kText);
  const std::string title = "dBASE File Creation Utility - Version 3.5";
  PutCells((platform::kCols - static_cast<int>(title.size())) / 2 + 1, kTitleRow, title, kBright);
  FillCells(19, kTitleRow + 1, 19 + 43, kTitleRow + 1, 196, kText);
  PutCells(kHalfCol[0] + kNameOff, kHeadRow,
              "Field Name  Type     Width  Dec            Field Name  Type     Width  Dec", kBright);
  PutCells(1, kKeysRow, "<^N> Insert field  <^U> Delete field  <^End> Exit/Save", kText);
  PutCells(1, kKeysRow + 1, "<F5> First field   <F6> Last field    <Esc>  Abandon", kText);
}

void Form::DrawRow(int index) {
  const int row = Row(index), col = kHalfCol[Half(index)];
  FillCells(col, row, col + 39, row, ' ', kText);
  // Rows beyond the new row stay blank, as does anything past the field limit. The new row itself
  // shows only its number, because the next check returns before the table is read.
  if (index > static_cast<int>(table_.size()) || index >= kMaxStructureFields) return;
  char num[16];
  std::snprintf(num, sizeof num, "%3d", index + 1);
  PutCells(col, row, num, kText);
  if (index == static_cast<int>(table_.size())) return;
  const StructField& f = table_[static_cast<size_t>(index)];
  std::string name = f.name;
  name.resize(10, ' ');
  PutCells(col + kNameOff, row, name, kText);
  PutCells(col + kTypeOff, row, TypeName(f.type), kText);
  char w[16];
  std::snprintf(w, sizeof w, "%3d", f.width);
  // A width of 0 means not entered yet and shows as blanks.
  PutCells(col + kWidthOff, row, f.width ? w : "   ", kText);
  std::snprintf(w, sizeof w, "%3d", f.decimals);
  PutCells(col + kDecOff, row, f.type == 'N' || f.type == 'F' ? w : "   ", kText);
}

void Form::DrawPage() {
  PointerHidden hidden;
  // Recording the page here stops Run from drawing it again until the cursor reaches another page.
  page_ = cur_ / kPerPage;
  for (int i = page_ * kPerPage; i < (page_ + 1) * kPerPage; ++i) DrawRow(i);
}

void Form::DrawStatus() {
  PointerHidden hidden;
  const int count = static_cast<int>(table_.size());
  std::string status = std::string(mode_ == 'M' ? "MODIFY STRUCTURE" : "CREATE          ") + "  " +
                       Cp437FromUtf8(file_.substr(file_.find_last_of('/') + 1)) + "  Field: " +
                       std::to_string(cur_ + 1) + "/" + std::to_string(count);
  FillCells(1, kStatusRow, platform::kCols, kStatusRow, ' ', kEntry);
  PutCells(2, kStatusRow, status, kEntry);
  const int data = RecordData(table_);
  FillCells(1, kSizeRow, platform::kCols, kSizeRow, ' ', kText);
  // The size shown includes the deletion flag, the remaining bytes do not. Fields of 10 and 8 give
  // a record size of 19 and 3982 bytes remaining.
  PutCells(1, kSizeRow,
              "Record Size: " + std::to_string(data + 1) + "    Bytes remaining: " +
                  std::to_string(std::max(0, kMaxRecordData - data)),
              kText);
}

// Blank text gives 0. Leading blanks are skipped by hand because from_chars does not accept them,
// and it stops at the padding behind the digits.
int Number(const std::string& text) {
  const std::string t = RTrim(text);
  size_t start = t.find_first_not_of(' ');
  if (start == std::string::npos) return 0;
  int n = 0;
  std::from_chars(t.data() + start, t.data() + t.size(), n);
  return n;
}

bool Form::EditEntry(Move* m) {
  const int row = Row(cur_);
  const size_t i = static_cast<size_t>(cur_);
  if (entry_ == 0) {
    Help("Enter the field name.", "Field names begin with a letter and may contain letters, digits and underscores");
    std::string text = NewRow() ? std::string() : table_[i].name;
    *m = EditText(Col(cur_, kNameOff), row, 10, text, false);
    const std::string name = RTrim(text);
    // These three moves drop what was typed and skip the check, so a field with an unfinished or
    // bad name can still be deleted or left.
    if (*m == Move::Abandon || *m == Move::Insert || *m == Move::Delete) return true;
    if (NewRow()) {
      // With no name typed, moves such as Up or PgUp simply leave the row and no field is added.
      if (name.empty()) {
        // An empty name on the row after the last field ends the editing.
        if (*m == Move::Next || *m == Move::Down) *m = Move::Save;
        return true;
      }
      if (std::string e = CheckName(table_, table_.size(), name); !e.empty()) {
        Complain(e);
        return false;
      }
      // The field exists from here on, so the cursor is no longer on the new row and Apply goes on
      // to its type. Its width of 0 is still to be entered.
      table_.push_back({name, 'C', 0, 0});
      return true;
    }
    // On refusal the stored name stays, and the entry is asked again starting from that name, not
    // from the rejected text.
    if (std::string e = CheckName(table_, i, name); !e.empty()) {
      Complain(e);
      return false;
    }
    table_[i].name = name;
    return true;
  }
  // This reference is valid only because Apply sets the entry to 0 on the new row, so entries 1 to
  // 3 are reached only for an existing field.
  StructField& f = table_[i];
  if (entry_ == 1) {
    // Type changes go straight into the field, so leaving with Esc and then declining to abandon
    // keeps the type picked last.
    for (;;) {
      std::string second;
      switch (f.type) {
        case 'C': second = "Character fields contain character information of a specified length."; break;
        case 'D': second = "Date fields have the form mm/dd/yy unless otherwise specified."; break;
        case 'L': second = "Logical fields have a value of either T or F."; break;
        case 'M': second = "Memo fields contain character information of varying lengths."; break;
        default: second = "Numeric fields contain signed numbers that may be either integer or decimal.";
      }
      Help("Press SPACE to change the field type.", second);
      PutCells(Col(cur_, kTypeOff), row, TypeName(f.type), kEntry);
      ShowCursor(Col(cur_, kTypeOff), row);
      const KeyIn k = ReadOne();
      char pick = 0;
      if (k.ch == ' ') pick = NextType(f.type);
      const char up = static_cast<char>(k.ch >= 'a' && k.ch <= 'z' ? k.ch - 32 : k.ch);
      if (up && std::string("CNFDLM").find(up) != std::string::npos) pick = up;
      bool leave = false;
      if (pick) {
        f.type = pick;
        // Only fixed types overwrite the width. Going from D to C leaves 8 in place as the value
        // offered in the width entry.
        if (FixedWidth(pick)) f.width = FixedWidth(pick);
        // Switching between N and F keeps the decimals; any other type has none.
        if (pick != 'N' && pick != 'F') f.decimals = 0;
        DrawRow(cur_);
        DrawStatus();
        // SPACE stays on the entry so that the types can be cycled through, while a type letter is
        // a final choice and moves on.
        if (k.ch != ' ') {
          *m = Move::Next;
          leave = true;
        }
      } else if (k.ch == 0 && k.scan == kScanLeft) {
        *m = Move::Prev, leave = true;
      } else if (k.ch == 0 && k.scan == kScanRight) {
        *m = Move::Next, leave = true;
      } else if (FormKey(k.ch, k.scan, m)) {
        leave = true;
      }
      if (leave) return true;
    }
  }
  if (entry_ == 2) {
    const bool numeric = f.type == 'N' || f.type == 'F';
    Help("Enter the field width.", numeric ? "Numeric fields are 1 to 19 digits wide, including the decimal point and sign."
                                           : "Character fields are 1 to 254 positions wide.");
    // A width not entered yet is offered as an empty cell instead of a 0 that would have to be
    // erased first.
    std::string text = f.width ? std::to_string(f.width) : std::string();
    *m = EditText(Col(cur_, kWidthOff), row, 3, text, true);
    if (*m == Move::Abandon || *m == Move::Insert || *m == Move::Delete) return true;
    const int width = Number(text);
    if (std::string e = CheckWidth(table_, i, width); !e.empty()) {
      Complain(e);
      return false;
    }
    f.width = width;
    return true;
  }
  Help("Enter the number of decimal places.",
       "Decimal widths are 0 to 15 and must be at least 2 less than the field width.");
  std::string text = std::to_string(f.decimals);
  *m = EditText(Col(cur_, kDecOff), row, 3, text, true);
  if (*m == Move::Abandon || *m == Move::Insert || *m == Move::Delete) return true;
  const int dec = Number(text);
  if (std::string e = CheckDecimals(f.type, f.width, dec); !e.empty()) {
    Complain(e);
    return false;
  }
  f.decimals = dec;
  return true;
}

// The last entry of a field row that takes input.
int LastEntry(const StructField& f) {
  // Fixed types such as D stop at the type, C goes on to the width, and N and F go on to the
  // decimals.
  if (FixedWidth(f.type)) return 1;
  return f.type == 'N' || f.type == 'F' ? 3 : 2;
}

void Form::Apply(Move m) {
  // Counted after EditEntry, so a field just added on the new row is included.
  const int count = static_cast<int>(table_.size());
  switch (m) {
    case Move::Next:
      if (NewRow()) break;
      if (entry_ < LastEntry(table_[static_cast<size_t>(cur_)])) {
        ++entry_;
      } else if (cur_ + 1 < kMaxStructureFields) {
        ++cur_;
        entry_ = 0;
      }
      break;
    case Move::Prev:
      if (entry_ > 0) {
        --entry_;
      } else if (cur_ > 0) {
        --cur_;
        // Going back enters the previous field at its last entry, the mirror of Next.
        entry_ = LastEntry(table_[static_cast<size_t>(cur_)]);
      }
      break;
    case Move::Up: cur_ = std::max(0, cur_ - 1); break;
    // Vertical moves keep the entry, so a column can be followed down the form. The lower limit is
    // the new row, or the last field when the table is full.
    case Move::Down: cur_ = std::min({count, cur_ + 1, kMaxStructureFields - 1}); break;
    case Move::PgUp: cur_ = std::max(0, cur_ - kPerColumn); break;
    // A page key moves by one half of the screen, 15 fields, not by the 30 of a full page.
    case Move::PgDn: cur_ = std::min({count, cur_ + kPerColumn, kMaxStructureFields - 1}); break;
    case Move::First: cur_ = 0; entry_ = 0; break;
    case Move::Last: cur_ = std::max(0, count - 1); entry_ = 0; break;
    case Move::Insert:
      if (count < kMaxStructureFields && cur_ <= count) {
        // The blank field goes in front of the current one, or at the end when the cursor is on
        // the new row. It has no name and no width until the user enters them.
        table_.insert(table_.begin() + cur_, StructField{});
        entry_ = 0;
        if (mode_ == 'M') changed_ = true;
        // All following fields change rows, so the whole page has to be drawn again.
        page_ = -1;
      }
      break;
    case Move::Delete:
      if (cur_ < count) {
        // The next field moves under the cursor. After deleting the last field the cursor stands
        // on the new row.
        table_.erase(table_.begin() + cur_);
        entry_ = 0;
        if (mode_ == 'M') changed_ = true;
        page_ = -1;
      }
      break;
    default: break;
  }
  // The entry kept by a vertical move may not exist in the field reached: from the width of a C
  // field to a D field, 2 becomes 1.
  if (cur_ < static_cast<int>(table_.size())) entry_ = std::min(entry_, LastEntry(table_[static_cast<size_t>(cur_)]));
  else entry_ = 0;
}

bool Form::Confirmed() {
  Message("Press <Enter> to confirm.  Any other key to continue.");
  HideCursor();
  const KeyIn k = ReadOne();
  Message("");
  return k.ch == 13;
}

bool Form::Abandoned() {
  Message("          Are you sure you want to abandon operation? [Y/N] ");
  HideCursor();
  const KeyIn k = ReadOne();
  Message("");
  return k.ch == 'Y' || k.ch == 'y';
}

// Asks through a data entry level of its own, with the global settings changed for the question
// and put back afterwards. The answer starts as no, and leaving by Escape or quit counts as no.
bool AskYesNo(int row, const std::string& question) {
  bool yes = false;
  const SayGetSettings saved = GetSettings();
  GetSettings().allow_esc = true;
  GetSettings().exit_keys.clear();
  ReadGets();
  SayGet(1, row, question, &yes, kGetBoolean, 1, 0);
  Read();
  const bool ok = ReadExitCode() != kReadEscape && ReadExitCode() != kReadQuit;
  CloseGetLevel();
  GetSettings() = saved;
  return ok && yes;
}

bool Form::Save() {
  HideCursor();
  if (mode_ != 'M') {
    Message("Please wait...");
    return CreateStructure(file_, table_);
  }
  Message(changed_ ? "Database records will be APPENDED from backup fields of the same name only!"
                   : "Database records will be COPIED from backup for all fields.");
  // Equal types and widths are not enough. If a field was deleted and another of the same shape
  // inserted, renaming in place would show the old field's data under the new name, so `changed_`
  // sends that case through Restructure.
  if (!changed_ && OnlyNamesChanged(original_, table_)) {
    PutCells(1, kMessageRow + 1, "Updating header...", kText);
    platform::machine().refresh();
    return RenameFieldsInPlace(file_, table_);
  }
  bool memo = false;
  for (const StructField& f : table_) memo = memo || f.type == 'M';
  const std::string dbt = ForceExtension(file_, "DBT");
  const bool old_dbt = platform::dos::exists(dbt);
  RestructureHooks hooks;
  uint32_t shown = 0;
  // The hook refers to local variables of Save, so it may be called only while Save runs.
  hooks.progress = [&](int32_t n) {
    // The screen follows every record; the terminal is sent what changed
    // at most every few ticks.
    FillCells(1, kMessageRow + 1, platform::kCols, kMessageRow + 1, ' ', kText);
    PutCells(1, kMessageRow + 1, std::to_string(n) + " records appended", kText);
    if (TickCount() != shown) {
      shown = TickCount();
      platform::machine().refresh();
    }
  };
  hooks.progress(0);
  if (!Restructure(file_, table_, hooks)) return false;
  // The last count may have been drawn within a tick already refreshed; this sends it to the
  // terminal.
  platform::machine().refresh();
  // Asked only after the switch has succeeded and no memo field is left. Restructure makes no
  // FILE.TBK in this case, so the DBT still holds the memo texts that FILE.BAK points to.
  if (!memo && old_dbt && AskYesNo(kMessageRow + 2, "Erase old Memo file " + dbt + " ")) EraseFile(dbt);
  return ErrorNumber() == 0;
}

bool Form::Run() {
  DrawFrame();
  for (;;) {
    if (cur_ / kPerPage != page_) DrawPage();
    DrawStatus();
    Move m = Move::Next;
    const bool ok = EditEntry(&m);
    // Replaces the highlighted entry with the stored values, also after a refused one.
    DrawRow(cur_);
    if (!ok) continue;
    // Declining returns to the same entry with its stored value, since the typed text was dropped.
    if (m == Move::Abandon) {
      if (Abandoned()) return false;
      continue;
    }
    if (m == Move::Save) {
      if (!Confirmed()) continue;
      // Leaves the editor altogether, with nothing written.
      if (table_.empty()) {
        Complain("Empty structure will not be saved.");
        return false;
      }
      std::string why;
      if (const int bad = FirstBadField(table_, &why); bad >= 0) {
        cur_ = bad;
        // The entry to correct is found from words in the message: "name" leads to 0, "decimal" to
        // 3, anything else to the width. The texts returned by the checks must keep these words.
        entry_ = why.find("name") != std::string::npos ? 0 : why.find("decimal") != std::string::npos ? 3 : 2;
        entry_ = std::min(entry_, LastEntry(table_[static_cast<size_t>(bad)]));
        // The page is turned before the complaint, so the bad field is visible while the message
        // waits for a key.
        if (cur_ / kPerPage != page_) DrawPage();
        Complain(why);
        continue;
      }
      // The form ends here even when saving fails; the error state is then shown by
      // StructureEditor.
      return Save();
    }
    Apply(m);
  }
}

// Asks for a file name on row 10; "" when the answer is empty.
std::string AskName() {
  for (;;) {
    std::string text(48, ' ');
    const SayGetSettings saved = GetSettings();
    GetSettings().allow_esc = true;
    GetSettings().exit_keys.clear();
    ReadGets();
    SayGet(10, 10, "Filename to create: ", &text, kGetString, 48, 0);
    Read();
    const bool esc = ReadExitCode() == kReadEscape || ReadExitCode() == kReadQuit;
    CloseGetLevel();
    GetSettings() = saved;
    text = RTrim(text);
    const size_t start = text.find_first_not_of(' ');
    if (esc || start == std::string::npos) return "";
    text = text.substr(start);
    // A name with wildcards is not accepted, and the question comes again with an empty field.
    if (text.find_first_of("*?") == std::string::npos) return text;
  }
}

}  // namespace

void StructureEditor(std::string& name) {
  // The depth before the first window lets the end close every window opened since, not just this
  // one.
  const size_t depth = WindowDepth();
  const int rows = dd::DisplayRows();
  PushWindow(1, 1, platform::kCols, rows);
  dd::CursorKeeper cursor;
  {
    // The inner block brings the pointer back before any question is asked.
    PointerHidden hidden;
    FillCells(1, 1, platform::kCols, rows, ' ', kText);
    const std::string title = "dBASE File Creation Utility - Version 3.5";
    PutCells((platform::kCols - static_cast<int>(title.size())) / 2 + 1, kTitleRow, title, kBright);
    FillCells(19, kTitleRow + 1, 19 + 43, kTitleRow + 1, 196, kText);
  }
  std::string given = RTrim(name);
  // Cleared at once, so each way out without a written file returns "".
  name.clear();
  if (given.empty()) given = AskName();
  bool written = false;
  std::string file;
  if (!given.empty() && given.find_first_of("*?") == std::string::npos) {
    file = AddExtension(ExpandPath(given), "DBF");
    char mode = 'C';
    if (platform::dos::exists(file)) {
      StringMenu("[M]odify;[O]verwrite;[Q]uit HEADING=\"Database exists\" CENTERTEXT");
      const uint16_t choice = MenuResult().choice;
      // Only an explicit choice of modify or overwrite goes on; any other result quits and leaves
      // the file alone.
      mode = choice == 1 ? 'M' : choice == 2 ? 'O' : 'Q';
    }
    std::vector<StructField> table;
    if (mode == 'M' && !LoadStructure(file, &table)) {
      // The failure is reported right here, so the error is cleared to keep the check at the end
      // from showing it a second time.
      ClearError();
      MessageBox(Cp437FromUtf8(file) + " is not a dBASE III file.");
      mode = 'Q';
    }
    if (mode != 'Q') {
      Form form(file, mode, table);
      written = form.Run();
    }
  }
  if (ErrorNumber() != 0 && !Errors().halt) {
    // The error is kept across the message box and put back, so the caller still finds it after
    // the user has seen it.
    const ErrorState pending = Errors();
    MessageBox(Errors().context + "; CENTERTEXT");
    Errors() = pending;
  }
  cursor.Restore();
  while (WindowDepth() > depth) PopWindow();
  if (written) name = file;
}

}  // namespace zynex::db
