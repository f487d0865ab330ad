// BROWSE: the key loop and the operations behind the keys.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dosfs.h"
#include "platform/machine.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/browse/browse_internal.h"
#include "runtime/database/bulk.h"
#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/memo.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/progress.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/window.h"
#include "runtime/ground/units.h"

namespace zynex::db {

using namespace browse_detail;
namespace dd = dialog_detail;

namespace {

// Scan codes as they follow a 0 byte. The span from F1 to 0x71 also covers Home, the arrows and
// the other cursor keys, so Handle must match those before it passes the rest of the span to
// KeyProc.
enum : uint8_t {
  kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF4 = 0x3E, kScanF5 = 0x3F, kScanF6 = 0x40,
  kScanF7 = 0x41, kScanF8 = 0x42, kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
  kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanCtrlLeft = 0x73,
  kScanCtrlRight = 0x74, kScanLastProc = 0x71,
};
constexpr uint8_t kCtrlU = 0x15;

// Count of running browses. Level raises it and PopBrowse lowers it, so a BROWSE started from a
// key procedure gets the next higher number.
size_t g_depth = 0;
std::string g_search;

// A waiting key: the character, or 0 and the scan code of an extended key.
struct Key {
  uint8_t ch = 0, scan = 0;
};
Key NextKey() {
  Key k;
  // An extended key takes two reads. Leaving the second byte unread would make the next call take
  // the scan code for a character.
  k.ch = ReadKey();
  if (k.ch == 0) k.scan = ReadKey();
  return k;
}

// The browse's mouse zone: a left press anywhere on the screen, for the
// cell under the pointer. The caller's zones are parked meanwhile.
constexpr uint16_t kZoneClick = 1;
class ClickZone {
 public:
  ClickZone() {
    if (!MouseInstalled()) return;
    // PushMouse gives no result here, so a grown stack is the sign that it worked. The destructor
    // relies on this, since a pop without a push would remove the caller's own zones.
    const size_t depth = Mouse().stack.size();
    PushMouse();
    pushed_ = Mouse().stack.size() > depth;
    if (!pushed_) return;  // no room to park the caller's zones: keys only
    AddMouseZone(1, 1, platform::kCols, dd::DisplayRows(), 0, kZoneClick, kMouseLeftPressed);
    ActivateZones();
  }
  ~ClickZone() {
    if (!pushed_) return;
    DeactivateZones();
    PopMouse();
  }
  // A copy would pop the mouse stack a second time.
  ClickZone(const ClickZone&) = delete;
  ClickZone& operator=(const ClickZone&) = delete;

 private:
  bool pushed_ = false;
};

// The next key, or a click (mouse set, with its cell).
struct Input {
  Key key;
  bool click = false;
  int col = 0, row = 0;
};
Input NextInput() {
  const KeyMouseEvent ev = WaitForKeyOrMouse();
  Input in;
  if (ev.is_mouse()) {
    // Any other mouse event leaves click false and the key all zero. Handle ignores such a key, so
    // the loop just draws again.
    in.click = ev.code == kZoneClick;
    in.col = ev.col();
    in.row = ev.row();
    return in;
  }
  in.key.ch = ev.ch();
  in.key.scan = ev.ch() == 0 ? ev.scan() : 0;
  return in;
}

std::string FileLabel(const std::string& path) {
  // Both separators count, so C:\DATA\CUST.DBF gives CUST.DBF. A path without one is used whole.
  const size_t slash = path.find_last_of("/\\");
  return Cp437FromUtf8(slash == std::string::npos ? path : path.substr(slash + 1));
}

// Data entry on a level of its own, with the browse's settings; restores
// the application's settings afterwards. True when the user accepted.
bool RunGets(const std::function<void()>& define, bool* changed = nullptr) {
  // This must be a copy: the reference below changes the live settings, and the copy is what puts
  // them back at the end.
  const SayGetSettings saved = GetSettings();
  SayGetSettings& s = GetSettings();
  s.allow_esc = true;
  s.confirm = false;
  s.exit_keys.clear();
  s.start_field = 0;
  s.left_delim.clear();
  s.right_delim.clear();
  s.date_format = Settings().date_format;
  s.four_digit_years = Settings().four_digit_years;
  ReadGets();
  define();
  Read();
  // The exit code and the changed flag are fetched before the level they describe is closed.
  const uint8_t exit = ReadExitCode();
  if (changed) *changed = FieldChanged();
  CloseGetLevel();
  GetSettings() = saved;
  return exit != kReadEscape && exit != kReadQuit;
}

// Carries out keys and clicks by changing the View it refers to; BROWSE draws the result on its
// next turn. The operations that return bool give false when there is nothing left to show, which
// ends the loop. The View must outlive this object.
class Browser {
 public:
  explicit Browser(View& v) : v_(v) {}

