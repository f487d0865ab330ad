// Data entry: labelled input fields (GETs) put on the screen with SayGet,
// refined with PICTURE, Range, Required, ClearOnKey, BeforeProc, ValidProc
// and NextField, then edited together by Read. Read converts each field's
// text to and from the program's variable, checks every field as it is left
// (required, dates, times, ranges, the VALID procedure) and ends with an exit
// code that says how the user left.
//
// GETs live in levels 1 to 6. Level 1 always exists; a procedure called during
// a Read runs one level higher, so it can define and Read its own GETs
// without disturbing the outer ones.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <zynex/runtime/ground/memo_hook.h>

namespace zynex {

// Type codes of a GET.
enum GetType : uint8_t {
  kGetUndefined = 0, kGetBoolean = 1, kGetByte = 2, kGetChar = 3, kGetDate = 4,
  kGetTime = 5, kGetReal = 6, kGetString = 7, kGetWord = 8, kGetInteger = 9,
  kGetShortInt = 10, kGetLongInt = 11, kGetMemo = 12, kGetStatic = 13,
};

inline constexpr int kMaxGetLevels = 6;
inline constexpr int kMaxGetsPerLevel = 128;
inline constexpr int kMaxRangeText = 14;
// Last field position: a field may run past column 80 onto the next rows.
inline constexpr int kMaxFieldColumn = 400;
// Decimals value that marks a Date GET as fuzzy ("?" and "00" accepted).
inline constexpr int kFuzzyDate = '@';

// READ exit codes.
enum : uint8_t {
  kReadDone = 0,        // Ctrl-End, or leaving the last field forward
  kReadQuit = 1,        // ^Q
  kReadEscape = 2,      // Esc, when allowed
  kReadBackward = 0xFE, // PgUp, or leaving the first field backward
  kReadForward = 0xFF,  // PgDn, or a procedure ended the READ
};
// Last key codes of the page and end keys.
enum : uint8_t { kLastKeyEnd = 0xF0, kLastKeyPgDn = 0xF1, kLastKeyPgUp = 0xF2 };

// The program variable a GET edits, with its size, so that the engine never
// writes past it. Each type code takes the kinds listed:
//   Boolean: bool, uint8_t (0 or 1)   Byte: uint8_t   Char: char, uint8_t
//   Word: uint16_t   Integer: int16_t   Short Int: int8_t   LongInt: int32_t
//   Real: double, or a 6-byte real (Real6)   Memo: int32_t, uint32_t
//   Date, Time, String, Static: std::string, or a length-prefixed buffer
class GetVar {
 public:
  enum class Kind : uint8_t {
    None, Bool, U8, I8, U16, I16, I32, U32, Double, Real6, Char, PString, String,
  };
  GetVar() = default;
  GetVar(bool* v) : kind_(Kind::Bool), ptr_(v) {}
  GetVar(uint8_t* v) : kind_(Kind::U8), ptr_(v) {}
  GetVar(int8_t* v) : kind_(Kind::I8), ptr_(v) {}
  GetVar(uint16_t* v) : kind_(Kind::U16), ptr_(v) {}
  GetVar(int16_t* v) : kind_(Kind::I16), ptr_(v) {}
  GetVar(int32_t* v) : kind_(Kind::I32), ptr_(v) {}
  GetVar(uint32_t* v) : kind_(Kind::U32), ptr_(v) {}
  GetVar(double* v) : kind_(Kind::Double), ptr_(v) {}
  GetVar(char* v) : kind_(Kind::Char), ptr_(v) {}
  GetVar(std::string* v) : kind_(Kind::String), ptr_(v) {}
  // A 6-byte real in place (e.g. inside a database application buffer).
  static GetVar Real6(uint8_t* six_bytes);
  // A length-prefixed string buffer of `size` bytes: the length byte, then
  // up to size - 1 characters (at most 255).
  static GetVar PString(uint8_t* buffer, size_t size);

  Kind kind() const { return ptr_ ? kind_ : Kind::None; }
  void* ptr() const { return ptr_; }
  size_t size() const { return size_; }

 private:
  Kind kind_ = Kind::None;
  void* ptr_ = nullptr;
  size_t size_ = 0;
};

// Procedures of BeforeProc, ValidProc and SetKeyProc. They take nothing and
// work through GetVars().
using GetProc = std::function<void()>;

// What a procedure sees and answers while it runs during a READ.
struct GetProcVars {
  int current_get = 0;      // 1-based number of the GET being edited
  uint8_t type = 0;         // its type code
  std::string edit_text;    // its field text; changes are taken back into the
                            // field, an empty text reloads it from the variable
  bool field_valid = true;  // set before the VALID procedure; clear it to refuse
  bool end_read = false;    // end the READ (exit code FFh)
  bool skip = false;        // pass over this GET / go to the next GET
};
GetProcVars& GetVars();

// One GET.
struct GetRecord {
  std::string prompt;
  std::string tmpl;          // picture template ("" : none)
  char function = ' ';       // picture function letter, upper-cased (blank: none)
  bool hours = false;        // Time: 5-wide field means HH:MM
  uint8_t say_attr = 0x07;
  uint8_t get_attr = 0x70;
  int row = 1, col = 1;      // prompt position
  int field_col = 1;         // first field character (may exceed 80)
  int end_col = 0;           // last field character
  GetVar var;
  int decimals = 0;          // Date: kFuzzyDate; String: non-zero trims on store
  std::string left_delim, right_delim;
  bool skip = false;
  bool required = false;
  bool range_set = false;
  bool clear_on_key = false;
  std::string range_low, range_high;
  uint8_t type = 0;
  GetProc before, after;
  bool validated = false;
  int next_field = 0;        // GET to go to after this one (own number: the next)
  int width = 0;             // field width in characters
  size_t reserved = 0;       // heap budget held by this record

