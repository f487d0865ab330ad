// The data entry engine's state, field definitions and their refinements,
// GET levels, the colour stack, settings and drawing.
#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/ground/country.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/sayget_internal.h"
#include "runtime/screen/window.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

// The state is built on the first call, so code that runs during static initialisation can already
// use it.
SayGetState& Engine() {
  static SayGetState st;
  return st;
}

// Bytes the GET record itself takes.
constexpr size_t kRecordBytes = 73;
// Bytes of one level's table of GET references.
constexpr size_t kTableBytes = 512;

platform::HeapBudget& Heap() { return platform::HeapBudget::instance(); }

// The GET that PICTURE, Range, Required and the other refinements apply to: the last one defined
// on the current level. Null when the level has no table or no GETs, and the refinements then do
// nothing.
GetRecord* LastGet() {
  GetLevel* lvl = sayget::CurrentLevel();
  if (!lvl || lvl->gets.empty()) return nullptr;
  return &lvl->gets.back();
}

// For these types SayGet charges the template along with the record, and PICTURE leaves the
// template in place.
bool HasOwnTemplate(uint8_t type) { return type == kGetDate || type == kGetTime || type == kGetReal; }

// Last column of a field: start 10 and length 5 give 14. An empty field, or one starting beyond
// the last column, ends just before its start, which makes its length 0.
int EndColumn(int field_col, int length) {
  if (field_col > kMaxFieldColumn) return field_col - 1;
  return std::min(field_col + std::max(length, 0) - 1, kMaxFieldColumn);
}

}  // namespace

// Only the pointer is kept, so the six bytes must stay in place as long as a GET refers to them.
GetVar GetVar::Real6(uint8_t* six_bytes) {
  GetVar v;
  v.kind_ = Kind::Real6;
  v.ptr_ = six_bytes;
  v.size_ = 6;
  return v;
}

GetVar GetVar::PString(uint8_t* buffer, size_t size) {
  GetVar v;
  if (size == 0) return v;  // no room even for the length byte
  v.kind_ = Kind::PString;
  v.ptr_ = buffer;
  // A length byte can count at most 255 characters, so a larger buffer is used only up to 256
  // bytes.
  v.size_ = std::min<size_t>(size, 256);
  return v;
}

SayGetState& SayGetEngine() { return Engine(); }
GetProcVars& GetVars() { return Engine().vars; }
SayGetSettings& GetSettings() { return Engine().settings; }

// Hands back the heap charged for GETs and tables first, because the amounts are lost once the
// state is replaced.
void ResetSayGetState() {
  SayGetState& st = Engine();
  for (GetLevel& lvl : st.levels) {
    sayget::ReleaseGets(lvl);
    Heap().release(lvl.reserved);
  }
  st = SayGetState{};
}

// Starts from a reset state, charges the first level's table, then fills in the settings that
// depend on the country and the display. The reset must come first, as it would wipe those
// settings.
void InitSayGet() {
  ResetSayGetState();
  SayGetState& st = Engine();
  if (!Heap().reserve(kTableBytes)) {
    RaiseError(217, "For GET table [SAYGET4]");
    // The engine cannot run without its first table: stop even with halting
    // off (with halting on, RaiseError has already halted).
    if (!Errors().halt) HaltOnError();
  } else {
    st.levels[0].reserved = kTableBytes;
  }
  st.settings.date_format = DateStyle();
  // Without a machine the display cannot be asked, and the shapes for colour are used.
  const bool mono = platform::has_machine() && platform::machine().display.mode == 7;
  st.overwrite_shape = mono ? 0x0C0D : 0x0607;
  st.insert_shape = mono ? 0x070D : 0x0407;
}

