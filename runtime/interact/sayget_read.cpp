// The READ: edits every GET of the current level with WordStar-style keys,
// checks each field as it is left, stores it, and ends with an exit code.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "runtime/ground/country.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/sayget_internal.h"

namespace zynex {

namespace sayget {

// The level number is noted before ReadGets, so the loop after the call can close every level
// above it, even ones the procedure opened and left. The text goes in and out through
// vars.edit_text. The end_read and skip flags start false and stay set afterwards for the caller
// to read.
void RunProcedure(const GetProc& proc, int get_number, uint8_t type, std::string& text) {
  SayGetState& st = SayGetEngine();
  const int level = st.level;
  ReadGets();
  st.vars.current_get = get_number;
  st.vars.type = type;
  st.vars.edit_text = text;
  st.vars.end_read = false;
  st.vars.skip = false;
  {
    // The inner block ends this scope before the levels are closed and the text is taken back.
    ZoneScope parked;
    if (proc) proc();
  }
  while (st.level > level) CloseGetLevel();
  text = st.vars.edit_text;
}

}  // namespace sayget

namespace {

using picture::FieldEdit;

// Zone codes of the fields: base + GET number.
constexpr uint16_t kZoneBase = 0x4000;

// Control codes of the editing keys.
enum : uint8_t {
  // Each code is the letter's place in the alphabet, so Ctrl-W, the 23rd letter, is 0x17.
  // Backspace, Tab and Enter are therefore the same keys as Ctrl-H, Ctrl-I and Ctrl-M.
  kCtrlA = 0x01, kCtrlC = 0x03, kCtrlD = 0x04, kCtrlE = 0x05, kCtrlF = 0x06, kCtrlG = 0x07,
  kBackspace = 0x08, kTab = 0x09, kCtrlJ = 0x0A, kCtrlK = 0x0B, kCtrlL = 0x0C, kEnter = 0x0D,
  kCtrlN = 0x0E, kCtrlO = 0x0F, kCtrlP = 0x10, kCtrlQ = 0x11, kCtrlR = 0x12, kCtrlS = 0x13,
  kCtrlT = 0x14, kCtrlU = 0x15, kCtrlV = 0x16, kCtrlW = 0x17, kCtrlX = 0x18, kCtrlY = 0x19,
  kEsc = 0x1B,
};

// A key as the editor sees it.
struct EditKey {
  // Ignored is the default, so an empty EditKey stands for a key without effect.
  enum Kind { Ignored, Control, Function, Char } kind = Ignored;
  uint8_t code = 0;  // control code, scan code (Function) or character
};

// Cursor keys become the control codes of their WordStar equivalents, so OnControlKey needs one
// case for both. The scan code counts only when the character is 0.
EditKey MapKey(uint8_t ch, uint8_t scan) {
  if (ch != 0) {
    // Must come before the test for control characters, which would pass Tab on as its own code
    // instead of as a move to the next field.
    if (ch == kTab) return {EditKey::Control, kCtrlX};
    if (ch < 0x20) return {EditKey::Control, ch};
    return {EditKey::Char, ch};
  }
  switch (scan) {
    case kScanUp: case kScanShiftTab: return {EditKey::Control, kCtrlE};  // Up, Shift-Tab
    case kScanDown: return {EditKey::Control, kCtrlX};             // Down
    case kScanLeft: return {EditKey::Control, kCtrlS};             // Left
    case kScanRight: return {EditKey::Control, kCtrlD};             // Right
    case kScanIns: return {EditKey::Control, kCtrlV};             // Ins
    case kScanDel: return {EditKey::Control, kCtrlG};             // Del
    case kScanHome: return {EditKey::Control, kCtrlK};             // Home
    case kScanEnd: return {EditKey::Control, kCtrlO};             // End
    case kScanPgUp: return {EditKey::Control, kCtrlP};             // PgUp
    case kScanPgDn: return {EditKey::Control, kCtrlN};             // PgDn
    case kScanCtrlEnd: return {EditKey::Control, kCtrlW};             // Ctrl-End
    case kScanCtrlHome: return {EditKey::Control, kCtrlL};             // Ctrl-Home
    default:
      // The scan code itself is kept because OnFunctionKey uses it as the index into key_procs.
      if (scan >= kScanF1 && scan <= kScanAltF10) return {EditKey::Function, scan};
      return {};
  }
}

// Last key of a READ ended by `code`.
uint8_t LastKeyOf(const EditKey& k) {
  // Three control codes are reported under their own last-key constants; any other key is reported
  // as its plain code.
  if (k.kind == EditKey::Control) {
    switch (k.code) {
      case kCtrlW: return kLastKeyEnd;
      case kCtrlN: return kLastKeyPgDn;
      case kCtrlP: return kLastKeyPgUp;
      default: break;
    }
  }
  return k.code;
}

// Runs one READ over one level. Run loops over GET numbers and calls Edit, which stays in a field
// until a handler puts a GET number, or 0 for the end, into Step::next. Moves that store the field
// pass through LeaveTo and TryLeave and may be refused. Ctrl-Q and Esc call End directly, so the
// text in the field is dropped.
class Reader {
 public:
  Reader(SayGetState& st, GetLevel& lvl) : st_(st), s_(st.settings), lvl_(lvl) {}
  void Run();