  int length() const { return end_col >= field_col ? end_col - field_col + 1 : 0; }
};

// Engine settings (library-wide, with the start-up defaults).
struct SayGetSettings {
  uint8_t say_attr = 0x07;
  uint8_t get_attr = 0x70;
  uint8_t edit_attr = 0;          // 0: none
  std::string left_delim, right_delim;
  bool insert = false;
  bool confirm = false;
  bool keep_cursor_in_field = false;
  bool printable_only = false;
  bool allow_esc = false;
  bool show_range_message = true;
  int message_row = 1;
  bool relative_coordinates = false;
  int tone_hz = 550, tone_ms = 100, tone_count = 0;
  bool redraw_as_say = true;
  std::vector<uint8_t> exit_keys; // one-byte key codes (128 + scan for extended keys)
  int start_field = 0;
  // Date template and validity follow the country's date style; four-digit
  // years make Date fields 10 wide.
  int date_format = 0;
  bool four_digit_years = false;
  // Answer letters of "Y" templates and Boolean fields.
  char answer_yes = 'Y', answer_no = 'N';
};


struct ColorNode {
  uint8_t say = 0, get = 0, edit = 0, text = 0;
};

struct GetLevel {
  std::vector<GetRecord> gets;
  bool has_table = true;  // false: the level could not be opened (no room)
  bool reading = false;   // a READ runs over this level: its GETs stay as they are
  size_t reserved = 0;    // heap budget held by the table
};

struct ReadResult {
  uint8_t exit_code = 0;
  uint8_t last_key = 0;
  bool changed = false;
};

// The engine's whole state; ResetSayGetState gives the start-up state.
struct SayGetState {
  SayGetSettings settings;
  std::deque<GetLevel> levels = std::deque<GetLevel>(1);  // levels[0] is level 1
  int level = 1;                  // current level (7: beyond the limit)
  std::vector<ColorNode> colors;  // colour stack, top at the back
  uint8_t text_attr = 0x07;       // text colour
  std::array<GetProc, 0x72> key_procs;  // by extended key code 3Bh..71h
  GetProc double_click_proc;      // a double click on the GET being edited
  ReadResult result;
  GetProcVars vars;
  uint16_t overwrite_shape = 0x0607, insert_shape = 0x0407;
};
SayGetState& SayGetEngine();
// Fresh state without touching the heap budget of records already released.
void ResetSayGetState();
// Start-up: needs 512 free bytes for the level-1 table (else error 217 "For
// GET table [SAYGET4]" and the program stops), takes the date format from the
// country and the cursor shapes from the adapter.
void InitSayGet();

// ---- defining fields ----
// Defines a GET on the current level and draws it. Width 0 selects the type's
// default. Errors 220 for type 0, for a Memo GET without a memo editor and for
// a variable that does not fit the type; 217 when memory is short.
void SayGet(int col, int row, std::string_view prompt, GetVar var, int type, int width,
            int decimals);
// Refinements of the most recently defined GET of the current level.
void PICTURE(std::string_view picture);
void Range(std::string_view low, std::string_view high);
void Required();
void ClearOnKey();
void BeforeProc(GetProc proc);
void ValidProc(GetProc proc);
void NextField(int get_number);

// Opens the next GET level; 220 beyond six levels, 217 when short of memory.
void ReadGets();
// Closes the level ReadGets opened, releasing its GETs.
void CloseGetLevel();
int GetLevelNumber();
// GETs defined on the current level.
int GetCount();
const GetRecord* GetAt(int get_number);  // 1-based; null when absent

// Runs the READ over the current level's GETs, then releases them.
void Read();
// Releases the current level's GETs without editing.
void ClearGets();

// While a procedure runs during a READ: stores the field text of the GET
// being left or edited (GetVars().edit_text) into `var` by that GET's type
// rules, as leaving the field stores it into the GET's own variable. False,
// `var` untouched, outside a READ or when the text is no value of the type or
// `var` does not fit it.
bool StoreEditText(GetVar var);

// ---- results ----
uint8_t ReadExitCode();
uint8_t ReadLastKey();
bool FieldChanged();

// ---- colours ----
void PushColors();
void PopColors();
uint8_t TextColor();
void SetTextColor(uint8_t attr);

// ---- key procedures ----
// Attaches a procedure to an extended key code 3Bh..71h (function keys with
// Shift, Ctrl and Alt); an empty procedure detaches it.
void SetKeyProc(uint8_t scan, GetProc proc);
// Attaches the procedure a double click on the GET being edited runs, as a
// key procedure; an empty procedure detaches it (a double click then only
// places the cursor).
void SetDoubleClickProc(GetProc proc);
void SetMemoEditor(MemoEditor editor);

// ---- settings ----
SayGetSettings& GetSettings();
void SetSayColor(uint8_t attr);
void SetGetColor(uint8_t attr);
void SetEditColor(uint8_t attr);
void SetDelimiters(std::string_view left, std::string_view right);
void SetInsertMode(bool on);
void SetConfirm(bool on);
void SetKeepCursorInField(bool on);
void SetPrintableOnly(bool on);
void SetAllowEsc(bool on);
void SetShowRangeMessage(bool on);
void SetMessageRow(int row);
void SetRelativeCoordinates(bool on);
void SetErrorTone(int hz, int ms, int count);
void SetRedrawAsSay(bool on);
void SetExitKeys(std::vector<uint8_t> keys);
void SetStartField(int get_number);
void SetGetDateFormat(int date_format, bool four_digit_years);
void SetAnswerLetters(char yes, char no);

}  // namespace zynex