  // False when the browse ends.
  bool Handle(const Key& k);
  // A click on a table row makes its record current, on a column (in the
  // table or its heading) that field.
  void Click(int col, int row);
  void ShowError();
  // The first error of the whole browse. ShowError clears the library's error state after each
  // message, so BROWSE needs this copy to report the error to its caller.
  int first_error = 0;
  std::string first_context;

 private:
  // A layout without a prompt row has 0 here. Prompts then cover the first table row until the
  // next Draw.
  int PromptRow() const { return v_.lay.prompt_row ? v_.lay.prompt_row : v_.lay.first_row; }
  void ClearPrompt() {
    FillCells(1, PromptRow(), platform::kCols, PromptRow(), ' ', kNormalAttr);
  }
  void Say(const std::string& text) {
    ClearPrompt();
    PutCells(1, PromptRow(), text, kNormalAttr);
    platform::machine().refresh();
  }
  void WaitKey(const std::string& text) {
    Say(text);
    NextKey();
    ClearPrompt();
  }
  void Refused(const std::string& what) {
    // With NOPROMPT the refusal is silent and waits for no key.
    if (!v_.opt.no_prompt) WaitKey(what + " not permitted. Press any key...");
  }
  bool AskYesNo(const std::string& question) {
    bool yes = false;
    ClearPrompt();
    const bool ok = RunGets([&] { SayGet(1, PromptRow(), question, &yes, kGetBoolean, 1, 0); });
    ClearPrompt();
    return ok && yes;
  }
  int Rows() const { return v_.lay.rows(); }
  // Changes the view, not the work area. The row is clamped: with 20 rows, Down on row 19 asks for
  // row 20 and gets 19, so the table scrolls under the bar instead.
  void Move(int32_t rec, int row) {
    v_.cur = rec;
    v_.cur_row = std::clamp(row, 0, Rows() - 1);
  }
  // The first column that F2 may edit (the frozen one, else the first).
  int EditableColumn() const {
    for (size_t i = 0; i < v_.cols.size(); ++i)
      if (v_.opt.freeze.empty() || v_.cols[i].name == v_.opt.freeze) return static_cast<int>(i);
    return 0;
  }

  void Edit();
  void EditCell();
  void ShowMemo(const Column& c);
  void AppendRecord();
  bool PackFile();
  bool DeleteOrRecall();
  void GoTo();
  void ChangeCommand();
  void SearchText();
  bool KeyProc(uint8_t scan);