namespace sayget {

// Levels are numbered from 1 and stored from 0. A level that was opened without a table gives
// null, which keeps definitions and refinements away from it.
GetLevel* CurrentLevel() {
  SayGetState& st = Engine();
  if (st.level < 1 || st.level > static_cast<int>(st.levels.size())) return nullptr;
  GetLevel& lvl = st.levels[static_cast<size_t>(st.level - 1)];
  return lvl.has_table ? &lvl : nullptr;
}

// Gives back only what the records took. The level's own table charge stays until CloseGetLevel or
// a reset.
void ReleaseGets(GetLevel& level) {
  for (const GetRecord& g : level.gets) Heap().release(g.reserved);
  level.gets.clear();
}

// Positions count on past the right edge into the following rows: with 80 columns, position 85 on
// row 3 is column 5 of row 4. Characters that fall outside the field range or the screen are
// skipped one by one, so the visible part of a text still appears.
void PutText(int pos, int row, std::string_view text, uint8_t attr) {
  if (!platform::has_machine()) return;
  auto& d = platform::machine().display;
  for (size_t i = 0; i < text.size(); ++i) {
    const int p = pos + static_cast<int>(i);
    if (p < 1 || p > kMaxFieldColumn) continue;
    const int r = row - 1 + (p - 1) / platform::kCols;
    if (r < 0 || r >= d.rows || r >= platform::kMaxRows) continue;
    uint8_t* cell = d.cell((p - 1) % platform::kCols, r);
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attr;
  }
}

// Wraps positions as PutText does. A position outside the range leaves the cursor where it was.
void PlaceCursor(int pos, int row) {
  if (!platform::has_machine()) return;
  auto& d = platform::machine().display;
  if (pos < 1 || pos > kMaxFieldColumn) return;
  const int r = row - 1 + (pos - 1) / platform::kCols;
  if (r < 0 || r >= d.rows) return;
  d.cursor_col = (pos - 1) % platform::kCols;
  d.cursor_row = r;
}

void DrawGet(const GetRecord& g, std::string_view field_text, bool as_say) {
  const SayGetSettings& s = Engine().settings;
  PutText(g.col, g.row, g.prompt, g.say_attr);
  // SayGet keeps one column free in front of the field when there is a left delimiter.
  if (!g.left_delim.empty()) PutText(g.field_col - 1, g.row, g.left_delim, g.say_attr);
  if (!g.right_delim.empty() && g.end_col + 1 <= kMaxFieldColumn)
    PutText(g.end_col + 1, g.row, g.right_delim, g.say_attr);
  // An edit colour of 0 means none is set, and the GET's own colour applies.
  const uint8_t attr = as_say ? g.say_attr : (s.edit_attr != 0 ? s.edit_attr : g.get_attr);
  // Text longer than the field is cut, so it cannot run over the right delimiter.
  PutText(g.field_col, g.row, field_text.substr(0, static_cast<size_t>(g.length())), attr);
}

void ErrorTone() {
  const SayGetSettings& s = Engine().settings;
  if (!platform::has_machine()) return;
  // Tones are the terminal's bell: one per repeat.
  for (int i = 0; i < s.tone_count; ++i) platform::machine().beep();
}

}  // namespace sayget

// ---- defining fields ----