 private:
  // Where a move leads: a GET, or (get 0) the end of the READ with `code`.
  struct Target {
    int get = 0;
    uint8_t code = kReadDone;
  };
  int count() const { return static_cast<int>(lvl_.gets.size()); }
  // GET numbers start at 1 while the vector starts at 0. There is no bounds check, so callers must
  // pass 1 to count().
  GetRecord& get(int n) { return lvl_.gets[static_cast<size_t>(n - 1)]; }

  // Edits GET n; returns the next GET, or 0 when the READ ends.
  int Edit(int n, std::optional<std::string> text);

  // The GET being edited.
  struct Editing {
    int n;
    GetRecord& g;
    FieldEdit& f;
    size_t len;
    bool memo;
    bool choice;
    // Stays true until a typed character is accepted; moving the cursor or a refused key does not
    // clear it.
    bool first_key = true;
  };
  // What an event leads to: the next GET (or 0 at the end of the READ), or
  // staying in the field, redrawn or not.
  struct Step {
    std::optional<int> next;
    bool redraw = false;
  };
  Step OnMouse(Editing& e, const KeyMouseEvent& ev);
  // nullopt when `raw` is not one of the keys set to end the READ.
  std::optional<Step> OnExitKey(Editing& e, const EditKey& key, uint8_t raw);
  Step OnEditKey(Editing& e, const EditKey& key);
  Step OnFunctionKey(Editing& e, uint8_t code) { return RunKeyProc(e, st_.key_procs[code], code); }
  // Runs a key procedure on the field; `last` is the last key if it ends the READ.
  Step RunKeyProc(Editing& e, const GetProc& proc, uint8_t last);
  Step OnControlKey(Editing& e, uint8_t code);
  // Types `c`, moving on when the cursor runs past the end of the field.
  Step TypeStep(Editing& e, uint8_t c);
  void EditMemo(Editing& e);
  std::optional<int> Go(Editing& e, bool forward, uint8_t last) {
    return LeaveTo(e.n, e.f, forward ? ForwardOf(e.n) : BackwardOf(e.n), last);
  }
  // Unlike End, this checks and stores the field first, so it gives nullopt when the field
  // refuses.
  std::optional<int> EndRead(Editing& e, uint8_t code, uint8_t last) {
    return LeaveTo(e.n, e.f, Target{0, code}, last);
  }
  // Returns 0 so that the result can be used directly as the next GET number, which stops the loop
  // in Run.
  int End(uint8_t code, uint8_t last_key) {
    exit_code_ = code;
    last_key_ = last_key;
    return 0;
  }
  Target ForwardOf(int n);
  // Going back ignores next_field and takes the GET before this one by number.
  Target BackwardOf(int n) { return n <= 1 ? Target{0, kReadBackward} : Target{n - 1}; }
  // Leaves GET n (checks and store) for `t`; nullopt while the field refuses.
  std::optional<int> LeaveTo(int n, picture::FieldEdit& f, Target t, uint8_t last_key);