  View& v_;
};

void Browser::ShowError() {
  if (ErrorNumber() == 0) return;
  if (first_error == 0) {
    first_error = ErrorNumber();
    first_context = Errors().context;
  }
  // Copied first, because ClearError comes before the text is shown.
  const std::string text = Errors().context;
  ClearError();
  // The suffix is 17 characters. With 80 columns the message is cut to 62, so the line ends at
  // column 79 at most.
  WaitKey(text.substr(0, platform::kCols - 18) + " Press any key...");
}

void Browser::Edit() {
  const Column& c = v_.cols[static_cast<size_t>(v_.cur_col)];
  // This test comes before the memo branch, so a refused field does not open its memo for reading
  // either.
  if (!v_.may_modify() || (!v_.opt.freeze.empty() && c.name != v_.opt.freeze)) {
    Refused("Editing this field");
    return;
  }
  if (c.type == 'M') {
    ShowMemo(c);
    return;
  }
  EditCell();
}

void Browser::EditCell() {
  const Column& c = v_.cols[static_cast<size_t>(v_.cur_col)];
  // The input field is laid over the cell, so the cell has to be on screen first. After an append,
  // neither the new record nor its column has been drawn yet.
  v_.RevealCurrent();
  v_.Draw();
  int col = 1;
  for (const View::Placed& p : v_.Placement())
    if (p.index == v_.cur_col) col = p.col;
  // Taken after Draw, which settles where the current record sits. With first_row 3 and cur_row 4
  // the field goes on screen row 7.
  const int row = v_.lay.first_row + v_.cur_row;
  const int f = c.field;
  // Drawing reads other records, so the area is put back on the one to edit before its fields are
  // fetched.
  GO(v_.cur);
  // These live outside the lambda because SayGet gets their addresses and Read fills them after
  // the lambda has returned.
  std::string text;
  double real = 0;
  int32_t whole = 0;
  bool flag = false;
  bool changed = false;
  const char type = FieldType(f);
  const int dec = FieldDec(f);
  const bool accepted = RunGets(
      [&] {
        switch (type) {
          case 'C':
            text = GetFieldStr(f);
            SayGet(col, row, "", &text, kGetString, FieldLen(f), 0);
            break;
          case 'D':
            text = GetFieldStr(f);
            SayGet(col, row, "", &text, kGetDate, FieldLen(f), 0);
            break;
          case 'L':
            flag = GetFieldBool(f);
            SayGet(col, row, "", &flag, kGetBoolean, 1, 0);
            break;
          default:
            // Other types are edited as numbers: with decimals as a real, without as a long
            // integer. The write-back below must choose by the same test, or it would store the
            // variable that was not edited.
            if (dec > 0) {
              real = GetFieldReal(f);
              SayGet(col, row, "", &real, kGetReal, FieldLen(f), dec);
            } else {
              whole = GetFieldLong(f);
              SayGet(col, row, "", &whole, kGetLongInt, FieldLen(f), 0);
            }
        }
      },
      &changed);
  // Leaving with Esc or without a change writes nothing to the record.
  if (!accepted || !changed) return;
  switch (type) {
    case 'C': case 'D': PutFieldStr(f, text); break;
    case 'L': PutFieldBool(f, flag); break;
    default:
      if (dec > 0) PutFieldReal(f, real);
      else PutFieldLong(f, whole);
  }
  Replace();
  ShowError();
}

void Browser::ShowMemo(const Column& c) {
  GO(v_.cur);
  // The field itself holds a number, by which ReadMemo finds the text.
  std::vector<std::string> lines = ReadMemo(GetFieldLong(c.field));
  if (ErrorNumber() != 0) {
    ShowError();
    return;
  }
  // An empty memo becomes one blank line, so the list has an item to show.
  if (lines.empty()) lines.emplace_back();
  const PickState saved = Picks();
  // On a 25-line display with first_row 3 this is max(5, 23) = 23, and the window's top row is
  // min(3, 21) = 3.
  const int bottom = std::max(v_.lay.first_row + 2, dd::DisplayRows() - 2);
  SetPickWindow(" " + c.name + " (read only) ", 1, 2, std::min(3, bottom - 2), 79, bottom);
  SetPickLetterSearch(false);
  PickList([&](int n) { return lines[static_cast<size_t>(n - 1)]; }, static_cast<int>(lines.size()));
  Picks() = saved;
  // What the list leaves in the error state is dropped, or Handle would show it as an error of the
  // browse.
  ClearError();
}

void Browser::AppendRecord() {
  if (!v_.may_modify() || v_.opt.no_append) {
    Refused("Appending Records");
    return;
  }
  if (!v_.opt.no_prompt && !AskYesNo("Proceed to append record? ")) return;
  // Empties the record buffer first, so that the new record does not start with the values of the
  // current one.
  ClearRecord();
  Append();
  if (ErrorNumber() != 0) {
    ShowError();
    return;
  }
  Move(RecNo(), Rows() - 1);
  v_.cur_col = EditableColumn();
  // Goes straight to the input. Esc there leaves the appended record in the file, since nothing
  // takes it back.
  EditCell();
}

bool Browser::PackFile() {
  if (!v_.may_modify() || v_.opt.no_pack) {
    Refused("Packing");
    return true;
  }
  if (!v_.opt.no_prompt && !AskYesNo("Confirm remove all records marked for deletion? (Pack) ")) return true;
  Say("Packing...");
  DbfSettings& s = Settings();
  // Both settings are switched off during the pack, because the browse asks its own question and
  // shows its own progress. They are put back afterwards.
  const bool confirm = s.confirm_pack, progress = s.show_progress;
  s.confirm_pack = s.show_progress = false;
  {
    // A long pack shows its progress on the prompt line.
    ProgressMeter meter([this](const std::string& line) { if (!line.empty()) Say("Packing... " + line); },
                        [] { return platform::kCols - 14; });
    // The callback holds a reference to meter, so the previous one must be back in place before
    // this block ends. A total of 0 is passed on as -1 instead of being divided by.
    auto previous = std::exchange(Bulk().progress, [&meter](int64_t done, int64_t total) {
      meter.Step(done, total > 0 ? static_cast<double>(done) / static_cast<double>(total) : -1);
    });
    Pack();
    Bulk().progress = std::move(previous);
  }
  s.confirm_pack = confirm;
  s.show_progress = progress;
  ShowError();
  if (RecCount() == 0) return false;
  // Packing renumbers the records, so the old current number may now mean another record. The
  // browse starts again from the top, and ends if no record is visible there.
  GoTop();
  if (dEOF()) return false;
  Move(RecNo(), 0);
  return true;
}

bool Browser::DeleteOrRecall() {
  // Deleted() looks at the area's current record, so the move comes first. The state is read
  // before the permission test because the refusal names the operation.
  GO(v_.cur);
  const bool deleted = Deleted();
  if (!v_.may_modify() || v_.opt.no_delete) {
    Refused(deleted ? "Recalling Records" : "Deleting Records");
    return true;
  }
  if (deleted) RecallRec();
  else DeleteRec();
  ShowError();
  if (!deleted && Settings().skip_deleted) {
    // The record drops out of view: the next visible one becomes current.
    SKIP(1);
    // No visible record follows, so the last visible one is taken. If that fails too, nothing is
    // left to show and the browse ends.
    if (dEOF()) {
      GoBottom();
      if (dEOF()) return false;
    }
    v_.cur = RecNo();
  }
  return true;
}

void Browser::GoTo() {
  // The current number is offered as the default, so accepting it unchanged stays on the same
  // record.
  int32_t n = v_.cur;
  ClearPrompt();
  const bool ok = RunGets([&] {
    SayGet(1, PromptRow(), "Go to record ", &n, kGetLongInt, 10, 0);
    Range("1", std::to_string(RecCount()));
  });
  ClearPrompt();
  if (!ok || n < 1 || n > RecCount()) return;
  GO(n);
  if (ErrorNumber() != 0) {
    ShowError();
    GO(v_.cur);
    return;
  }
  bool on_screen = false;
  // A record already on screen keeps its row and the table does not scroll: with 41 to 60 shown,
  // record 45 gets row 4. Any other record goes to the top row.
  for (size_t i = 0; i < v_.shown.size(); ++i)
    if (v_.shown[i] == n) {
      Move(n, static_cast<int>(i));
      on_screen = true;
    }
  if (!on_screen) Move(n, 0);
}

void Browser::ChangeCommand() {
  if (!v_.opt.command) {
    Refused("Altering BROWSE Command");
    return;
  }
  // On 25 lines the box takes rows 9 to 14, with the title on the first and a rule on the last.
  const int top = std::max(1, dd::DisplayRows() / 2 - 3);
  PushWindow(1, top, platform::kCols, top + 5);
  FillCells(1, top, platform::kCols, top + 5, ' ', kNormalAttr);
  FillCells(1, top, platform::kCols, top, ' ', kLineAttr);
  const std::string title = "Browse Command";
  PutCells((platform::kCols - static_cast<int>(title.size())) / 2 + 1, top, title, kLineAttr);
  FillCells(1, top + 5, platform::kCols, top + 5, 196, kNormalAttr);
  std::string text = v_.command;
  // The input field has a fixed width of 255, so the text is padded or cut to that and trimmed
  // again afterwards.
  text.resize(255, ' ');
  const bool ok = RunGets([&] { SayGet(1, top + 1, "", &text, kGetString, 255, 0); });
  PopWindow();
  if (!ok) return;
  const std::string command = RTrim(text);
  // Parsed and built apart from the running view, so a wrong field name leaves the old command and
  // columns in force.
  View next;
  next.opt = ParseBrowseCommand(command);
  {
    QuietErrors quiet;
    if (!BuildColumns(next.opt, &next.cols)) {
      ShowError();
      return;
    }
  }
  v_.command = command;
  // The new options replace the old ones completely: a command text without the word COMMAND turns
  // F7 off for the rest of this browse.
  v_.opt = next.opt;
  v_.cols = std::move(next.cols);
  v_.lay = LayoutFor(v_.opt, dd::DisplayRows());
  const int n = static_cast<int>(v_.cols.size());
  // A LOCK outside the column count means no lock: LOCK 5 with 3 columns gives 0. FIRSTFIELD is
  // not applied here, so the first column becomes current.
  v_.lock = (v_.opt.lock < 0 || v_.opt.lock > n) ? 0 : v_.opt.lock;
  v_.first_scroll = v_.lock;
  v_.cur_col = 0;
  // The new layout may have fewer table rows than the old one.
  v_.cur_row = std::min(v_.cur_row, Rows() - 1);
  v_.RevealCurrent();
}

void Browser::SearchText() {
  const int width = std::min(60, platform::kCols - 13);
  std::string text = g_search;
  text.resize(static_cast<size_t>(width), ' ');
  ClearPrompt();
  const bool ok = RunGets([&] { SayGet(1, PromptRow(), "Search for: ", &text, kGetString, width, 0); });
  ClearPrompt();
  text = RTrim(text);
  if (!ok || text.empty()) return;
  g_search = text;
  Say("Searching for " + text + "...");
  const int32_t before = v_.cur;
  GO(v_.cur);
  int found_col = -1;
  // Search looks through the record's fields, not just the columns on view. A hit in a field that
  // has no column is passed over by searching on.
  for (;;) {
    int field = 0;
    if (!Search(text, false, field) || field == 0) break;
    for (size_t i = 0; i < v_.cols.size() && found_col < 0; ++i)
      if (v_.cols[i].field == field) found_col = static_cast<int>(i);
    if (found_col >= 0) break;
  }
  if (found_col < 0) {
    // Code 27 means that the user broke off the search with Esc. It is read before the error state
    // is cleared, and then no "NOT found" notice appears.
    const bool escaped = Bulk().esc_flag == 27;
    ClearError();
    GO(before);
    if (!escaped) WaitKey(text + " NOT found. Press any key...");
    else ClearPrompt();
    return;
  }
  const int32_t rec = RecNo();
  // A hit outside the rows on screen is placed in the middle, row 10 of 20. One already shown
  // keeps its row.
  int row = Rows() / 2;
  for (size_t i = 0; i < v_.shown.size(); ++i)
    if (v_.shown[i] == rec) row = static_cast<int>(i);
  Move(rec, row);
  v_.cur_col = found_col;
  v_.RevealCurrent();
  ClearPrompt();
}

bool Browser::KeyProc(uint8_t scan) {
  const GetProc& proc = SayGetEngine().key_procs[scan];
  if (!proc) return true;
  // The procedure may select another area, close the file or remove records. So the area is
  // selected again, an empty or closed one ends the browse, and the record number is brought back
  // into range.
  const int area = SelectedArea();
  // Run from a copy, since the procedure may replace its own entry in the table while it is
  // running.
  GetProc copy = proc;
  copy();
  Select(area);
  if (!Selected() || RecCount() == 0) return false;
  v_.cur = std::clamp<int32_t>(v_.cur, 1, RecCount());
  return true;
}

void Browser::Click(int col, int row) {
  // A column at 10 with width 5 takes the cells 10 to 14. A click on the separator after it leaves
  // the current column as it was.
  for (const View::Placed& p : v_.Placement())
    if (col >= p.col && col < p.col + p.width) v_.cur_col = p.index;
  const int r = row - v_.lay.first_row;
  // The bound is the number of rows drawn, so a click below the last record of a short file moves
  // nothing.
  if (row != v_.lay.head_row && r >= 0 && r < static_cast<int>(v_.shown.size())) Move(v_.shown[static_cast<size_t>(r)], r);
  v_.RevealCurrent();
}

bool Browser::Handle(const Key& k) {
  const int n = static_cast<int>(v_.cols.size());
  if (k.ch == 13 || k.ch == 27) return false;
  if (k.ch == kCtrlU) return DeleteOrRecall();
  if (k.ch != 0) return true;
  switch (k.scan) {
    case kScanDown:
      // Drawing and searching move the area's record pointer, so relative moves start by going
      // back to the view's current record.
      GO(v_.cur);
      SKIP(1);
      // At the end of the file the view keeps its record, and the next turn draws from that, not
      // from the area's position.
      if (!dEOF()) Move(RecNo(), v_.cur_row + 1);
      break;
    case kScanUp:
      GO(v_.cur);
      SKIP(-1);
      if (!dBOF()) Move(RecNo(), v_.cur_row - 1);
      break;
    case kScanPgDn:
      GO(v_.cur);
      SKIP(Rows());
      if (dEOF()) GoBottom();
      Move(RecNo(), v_.cur_row);
      break;
    case kScanPgUp:
      GO(v_.cur);
      SKIP(-Rows());
      if (dBOF()) {
        // With less than a page above, the first record goes to the top row; otherwise the bar
        // stays on its row.
        GoTop();
        Move(RecNo(), 0);
      } else {
        Move(RecNo(), v_.cur_row);
      }
      break;
    case kScanHome:
      GoTop();
      Move(RecNo(), 0);
      break;
    case kScanEnd:
      GoBottom();
      Move(RecNo(), Rows() - 1);
      break;
    case kScanLeft:
      if (v_.cur_col > 0) --v_.cur_col;
      v_.RevealCurrent();
      break;
    case kScanRight:
      if (v_.cur_col < n - 1) ++v_.cur_col;
      v_.RevealCurrent();
      break;
    case kScanCtrlRight: {
      const std::vector<View::Placed> placed = v_.Placement();
      const int last = placed.empty() ? v_.lock : placed.back().index;
      // Pages right: if columns up to index 4 are on screen, column 5 becomes the first scrolled
      // one. With nothing further to the right, the last column becomes current.
      if (last + 1 < n && last >= v_.lock) {
        v_.first_scroll = last + 1;
        v_.cur_col = last + 1;
      } else {
        v_.cur_col = n - 1;
      }
      v_.RevealCurrent();
      break;
    }
    case kScanCtrlLeft: {
      if (v_.first_scroll > v_.lock) {
        // Pages left by counting back as many columns as fit beside the locked ones. With no lock,
        // first_scroll 4 and widths 20, 30, 30, 20, the sums are 21, 52 and 83; the last exceeds
        // 81, so column 2 comes first. The limit is one over the screen width because the final
        // column needs no separator.
        int used = 0;
        for (int i = 0; i < v_.lock; ++i) used += v_.cols[static_cast<size_t>(i)].width + 1;
        int s = v_.first_scroll;
        while (s > v_.lock && used + v_.cols[static_cast<size_t>(s - 1)].width + 1 <= platform::kCols + 1) {
          used += v_.cols[static_cast<size_t>(s - 1)].width + 1;
          --s;
        }
        // A column too wide for the space would stop the loop at once; this still moves one column
        // left.
        if (s == v_.first_scroll) --s;
        v_.first_scroll = s;
        v_.cur_col = s;
      } else {
        v_.cur_col = 0;
      }
      v_.RevealCurrent();
      break;
    }
    case kScanF2: Edit(); break;
    case kScanF3: AppendRecord(); break;
    case kScanF4: return PackFile();
    case kScanF5: GoTo(); break;
    case kScanF6: Refused("No Open Index. Finding records"); break;
    case kScanF7: ChangeCommand(); break;
    case kScanF8: SearchText(); break;
    default:
      // F1, F9, F10 and the shifted function keys arrive here, as the cases above have taken the
      // other codes in the span.
      if (k.scan >= kScanF1 && k.scan <= kScanLastProc) return KeyProc(k.scan);
  }
  if (ErrorNumber() != 0) ShowError();
  return true;
}

// Pops the browse level when the browse ends, however it ends.
struct Level {
  // Created after BROWSE's early returns, so a browse that shows nothing never counts as a level.
  size_t depth = ++g_depth;
  ~Level() { PopBrowse(depth); }
};

}  // namespace

size_t BrowseDepth() { return g_depth; }

void PopBrowse(size_t depth) {
  // Levels must end innermost first. A mismatch raises the error and leaves the count unchanged.
  if (depth != g_depth || g_depth == 0) {
    RaiseError(220, "Mis-matched PopBrowse");
    return;
  }
  --g_depth;
}

const std::string& BrowseSearchText() { return g_search; }

void ResetBrowse() {
  g_depth = 0;
  g_search.clear();
}

void BROWSE(std::string_view command) {
  WorkArea* wa = Selected();
  if (!wa) return;
  if (FieldCount() == 0) {
    if (wa->is_virtual)
      RaiseError(1100, "No structure or Data Definition for VFile: " + DbfName() + " [BROWSE]");
    else
      RaiseError(220, "Data definition missing (L522) [BROWSE]");
    return;
  }
  // Records appended since the file was opened are shown too.
  if (!RefreshRecCount()) return;
  if (RecCount() == 0 || dEOF()) return;

  View v;
  v.command = std::string(command);
  v.opt = ParseBrowseCommand(command);
  if (!BuildColumns(v.opt, &v.cols)) return;
  const int n = static_cast<int>(v.cols.size());
  v.lock = (v.opt.lock < 0 || v.opt.lock > n) ? 0 : v.opt.lock;
  v.first_scroll = v.lock;
  if (!v.opt.first_field.empty()) {
    const int f = FieldNo(v.opt.first_field);
    // The search starts after the locked columns, so a FIRSTFIELD inside the lock, or one that is
    // no column, leaves the first column current.
    for (int i = v.lock; i < n && f; ++i)
      if (v.cols[static_cast<size_t>(i)].field == f) {
        v.cur_col = i;
        break;
      }
  }
  v.read_only = ReadOnlyDbf();
  v.file_label = FileLabel(DbfName());
  v.cur = RecNo();
  v.RevealCurrent();

  Level level;
  const int area = SelectedArea();
  const int rows = dd::DisplayRows();
  v.lay = LayoutFor(v.opt, rows);
  PushWindow(1, 1, platform::kCols, rows);
  dd::CursorKeeper cursor;
  // Lets Esc break off long operations such as the F8 search. The caller's value is put back after
  // the loop.
  const bool esc_abort = Settings().esc_abort;
  Settings().esc_abort = true;

  Browser b(v);
  if (v.read_only && !v.opt.no_prompt) v.notice = "Read-only file: changes are not permitted.";
  {
    // The inner block ends the zone, and so restores the caller's mouse zones, before the window
    // is removed.
    const ClickZone zone;
    for (;;) {
      // The last key may have run a procedure or a pack, so the area, its record count and the
      // current number are checked again before each drawing.
      Select(area);
      if (RecCount() == 0) break;
      v.cur = std::clamp<int32_t>(v.cur, 1, RecCount());
      v.Draw();
      const Input in = NextInput();
      // Cleared after the first input, so the notice is seen for one drawing.
      v.notice.clear();
      if (in.click) {
        b.Click(in.col, in.row);
        continue;
      }
      if (!b.Handle(in.key)) break;
    }
  }
  Settings().esc_abort = esc_abort;
  cursor.Restore();
  PopWindow();
  Select(area);
  if (RecCount() > 0) GO(v.cur);
  if (b.first_error != 0) {
    // Set directly, not through RaiseError: the user has already seen the message, and the caller
    // just needs to find the first error in the state.
    Errors().number = static_cast<int16_t>(b.first_error);
    Errors().context = b.first_context;
  }
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetBrowse(UnitFloor::kDatabase, 60, ResetBrowse);

}  // namespace zynex::db