void SayGet(int col, int row, std::string_view prompt, GetVar var, int type, int width,
            int decimals) {
  SayGetState& st = Engine();
  const SayGetSettings& s = st.settings;
  // The position is clamped before anything can fail, because the messages below are written
  // there.
  col = std::clamp(col, 1, kMaxFieldColumn);
  row = std::clamp(row, 1, platform::kMaxRows);
  // Has to come before CurrentLevel: a level opened beyond the limit has no table, and would
  // otherwise be reported as having too many GETs.
  if (st.level > kMaxGetLevels) {
    sayget::PutText(col, row, "SayGet nesting limit exceeded", s.say_attr);
    return;
  }
  GetLevel* lvl = sayget::CurrentLevel();
  // The list of a level is closed to new fields while it is being read.
  if (!lvl || lvl->reading || lvl->gets.size() >= static_cast<size_t>(kMaxGetsPerLevel)) {
    sayget::PutText(col, row, "Too many GETs", s.say_attr);
    return;
  }
  if (type == kGetMemo && !InstalledMemoEditor()) {
    RaiseError(220, "Memo unit not linked into program. [SayGet]");
    return;
  }
  if (type <= kGetUndefined || type > kGetStatic) {
    RaiseError(220, "\"_UNDEFINED\" field type specified [SayGet]");
    return;
  }
  // Checked before the record is built, so a variable of the wrong kind is not formatted or
  // stored.
  if (!sayget::VarFitsType(type, var)) {
    RaiseError(220, "Variable does not fit the field type [SayGet]");
    return;
  }
  if (s.relative_coordinates) {
    const TextWindowRect w = GetTextWindow();
    // Window coordinates start at 1: column 5 in a window whose left side is 11 becomes 15. The
    // sum can leave the valid range, hence the second clamp.
    col = std::clamp(col + w.left - 1, 1, kMaxFieldColumn);
    row = std::clamp(row + w.top - 1, 1, platform::kMaxRows);
  }

  GetRecord g;
  g.row = row;
  g.col = col;
  g.prompt = std::string(prompt);
  g.var = var;
  g.type = static_cast<uint8_t>(type);
  g.left_delim = s.left_delim;
  g.right_delim = s.right_delim;
  g.say_attr = s.say_attr;
  g.get_attr = s.get_attr;
  // The field follows the prompt directly, after one column for a left delimiter: "Name:" at
  // column 10 with a delimiter puts the field at 16.
  g.field_col = col + static_cast<int>(g.prompt.size()) + (g.left_delim.empty() ? 0 : 1);
  g.decimals = decimals;
  g.width = 1;
  // The record is not in the list yet, so the size plus one is this GET's own number.
  g.next_field = static_cast<int>(lvl->gets.size()) + 1;
  sayget::ApplyTypeDefaults(g, width, s);

  // A date with a 5-character prompt and a width of 8 costs 73 + 5 + 9 = 87 bytes. Other types pay
  // for a template only when PICTURE gives them one.
  const size_t bytes = kRecordBytes + g.prompt.size() +
                       (HasOwnTemplate(g.type) ? static_cast<size_t>(g.width) + 1 : 0);
  // On failure nothing is added to the level, so later refinements would apply to the GET before
  // this one.
  if (!Heap().reserve(bytes)) {
    sayget::PlaceCursor(col, row);
    RaiseError(217, "[SayGet]");
    return;
  }
  g.reserved = bytes;
  // Needed before drawing, as DrawGet places the right delimiter by it.
  g.end_col = EndColumn(g.field_col, g.width);
  sayget::DrawGet(g, sayget::FieldTextFromVar(g, s), false);
  // Leaves one column after the field for a delimiter or a blank; if the next position is not on
  // the same line, the cursor stays put.
  if (g.end_col + 2 <= platform::kCols) sayget::PlaceCursor(g.end_col + 2, row);
  lvl->gets.push_back(std::move(g));
}

// Refines the last GET. Dates, times and reals accept only a flag, memos ignore the picture, and
// other types get a new template that may also set the length of the field.
void PICTURE(std::string_view pic) {
  GetRecord* g = LastGet();
  if (!g) return;
  const SayGetSettings& s = Engine().settings;
  if (HasOwnTemplate(g->type)) {
    if (g->type == kGetTime && !pic.empty() && (pic[0] == 'H' || pic[0] == 'h')) g->hours = true;
    // The flag is looked for in the second character, as in "@Z". It alters the shown text, so the
    // field is drawn again.
    if (g->type == kGetReal && pic.size() >= 2 && (pic[1] == 'Z' || pic[1] == 'z')) {
      g->function = 'Z';
      sayget::DrawGet(*g, sayget::FieldTextFromVar(*g, s), false);
    }
    return;
  }
  if (g->type == kGetMemo) return;

  // The old template goes; the new one is allocated to the picture's size.
  const size_t old_bytes = g->tmpl.empty() ? 0 : g->tmpl.size() + 1;
  // The old template is given back before the new one is charged, so the two need not fit in the
  // heap together.
  Heap().release(old_bytes);
  // Kept equal to what is really charged, because ReleaseGets later returns exactly this amount.
  g->reserved -= std::min(g->reserved, old_bytes);
  g->tmpl.clear();
  picture::Picture p = picture::ParsePicture(pic, g->width, false);
  const size_t max_len = static_cast<size_t>(std::max(kMaxFieldColumn - g->field_col + 1, 0));
  // A template that sets the field's length is cut at the last allowed column.
  if (p.end_follows && p.tmpl.size() > max_len) p.tmpl.resize(max_len);
  const size_t bytes = p.tmpl.size() + 1;
  // If this fails the GET stays defined without a template, the old one being gone already.
  if (!Heap().reserve(bytes)) {
    sayget::PlaceCursor(g->field_col, g->row);
    RaiseError(217, "[PICTURE]");
    return;
  }
  g->reserved += bytes;
  g->function = p.function;
  // A picture can only switch this on; a GET already marked by Required stays so.
  if (p.required) g->required = true;
  g->tmpl = std::move(p.tmpl);
  // The template's size now decides where the field ends, and the width follows from that end.
  if (p.end_follows) {
    g->end_col = EndColumn(g->field_col, static_cast<int>(g->tmpl.size()));
    g->width = g->length();
  }
  if (g->function == 'Z') sayget::DrawGet(*g, sayget::FieldTextFromVar(*g, s), false);
}