  // StoredEnd means the field was stored and its after procedure also asked for the end of the
  // READ.
  enum class Leave { Refused, Stored, StoredEnd };
  Leave TryLeave(int n, FieldEdit& f);

  void Redraw(const GetRecord& g, const FieldEdit& f) { sayget::DrawGet(g, f.text(), false); }
  void Cursor(const GetRecord& g, const FieldEdit& f) {
    sayget::PlaceCursor(g.field_col + static_cast<int>(f.cursor()), g.row);
  }
  // Takes a procedure's edit text back into the field.
  void TakeText(const GetRecord& g, FieldEdit& f, const std::string& text);
  void RangeMessage(const GetRecord& g);
  // Types `c`; true when the cursor ran past the end of the field.
  bool Type(GetRecord& g, FieldEdit& f, uint8_t c, bool& first_key);
  void SetShape() {
    if (!platform::has_machine()) return;
    platform::machine().display.cursor_shape = s_.insert ? st_.insert_shape : st_.overwrite_shape;
  }
  void AddZones();

  SayGetState& st_;
  SayGetSettings& s_;
  GetLevel& lvl_;
  uint8_t exit_code_ = kReadDone;
  uint8_t last_key_ = 0;
  uint8_t move_key_ = 0;  // key of the last move between GETs
  std::optional<size_t> click_pos_;  // field position a click chose in the next GET
  // Set by the keys that edit text, not by comparing the text with the variable, so typing the
  // same value again also counts as a change.
  bool changed_ = false;
};

// A field may run on over several screen rows, so it gets one zone for each row it touches, all
// with the same code.
void Reader::AddZones() {
  for (int n = 1; n <= count(); ++n) {
    const GetRecord& g = get(n);
    int p = g.field_col;
    while (p <= g.end_col) {
      // Columns count on past the end of the row. If kCols is 80, a field from column 75 to 90
      // gives one zone for columns 75 to 80 and another for columns 1 to 10 of the next row.
      const int line_end = std::min(g.end_col, ((p - 1) / platform::kCols + 1) * platform::kCols);
      const int row = g.row + (p - 1) / platform::kCols;
      // A piece below the last possible row gets no zone, but the loop still has to advance past
      // it.
      if (row <= platform::kMaxRows)
        AddMouseZone((p - 1) % platform::kCols + 1, row, (line_end - 1) % platform::kCols + 1, row,
                     static_cast<uint8_t>(n), static_cast<uint16_t>(kZoneBase + n), kMouseLeftReleased);
      p = line_end + 1;
    }
  }
  ActivateZones();
}

void Reader::Run() {
  // Procedures may start a READ of their own on a higher level. Putting the variables back at the
  // end gives the outer READ its current GET and edit text again.
  const GetProcVars saved_vars = st_.vars;
  // While this is set, Read refuses to start on the level again and StoreEditText can find it.
  lvl_.reading = true;
  for (GetRecord& g : lvl_.gets) sayget::DrawGet(g, sayget::FieldTextFromVar(g, s_), false);
  // PushMouse may leave the stack as it was, so the depth is compared and the pop at the end
  // happens only if an entry was really added.
  const size_t mouse_depth = Mouse().stack.size();
  PushMouse();
  const bool pushed = Mouse().stack.size() > mouse_depth;
  AddZones();

  // A start field outside 1 to count() falls back to the first GET. The setting is cleared right
  // away so that it applies to one READ only.
  int n = s_.start_field >= 1 && s_.start_field <= count() ? s_.start_field : 1;
  s_.start_field = 0;
  uint16_t old_shape = 0;
  if (platform::has_machine()) old_shape = platform::machine().display.cursor_shape;
  SetShape();

  int prev = 0;
  while (n != 0) {
    GetRecord& g = get(n);
    // prev starts at 0, so the first GET counts as reached going forward. The direction decides
    // which way a skipped GET is passed: coming from GET 5 to a skipped GET 4 leads on to GET 3.
    const bool forward = prev < n;
    std::optional<std::string> text;
    if (g.before) {
      std::string t = sayget::FieldTextFromVar(g, s_);
      sayget::RunProcedure(g.before, n, g.type, t);
      // The answer is kept in the record, so each arrival at the GET decides anew whether it is
      // skipped.
      g.skip = st_.vars.skip;
      // The READ ends before the field is edited, so nothing is stored for this GET. The key
      // reported is the one that led here.
      if (st_.vars.end_read) {
        End(kReadForward, move_key_);
        break;
      }
      // An empty edit text leaves `text` unset, and Edit then loads the field from the variable.
      if (!t.empty()) text = picture::ApplyLiterals(t, sayget::FieldTemplate(g), static_cast<size_t>(g.length()));
    }
    // Set before the skip test, so a run of skipped GETs keeps its direction.
    prev = n;
    if (g.skip) {
      // Skipping steps to the neighbouring number and does not look at next_field.
      n = forward ? n + 1 : n - 1;
      if (n < 1) n = End(kReadBackward, move_key_);
      else if (n > count()) n = End(kReadDone, move_key_);
      continue;
    }
    n = Edit(n, std::move(text));
  }

  if (pushed) {
    DeactivateZones();
    PopMouse();
  }
  if (s_.redraw_as_say)
    for (GetRecord& g : lvl_.gets) sayget::DrawGet(g, sayget::FieldTextFromVar(g, s_), true);
  if (platform::has_machine()) platform::machine().display.cursor_shape = old_shape;
  lvl_.reading = false;
  // The GETs are released only after the last redraw, which still needs their records.
  sayget::ReleaseGets(lvl_);
  st_.text_attr = s_.say_attr;
  st_.vars = saved_vars;
  st_.result.exit_code = exit_code_;
  st_.result.last_key = last_key_;
  st_.result.changed = changed_;
}

// An empty text from a procedure means that the field is loaded again from its variable, which the
// procedure may have changed. Other text is fitted to the template and the field length.
void Reader::TakeText(const GetRecord& g, FieldEdit& f, const std::string& text) {
  const size_t len = static_cast<size_t>(g.length());
  if (text.empty()) f.set_text(sayget::FieldTextFromVar(g, s_));
  else f.set_text(picture::ApplyLiterals(text, f.tmpl(), len));
}

void Reader::RangeMessage(const GetRecord& g) {
  if (!platform::has_machine()) return;
  auto& d = platform::machine().display;
  int row = s_.message_row + (s_.relative_coordinates ? 1 : 0);
  // Keeps the message on a row that exists, and never below row 25.
  row = std::clamp(row, 1, std::min(25, d.rows));
  // Two bytes for each column, enough to hold the whole row that the message covers.
  uint8_t saved[platform::kCols * 2];
  std::copy_n(d.cell(0, row - 1), sizeof saved, saved);
  std::string msg = sayget::RangeMessage(g);
  // Pads or cuts the message to a full row, so nothing of the old row shows beside it.
  msg.resize(platform::kCols, ' ');
  sayget::PutText(1, row, msg, s_.say_attr);
  // An extended key arrives as 0 followed by its scan code, so a second read is needed. The loop
  // after it drops waiting keys, which would otherwise act on the field.
  if (ReadKey() == 0) ReadKey();
  while (KeyPressed()) ReadKey();
  std::copy_n(saved, sizeof saved, d.cell(0, row - 1));
}

// The order matters: required, form, range, after procedure, store. The procedure sees only text
// that passed the earlier checks, and the variable is written last, so a refusal from here does
// not touch it.
Reader::Leave Reader::TryLeave(int n, FieldEdit& f) {
  GetRecord& g = get(n);
  const std::string text = f.text();
  bool ok = true;
  if (g.required && !sayget::RequiredSatisfied(g, text)) ok = false;
  else if (g.type == kGetDate && !sayget::DateValid(text, s_.date_format, g.decimals == kFuzzyDate)) ok = false;
  else if (g.type == kGetTime && !sayget::TimeValid(text, g.hours)) ok = false;
  else if (!sayget::ValueParses(g, text, s_)) ok = false;
  if (!ok) {
    sayget::ErrorTone();
    f.home();
    return Leave::Refused;
  }
  // Kept apart from the checks above because only a range refusal can show a message.
  if (!sayget::InRange(g, text, s_)) {
    sayget::ErrorTone();
    f.home();
    if (s_.show_range_message) RangeMessage(g);
    return Leave::Refused;
  }
  bool end = false;
  if (g.after) {
    // Preset to true, so a procedure that does not touch the flag accepts the field.
    st_.vars.field_valid = true;
    std::string t = text;
    sayget::RunProcedure(g.after, n, g.type, t);
    // The text is taken back and drawn even if the procedure refuses, so the user sees what it
    // left in the field.
    TakeText(g, f, t);
    Redraw(g, f);
    if (!st_.vars.field_valid) {
      f.home();
      return Leave::Refused;
    }
    g.validated = true;
    end = st_.vars.end_read;
  }
  // Uses f.text() instead of `text`, because the after procedure may have replaced it.
  sayget::StoreFieldText(g, f.text(), s_);
  return end ? Leave::StoredEnd : Leave::Stored;
}

// next_field wins when it names another existing GET; otherwise the next number is taken. With 5
// GETs, a next_field of 9 on GET 2 leads to GET 3, and GET 5 without a usable next_field ends the
// READ.
Reader::Target Reader::ForwardOf(int n) {
  const GetRecord& g = get(n);
  const int t = g.next_field != n && g.next_field >= 1 && g.next_field <= count() ? g.next_field : n + 1;
  if (t > count()) return Target{0, kReadDone};
  return Target{t};
}

std::optional<int> Reader::LeaveTo(int n, picture::FieldEdit& f, Target t, uint8_t last_key) {
  switch (TryLeave(n, f)) {
    case Leave::Refused:
      sayget::DrawGet(get(n), f.text(), false);
      return std::nullopt;
    case Leave::StoredEnd:
      // An after procedure that ends the READ overrides the target, so the exit code is
      // kReadForward even for a move backward.
      return End(kReadForward, last_key);
    case Leave::Stored:
      break;
  }
  // Run reports this key if the READ ends before another field is edited, through a before
  // procedure or skipped GETs.
  move_key_ = last_key;
  if (t.get == 0) return End(t.code, last_key);
  return t.get;
}

// The tests that can refuse a key come before the text is touched, so a wrong first key beeps
// without wiping the old value. A false result means the field is not left, whether the key was
// accepted or not.
bool Reader::Type(GetRecord& g, FieldEdit& f, uint8_t c, bool& first_key) {
  auto refuse = [] {
    sayget::ErrorTone();
    return false;
  };
  if (s_.printable_only && (c < 0x20 || c > 0x7E)) return refuse();
  if (!f.has_editable()) return refuse();
  if (!sayget::TypeAccepts(g, c, s_)) return refuse();
  const bool clear = first_key && (g.function == 'K' || g.clear_on_key);
  // Only the cursor moves here, so that the key is tested against the first position. The text is
  // cleared further down, once the key is accepted.
  if (clear) f.home();
  const std::string& tmpl = f.tmpl();
  // A position past the end of the template is treated as if it held 'X'.
  const char t = f.cursor() < tmpl.size() ? tmpl[f.cursor()] : 'X';
  int r = picture::FitTemplateChar(t, c, sayget::RulesFor(g, s_));
  if (r < 0) return refuse();
  if (g.type == kGetReal) {
    const char dp = DecimalSeparator();
    // Only a point the field shows counts (a field clipped at its last
    // position may end before the template does).
    size_t point = std::string::npos;
    for (size_t i = 0; i < std::min(tmpl.size(), f.length()); ++i)
      if (tmpl[i] == dp && picture::IsLiteralAt(tmpl, i)) point = i;
    if (c == static_cast<uint8_t>(dp)) {
      // The decimal point lines the whole number up before the template's point.
      if (point == std::string::npos || f.cursor() > point) return refuse();
      // With the template "#####.##" the point is at 5. Typing "12" and then the point gives "
      // 12.  " with the cursor at 6. Whatever stood between the cursor and the point is dropped.
      std::string text = f.text();
      if (clear) text.assign(text.size(), ' '), text[point] = dp;
      std::string whole = text.substr(0, f.cursor());
      while (!whole.empty() && whole.back() == ' ') whole.pop_back();
      size_t lead = 0;
      while (lead < whole.size() && whole[lead] == ' ') ++lead;
      whole = whole.substr(lead);
      // Cannot underflow: the whole part is no longer than the cursor position, which was checked
      // to be at most `point`.
      std::string aligned(point - whole.size(), ' ');
      aligned += whole;
      text.replace(0, point, aligned);
      f.set_text(text);
      f.set_cursor(point + 1);
      first_key = false;
      changed_ = true;
      return false;
    }
    if (c == '-' && point != std::string::npos && f.cursor() > point) return refuse();
  }
  if (clear) f.clear();
  first_key = false;
  if (g.function == '!') r = CountryUpCase(static_cast<uint8_t>(r));
  f.put(static_cast<uint8_t>(r), s_.insert);
  changed_ = true;
  // right() fails when the cursor cannot go further, which means the key has filled the last
  // position.
  if (f.right()) return false;
  // With confirm set, a full field beeps and waits for a key that leaves it.
  if (s_.confirm) {
    sayget::ErrorTone();
    return false;
  }
  return true;
}

Reader::Step Reader::OnMouse(Editing& e, const KeyMouseEvent& ev) {
  // The zone codes were built as base plus GET number, so the subtraction gives the number back;
  // other codes fall outside the range and are ignored.
  const int k = static_cast<int>(ev.code) - kZoneBase;
  if (k < 1 || k > count()) return {};
  const GetRecord& target = get(k);
  // Counts on over wrapped rows. If kCols is 80 and the field starts at column 75, a click on
  // column 3 of the next row gives 80 + 3 - 75 = 8.
  const int pos = (ev.row() - target.row) * platform::kCols + ev.col() - target.field_col;
  if (k == e.n) {
    if (!e.memo && !e.choice && pos >= 0) e.f.set_cursor(static_cast<size_t>(pos));
    if (ev.double_click) return RunKeyProc(e, st_.double_click_proc, 0);
    return {};
  }
  if (pos >= 0) click_pos_ = static_cast<size_t>(pos);
  Step step{LeaveTo(e.n, e.f, Target{k}, 0), false};
  // A refused move must forget the click, or the position would be applied to the next field
  // entered later.
  if (!step.next) click_pos_.reset();
  return step;
}

// Edit asks this before OnEditKey, so a key in the list loses its usual editing meaning. The field
// is still checked and stored, and may refuse.
std::optional<Reader::Step> Reader::OnExitKey(Editing& e, const EditKey& key, uint8_t raw) {
  if (std::find(s_.exit_keys.begin(), s_.exit_keys.end(), raw) == s_.exit_keys.end()) return std::nullopt;
  // An ignored key has code 0, so its raw byte is reported instead.
  const uint8_t last = key.kind == EditKey::Ignored ? raw : LastKeyOf(key);
  return Step{EndRead(e, kReadForward, last), false};
}

Reader::Step Reader::OnEditKey(Editing& e, const EditKey& key) {
  if (key.kind == EditKey::Ignored) return {};
  if (e.choice) {
    // A choice list takes Space and the keys that leave it.
    const bool acts = (key.kind == EditKey::Char && key.code == ' ') ||
                      (key.kind == EditKey::Control &&
                       (key.code == kCtrlE || key.code == kCtrlX || key.code == kEnter ||
                        key.code == kCtrlJ || key.code == kCtrlP || key.code == kCtrlN ||
                        key.code == kCtrlW || key.code == kEsc));
    if (!acts) return {};
    if (key.kind == EditKey::Char) {
      e.f.set_text(picture::NextChoice(e.g.tmpl, e.f.text(), e.len));
      e.f.home();
      changed_ = true;
      return Step{std::nullopt, true};
    }
  }
  switch (key.kind) {
    case EditKey::Function:
      return OnFunctionKey(e, key.code);
    case EditKey::Char:
      if (e.memo) return {};
      return TypeStep(e, key.code);
    default:
      return OnControlKey(e, key.code);
  }
}

Reader::Step Reader::RunKeyProc(Editing& e, const GetProc& proc, uint8_t last) {
  if (!proc) return {};
  std::string t = e.f.text();
  sayget::RunProcedure(proc, e.n, e.g.type, t);
  TakeText(e.g, e.f, t);
  Redraw(e.g, e.f);
  // end_read wins over skip. Both leave through the normal checks, so a field with a bad value
  // still holds the user.
  if (st_.vars.end_read) return Step{EndRead(e, kReadForward, last), false};
  if (st_.vars.skip) return Step{Go(e, true, last), false};
  return {};
}

Reader::Step Reader::TypeStep(Editing& e, uint8_t c) {
  Step step{std::nullopt, true};
  if (Type(e.g, e.f, c, e.first_key)) {
    // The key that filled the field is shown before the field is left: the
    // range message, a refusal or the end of the READ find it drawn.
    Redraw(e.g, e.f);
    step.next = Go(e, true, c);
  }
  return step;
}

void Reader::EditMemo(Editing& e) {
  ReadGets();
  const size_t depth = Mouse().stack.size();
  PushMouse();
  const bool pushed = Mouse().stack.size() > depth;
  // The number is read before the editor runs and written back to the variable at once, not when
  // the field is left, so a later Esc does not undo it.
  uint32_t block = sayget::MemoBlock(e.g);
  InstalledMemoEditor()(block);
  sayget::SetMemoBlock(e.g, block);
  if (pushed) {
    DeactivateZones();
    PopMouse();
  }
  CloseGetLevel();
  // Reloading lets the field switch between "memo" and "MEMO" according to the number just stored.
  e.f.set_text(sayget::FieldTextFromVar(e.g, s_));
}

Reader::Step Reader::OnControlKey(Editing& e, uint8_t code) {
  FieldEdit& f = e.f;
  const bool memo = e.memo;
  const bool keep = s_.keep_cursor_in_field;
  const bool edits = !memo;  // editing keys do nothing on a Memo GET
  Step step{std::nullopt, true};
  switch (code) {
    case kCtrlS:
      // The key leaves the field only when the cursor cannot move. A Memo GET has no cursor to
      // move, so it is left at once, even when the cursor is to be kept in the field.
      if (!memo && f.left()) break;
      if (!memo && keep) break;
      step.next = Go(e, false, code);
      break;
    case kCtrlD:
      if (!memo && f.right()) break;
      if (!memo && keep) break;
      step.next = Go(e, true, code);
      break;
    case kCtrlE:
      if (!keep) step.next = Go(e, false, code);
      break;
    case kCtrlX:
      if (!keep) step.next = Go(e, true, code);
      break;
    case kEnter:
    case kCtrlJ:
      step.next = Go(e, true, code);
      break;
    case kCtrlK:
      if (edits) f.home();
      break;
    case kCtrlO:
      if (edits) f.end();
      break;
    case kCtrlR:
      step.next = LeaveTo(e.n, f, Target{1}, code);
      break;
    case kCtrlC:
      step.next = LeaveTo(e.n, f, Target{count()}, code);
      break;
    case kCtrlW:
      step.next = EndRead(e, kReadDone, kLastKeyEnd);
      break;
    case kCtrlN:
      step.next = EndRead(e, kReadForward, kLastKeyPgDn);
      break;
    case kCtrlP:
      step.next = EndRead(e, kReadBackward, kLastKeyPgUp);
      break;
    case kCtrlQ:
      // Goes straight to End, so the field is neither checked nor stored.
      step.next = End(kReadQuit, kCtrlQ);
      break;
    case kEsc:
      if (s_.allow_esc) step.next = End(kReadEscape, kEsc);
      break;
    case kBackspace:
      if (edits && f.backspace()) changed_ = true;
      break;
    case kCtrlG:
      if (edits) f.del(), changed_ = true;
      break;
    case kCtrlY:
      if (edits) f.clear_to_end(), changed_ = true;
      break;
    case kCtrlT:
      if (edits) f.delete_word(), changed_ = true;
      break;
    case kCtrlF:
      if (edits) f.word_right();
      break;
    case kCtrlA:
      if (edits) f.word_left();
      break;
    case kCtrlV:
      if (edits) {
        // This changes the engine's own settings, so the mode carries over to later fields and
        // READs.
        s_.insert = !s_.insert;
        SetShape();
      }
      break;
    case kCtrlU:
      if (edits) {
        // Reloads the variable, which undoes the edits made since the field was last stored.
        f.set_text(sayget::FieldTextFromVar(e.g, s_));
        f.home();
      }
      break;
    case kCtrlL:
      if (memo && InstalledMemoEditor()) EditMemo(e);
      break;
    default:
      // Other control characters are typed like any character.
      if (!memo) return TypeStep(e, code);
      break;
  }
  return step;
}

int Reader::Edit(int n, std::optional<std::string> text) {
  GetRecord& g = get(n);
  const size_t len = static_cast<size_t>(g.length());
  FieldEdit f(text ? *text : sayget::FieldTextFromVar(g, s_), std::string(sayget::FieldTemplate(g)));
  if (f.length() != len) f.set_text(picture::ApplyLiterals(f.text(), f.tmpl(), len));
  if (g.function == 'E') f.end();
  else f.home();
  // A click that led here overrides the starting position. It is cleared in either case, so it
  // serves one field only.
  if (click_pos_ && g.type != kGetMemo && g.function != 'M') f.set_cursor(*click_pos_);
  click_pos_.reset();
  Editing e{n, g, f, len, g.type == kGetMemo, g.function == 'M', true};

  Redraw(g, f);
  for (;;) {
    Cursor(g, f);
    const KeyMouseEvent ev = WaitForKeyOrMouse();
    Step step;
    if (ev.is_mouse()) {
      step = OnMouse(e, ev);
    } else {
      const EditKey key = MapKey(ev.ch(), ev.scan());
      if (auto exit = OnExitKey(e, key, ev.key_byte())) step = *exit;
      else step = OnEditKey(e, key);
    }
    if (step.next) return *step.next;
    if (step.redraw) Redraw(g, f);
  }
}

}  // namespace

// Meant to be called while a procedure runs. RunProcedure has opened levels on top, so the search
// goes down to the nearest level that is being read. The range of the GET is not checked here.
bool StoreEditText(GetVar var) {
  SayGetState& st = SayGetEngine();
  const int depth = std::min(st.level, static_cast<int>(st.levels.size()));
  for (int i = depth - 1; i >= 0; --i) {
    GetLevel& lvl = st.levels[static_cast<size_t>(i)];
    if (!lvl.reading) continue;
    const int n = st.vars.current_get;
    if (n < 1 || n > static_cast<int>(lvl.gets.size())) return false;
    // A copy, so that putting in another variable does not alter the GET itself.
    GetRecord g = lvl.gets[static_cast<size_t>(n - 1)];
    g.var = var;
    if (!sayget::VarFitsType(g.type, g.var) || !sayget::ValueParses(g, st.vars.edit_text, st.settings)) return false;
    sayget::StoreFieldText(g, st.vars.edit_text, st.settings);
    return true;
  }
  return false;
}

// The result is reset first, so a call that finds nothing to read leaves a fresh ReadResult. The
// start field is dropped in that case too, so it cannot affect a later READ.
void Read() {
  SayGetState& st = SayGetEngine();
  st.result = ReadResult{};
  st.vars.end_read = false;
  st.vars.skip = false;
  GetLevel* lvl = sayget::CurrentLevel();
  if (!lvl || lvl->reading || lvl->gets.empty()) {
    st.settings.start_field = 0;
    return;
  }
  Reader(st, *lvl).Run();
}

}  // namespace zynex
