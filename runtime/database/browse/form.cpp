/*
 * Runs a data entry form, from defining its GETs to storing the results in the caller's variables.
 * Form::Read defines the fields, runs the library's READ and collects the values. During the READ,
 * callables come in through Form::Call, which keeps an exception in pending_ until the library has
 * returned. Memo GETs share memo_, which tells the temporarily installed editor which text to
 * open.
 */
#include "runtime/database/browse/form.h"

#include <limits>

#include "runtime/database/browse/scopes.h"
#include "runtime/database/browse/session.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/memo_hook.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/draw.h"

namespace zynex {

namespace modern_detail {

std::string DateText(const Date& date) {
  const SayGetSettings& s = GetSettings();
  if (date.empty()) return BlankDate(s.date_format, s.four_digit_years);
  return FormatDate(date.year, date.month, date.day, s.date_format, s.four_digit_years);
}

Date DateOfText(std::string_view text) {
  const SayGetSettings& s = GetSettings();
  return DateOfStored(DateToStored(text, s.date_format, s.four_digit_years, CurrentCentury()));
}

std::string TrimmedRight(std::string_view text) { return std::string(TrimRightView(text)); }

// A long may have 64 bits; 3000000000 is refused here instead of being narrowed to another number.
int32_t LongForGet(long value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    Fail(220, "[Form::Get] " + std::to_string(value) + " is beyond the 32-bit range of a whole-number GET");
  return static_cast<int32_t>(value);
}

GetColours::GetColours(bool set, bool set_say, uint8_t say, uint8_t get) : set_(set) {
  if (!set_) return;
  const SayGetSettings& s = GetSettings();
  say_ = s.say_attr;
  get_ = s.get_attr;
  if (set_say) SetSayColor(say);
  SetGetColor(get);
}

GetColours::~GetColours() {
  if (!set_) return;
  SetSayColor(say_);
  SetGetColor(get_);
}

void EditMemoText(std::string& text) {
  constexpr int kLeft = 8, kTop = 6, kWidth = 64, kLines = 12;
  std::vector<std::string> lines;
  // A final newline adds no extra line: "a\nb\n" gives two lines, while an empty line in the
  // middle is kept.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(Cp437FromUtf8(std::string_view(text).substr(at, end - at)));
    at = end + 1;
  }
  // Must precede the GETs, which hold pointers into `lines`; growing it later would leave them
  // dangling. Lines past the twelfth are not shown but stay in the text.
  if (lines.size() < kLines) lines.resize(kLines);
  SayGetSettings& s = GetSettings();
  const bool allow_esc = s.allow_esc;
  const std::vector<uint8_t> exit_keys = s.exit_keys;
  SetAllowEsc(true);
  SetExitKeys({});
  {
    WindowScope keep(kLeft, kTop, kLeft + kWidth + 1, kTop + kLines + 1);
    Frame(kLeft, kTop, kLeft + kWidth + 1, kTop + kLines + 1, Line::Single, 0x70);
    Put(kLeft + 2, kTop, " Memo: Ctrl-W keeps the text, Esc leaves it ", 0x70);
    for (int i = 0; i < kLines; ++i)
      SayGet(kLeft + 1, kTop + 1 + i, "", &lines[static_cast<size_t>(i)], kGetString, kWidth, 0);
    ::zynex::Read();
  }
  SetAllowEsc(allow_esc);
  SetExitKeys(exit_keys);
  // The nested READ's settings are already restored here, and `text` has not been touched, so Esc
  // needs no undo.
  if (ReadExitCode() == kReadEscape) return;
  while (!lines.empty() && TrimRightView(lines.back()).empty()) lines.pop_back();
  std::string edited;
  for (const std::string& line : lines) edited += Cp437ToUtf8(TrimRightView(line), LowBytes::kAscii) + "\n";
  text = std::move(edited);
}

}  // namespace modern_detail

// After a first exception no further callable runs. Returning true lets the field be left, and
// end_read brings the READ to its end.
bool Form::Call(const std::function<bool()>& callable) {
  if (pending_) return true;
  try {
    for (const auto& field : fields_) field->Sync();
    return callable();
  } catch (...) {
    pending_ = std::current_exception();
    GetVars().end_read = true;
    return true;
  }
}

int Form::Read() {
  modern_detail::Calls calls;
  pending_ = nullptr;
  memo_ = nullptr;
  // Memo GETs edit their text in the form's own window; the editor that was
  // installed, and the READ's exit keys, come back when the READ ends.
  MemoEditor editor = InstalledMemoEditor();
  if (has_memo_) {
    InstalledMemoEditor() = [this](uint32_t& block) {
      if (memo_ == nullptr) return;
      modern_detail::EditMemoText(*memo_);
      block = memo_->empty() ? 0 : 1;
    };
  }
  const std::vector<uint8_t> exit_keys = GetSettings().exit_keys;
  // A destructor does the restoring, so it also happens when defining a field or a callable's
  // exception leaves Read early.
  struct Restore {
    MemoEditor& editor;
    const std::vector<uint8_t>& exit_keys;
    ~Restore() {
      InstalledMemoEditor() = std::move(editor);
      SetExitKeys(exit_keys);
    }
  } restore{editor, exit_keys};
  if (!exit_keys_.empty()) SetExitKeys(exit_keys_);
  try {
    for (const auto& field : fields_) {
      field->Define();
      calls.Check();
    }
  } catch (...) {
    // Drops the GETs defined before the failure, so they do not stay behind for a later READ.
    ClearGets();
    throw;
  }
  ::zynex::Read();
  last_key_ = ReadLastKey();
  // Collecting comes before the rethrow, so the variables receive the entered values even when a
  // callable threw.
  for (const auto& field : fields_) field->Collect();
  if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
  calls.Check();
  return ReadExitCode();
}

}  // namespace zynex