void Range(std::string_view low, std::string_view high) {
  GetRecord* g = LastGet();
  if (!g) return;
  // Bounds are accepted for these types only; for others the call has no effect.
  switch (g->type) {
    case kGetByte: case kGetWord: case kGetInteger: case kGetShortInt: case kGetLongInt:
    case kGetReal: case kGetDate: case kGetTime: case kGetChar:
      break;
    default:
      return;
  }
  // The bounds are checked and rewritten as copies, so a refused pair leaves an earlier range in
  // force.
  std::string lo(low.substr(0, kMaxRangeText)), hi(high.substr(0, kMaxRangeText));
  if (!sayget::NormaliseRange(*g, lo, hi, Engine().settings)) {
    RaiseError(220, "Range bound does not fit the field type [Range]");
    return;
  }
  g->range_low = std::move(lo);
  g->range_high = std::move(hi);
  g->range_set = true;
}

void Required() {
  if (GetRecord* g = LastGet()) g->required = true;
}

void ClearOnKey() {
  if (GetRecord* g = LastGet()) g->clear_on_key = true;
}

void BeforeProc(GetProc proc) {
  if (GetRecord* g = LastGet()) g->before = std::move(proc);
}

void ValidProc(GetProc proc) {
  if (GetRecord* g = LastGet()) g->after = std::move(proc);
}

void NextField(int get_number) {
  // The number is stored as given and is not compared with the GETs defined so far.
  if (GetRecord* g = LastGet()) g->next_field = get_number;
}

// ---- levels ----

void ReadGets() {
  // Opens a nested level on top of the current one and makes it current. A failure still pushes a
  // level, marked as having no table, so each call can be matched by one CloseGetLevel.
  SayGetState& st = Engine();
  GetLevel lvl;
  if (st.level >= kMaxGetLevels) {
    RaiseError(220, "Attempting to nest GETS beyond " + std::to_string(kMaxGetLevels) +
                        " levels [ReadGets]");
    lvl.has_table = false;
  } else if (!Heap().reserve(kTableBytes)) {
    RaiseError(217, "Preparing for level " + std::to_string(st.level + 1) +
                        " of nested GETS [ReadGets]");
    lvl.has_table = false;
  } else {
    lvl.reserved = kTableBytes;
  }
  // A level that could not be opened still counts, so that the procedure's
  // own GETs never land on the level being edited.
  st.levels.push_back(std::move(lvl));
  // Moves together with the push above; CurrentLevel finds the level by this number.
  ++st.level;
}

// Undoes one ReadGets, returning the heap of the GETs and of the table before the level is
// dropped.
void CloseGetLevel() {
  SayGetState& st = Engine();
  // The first level belongs to the engine itself and stays open.
  if (st.level <= 1 || st.levels.size() <= 1) return;
  GetLevel& lvl = st.levels.back();
  if (lvl.reading) return;  // its READ is still running
  sayget::ReleaseGets(lvl);
  Heap().release(lvl.reserved);
  st.levels.pop_back();
  --st.level;
}

int GetLevelNumber() { return Engine().level; }

int GetCount() {
  const GetLevel* lvl = sayget::CurrentLevel();
  return lvl ? static_cast<int>(lvl->gets.size()) : 0;
}

// Numbers start at 1; a number out of range or a level without a table gives null. The pointer
// refers into the level's list and does not survive ClearGets or closing the level.
const GetRecord* GetAt(int get_number) {
  const GetLevel* lvl = sayget::CurrentLevel();
  if (!lvl || get_number < 1 || get_number > static_cast<int>(lvl->gets.size())) return nullptr;
  return &lvl->gets[static_cast<size_t>(get_number - 1)];
}

void ClearGets() {
  GetLevel* lvl = sayget::CurrentLevel();
  // Ignored during a READ, which still works on these records.
  if (lvl && !lvl->reading) sayget::ReleaseGets(*lvl);
}

// ---- results ----

uint8_t ReadExitCode() { return Engine().result.exit_code; }
uint8_t ReadLastKey() { return Engine().result.last_key; }
bool FieldChanged() { return Engine().result.changed; }

// ---- colours ----

void PushColors() {
  // Saves the three field colours and the text colour together; PopColors restores them in reverse
  // order of saving.
  SayGetState& st = Engine();
  st.colors.push_back(ColorNode{st.settings.say_attr, st.settings.get_attr, st.settings.edit_attr,
                                st.text_attr});
}

void PopColors() {
  SayGetState& st = Engine();
  // A pop without a matching push leaves the colours alone.
  if (st.colors.empty()) return;
  const ColorNode n = st.colors.back();
  st.colors.pop_back();
  st.settings.say_attr = n.say;
  st.settings.get_attr = n.get;
  st.settings.edit_attr = n.edit;
  st.text_attr = n.text;
}

uint8_t TextColor() { return Engine().text_attr; }
void SetTextColor(uint8_t attr) { Engine().text_attr = attr; }

// ---- key procedures ----

void SetKeyProc(uint8_t scan, GetProc proc) {
  // Scan codes outside the function key range are ignored, which also keeps the index below within
  // the range meant for it.
  if (scan < kScanF1 || scan > kScanAltF10) return;
  Engine().key_procs[scan] = std::move(proc);
}

void SetDoubleClickProc(GetProc proc) { Engine().double_click_proc = std::move(proc); }

// Must be set before a memo field is defined, since SayGet refuses the type without an editor.
void SetMemoEditor(MemoEditor editor) { InstalledMemoEditor() = std::move(editor); }

// ---- settings ----

void SetSayColor(uint8_t attr) { Engine().settings.say_attr = attr; }
// Like the SAY colour, copied into a GET when it is defined, so a change affects later GETs only.
void SetGetColor(uint8_t attr) { Engine().settings.get_attr = attr; }
// Read at drawing time, so it also applies to GETs already defined; 0 returns to the colour of
// each GET.
void SetEditColor(uint8_t attr) { Engine().settings.edit_attr = attr; }
void SetDelimiters(std::string_view left, std::string_view right) {
  // At most one character is kept per side, matching the single column SayGet sets aside. An empty
  // text switches that delimiter off.
  Engine().settings.left_delim = std::string(left.substr(0, 1));
  Engine().settings.right_delim = std::string(right.substr(0, 1));
}
void SetInsertMode(bool on) { Engine().settings.insert = on; }
void SetConfirm(bool on) { Engine().settings.confirm = on; }
void SetKeepCursorInField(bool on) { Engine().settings.keep_cursor_in_field = on; }
void SetPrintableOnly(bool on) { Engine().settings.printable_only = on; }
void SetAllowEsc(bool on) { Engine().settings.allow_esc = on; }
void SetShowRangeMessage(bool on) { Engine().settings.show_range_message = on; }
void SetMessageRow(int row) { Engine().settings.message_row = row; }
void SetRelativeCoordinates(bool on) { Engine().settings.relative_coordinates = on; }
void SetErrorTone(int hz, int ms, int count) {
  SayGetSettings& s = Engine().settings;
  s.tone_hz = hz;
  s.tone_ms = ms;
  // A negative count is stored as 0, which means no tone.
  s.tone_count = std::max(count, 0);
}
void SetRedrawAsSay(bool on) { Engine().settings.redraw_as_say = on; }
void SetExitKeys(std::vector<uint8_t> keys) { Engine().settings.exit_keys = std::move(keys); }
void SetStartField(int get_number) { Engine().settings.start_field = get_number; }
void SetGetDateFormat(int date_format, bool four_digit_years) {
  Engine().settings.date_format = date_format;
  Engine().settings.four_digit_years = four_digit_years;
}
void SetAnswerLetters(char yes, char no) {
  // Both letters are stored in upper case by the country's rules.
  Engine().settings.answer_yes = static_cast<char>(CountryUpCase(static_cast<uint8_t>(yes)));
  Engine().settings.answer_no = static_cast<char>(CountryUpCase(static_cast<uint8_t>(no)));
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetSayGetState(UnitFloor::kInteract, 30, ResetSayGetState);

}  // namespace zynex
