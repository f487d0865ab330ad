// The modern layer's data entry: a Form gathers GETs bound to C++ variables,
// the GET type following from the variable's type, and reads them together.
//
//   std::string name = "Ada";
//   int qty = 1;
//   zynex::Form form;
//   form.Get(5, 3, "Name ", name, 20).Required();
//   form.Get(5, 4, "Qty  ", qty, 5).Range(1, 999);
//   if (form.Read() == zynex::kReadEscape) ...
#pragma once

#include <charconv>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <zynex/runtime/ground/dates.h>
#include <zynex/runtime/interact/sayget.h>

namespace zynex {

// A memo field's text for Form::Get: UTF-8, lines ended by "\n", as
// Table's Record::Memo gives it and Table's writes take it.
struct Memo {
  std::string text;
};

// The variable types a Form edits.
template <class T>
inline constexpr bool kFormVariable =
    std::is_same_v<T, std::string> || std::is_same_v<T, int> || std::is_same_v<T, long> ||
    std::is_same_v<T, double> || std::is_same_v<T, bool> || std::is_same_v<T, Date> || std::is_same_v<T, char> ||
    std::is_same_v<T, int8_t> || std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> ||
    std::is_same_v<T, uint16_t> || std::is_same_v<T, Memo>;

namespace modern_detail {
template <class T>
inline constexpr bool kNever = false;
// A date as the Date GETs show it (the country's style) and back.
std::string DateText(const Date& date);
Date DateOfText(std::string_view text);
// A string field's text without the blanks that fill it out.
std::string TrimmedRight(std::string_view text);
// Throws Error 220 (or halts without a Session) for a long beyond the
// 32-bit range of a LongInt GET.
int32_t LongForGet(long value);
// Edits a memo text (UTF-8) in a window over the screen, its lines each a
// GET; Ctrl-W keeps the text, Esc leaves it as it was.
void EditMemoText(std::string& text);
// Puts a GET's own colours in place for its definition and the ones before
// back afterwards.
class GetColours {
 public:
  GetColours(bool set, bool set_say, uint8_t say, uint8_t get);
  ~GetColours();
  GetColours(const GetColours&) = delete;
  GetColours& operator=(const GetColours&) = delete;

 private:
  bool set_;
  uint8_t say_, get_;
};
}  // namespace modern_detail

class Form {
 public:
  template <class T>
  class Field;

  Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // A GET at (col, row) with its prompt, editing `var` in a field `width`
  // wide (0: the type's default; a string's own length, 10 for a double).
  // A string comes back without the blanks that fill out its field.
  //   std::string  String       int, long  LongInt (32 bits)
  //   double       Real         bool       Boolean
  //   zynex::Date  Date, in the country's date style
  //   char         Char         int8_t     ShortInt     uint8_t   Byte
  //   int16_t      Integer      uint16_t   Word
  //   zynex::Memo  Memo: shows "memo" ("MEMO" when it holds a text); Enter
  //                edits the text in a window over the form
  // Refine it with the chained calls of Field. The GETs are put on the screen
  // when Read starts.
  template <class T>
    requires kFormVariable<T>
  Field<T>& Get(int col, int row, std::string_view prompt, T& var, int width = 0) {
    auto field = std::make_unique<Field<T>>(*this, col, row, prompt, var, width);
    Field<T>& ref = *field;
    fields_.push_back(std::move(field));
    if constexpr (std::is_same_v<T, Memo>) has_memo_ = true;
    return ref;
  }
  template <class T>
    requires(!kFormVariable<T>)
  void Get(int, int, std::string_view, T&, int = 0) {
    static_assert(modern_detail::kNever<T>,
                  "zynex::Form::Get edits a std::string, int, long, double, bool or zynex::Date variable; "
                  "hold text in a std::string, not in a char array");
  }

  // Edits every GET, then stores each field into its variable as it is left;
  // returns the exit code (kReadDone, kReadEscape, kReadBackward,
  // kReadForward, kReadQuit). An exception thrown by a Valid or When
  // callable ends the READ and comes out of Read.
  int Read();

  // Keys that end the READ besides its own (one-byte codes, 128 + scan code
  // for an extended key), for the Reads of this form.
  Form& ExitKeys(std::vector<uint8_t> keys) {
    exit_keys_ = std::move(keys);
    return *this;
  }
  // The key that ended the last Read (ReadLastKey's code).
  uint8_t LastKey() const { return last_key_; }
  // The number of GETs.
  size_t size() const { return fields_.size(); }

 private:
  class FieldBase {
   public:
    virtual ~FieldBase() = default;
    // Defines the GET and its refinements on the current GET level.
    virtual void Define() = 0;
    // Takes a value the READ stored back into the program's variable.
    virtual void Collect() = 0;
    // Takes what the READ stored so far into a variable it does not edit in
    // place, so that Valid and When callables see the fields left before.
    virtual void Sync() = 0;
  };

  // Runs a callable of a field during the READ; an exception is kept for Read
  // and ends the READ.
  bool Call(const std::function<bool()>& callable);

  std::vector<std::unique_ptr<FieldBase>> fields_;
  std::exception_ptr pending_;
  std::vector<uint8_t> exit_keys_;
  uint8_t last_key_ = 0;
  std::string* memo_ = nullptr;  // the text of the memo GET being entered
  bool has_memo_ = false;
};

template <class T>
class Form::Field final : public Form::FieldBase {
  // What the GET edits in place of the variable: a long as a 32-bit LongInt,
  // a Date as its text.
  using Held = std::conditional_t<
      std::is_same_v<T, long>, int32_t,
      std::conditional_t<std::is_same_v<T, Date>, std::string, std::conditional_t<std::is_same_v<T, Memo>, uint32_t, T>>>;

 public:
  Field(Form& form, int col, int row, std::string_view prompt, T& var, int width)
      : form_(form), col_(col), row_(row), prompt_(prompt), var_(var), width_(width) {
    if constexpr (std::is_same_v<T, double>) {
      if (width_ == 0) width_ = 10;
    } else if constexpr (std::is_same_v<T, Memo>) {
      if (width_ == 0) width_ = 4;
    } else if constexpr (std::is_same_v<T, char>) {
      width_ = 1;
    }
  }

  // A PICTURE template and function ("@!", "999-999").
  Field& Picture(std::string_view picture) {
    picture_ = picture;
    return *this;
  }
  // The lowest and highest value accepted.
  Field& Range(const T& low, const T& high)
    requires(!std::is_same_v<T, bool> && !std::is_same_v<T, Memo>)
  {
    low_ = RangeText(low);
    high_ = RangeText(high);
    range_ = true;
    return *this;
  }
  // The range as the GET takes it in text ("1", "99"; dates in the
  // country's style), for a range that comes as text (from a screen file).
  Field& TextRange(std::string_view low, std::string_view high)
    requires(!std::is_same_v<T, bool> && !std::is_same_v<T, Memo>)
  {
    low_ = low;
    high_ = high;
    range_ = true;
    return *this;
  }
  // The field may not be left empty.
  Field& Required() {
    required_ = true;
    return *this;
  }
  // The GET's own colours: `say` for its prompt (and the field once it is
  // left), `get` for the field (else the colours set when Read starts).
  Field& Colours(uint8_t say, uint8_t get) {
    colours_ = say_colour_ = true;
    say_attr_ = say;
    get_attr_ = get;
    return *this;
  }
  // The field's own colour alone; the prompt keeps the say colour.
  Field& Colours(uint8_t get) {
    colours_ = true;
    get_attr_ = get;
    return *this;
  }
  // The first key typed clears the field, in place of editing what it shows.
  Field& Blank() {
    blank_ = true;
    return *this;
  }
  // The field is shown but never entered.
  Field& NoEdit() {
    no_edit_ = true;
    return *this;
  }
  // A string edited as a time (hh:mm:ss), as a date in the country's style
  // (fuzzy: a part may stay blank), or shown as static text.
  Field& AsTime()
    requires std::is_same_v<T, std::string>
  {
    type_ = kGetTime;
    return *this;
  }
  Field& AsDate(bool fuzzy = false)
    requires std::is_same_v<T, std::string>
  {
    type_ = kGetDate;
    decimals_ = fuzzy ? kFuzzyDate : 0;
    return *this;
  }
  Field& AsStatic()
    requires std::is_same_v<T, std::string>
  {
    type_ = kGetStatic;
    return *this;
  }
  // Digits after the decimal point.
  Field& Decimals(int n)
    requires std::is_same_v<T, double>
  {
    decimals_ = n;
    return *this;
  }
  // Checks the value as the field is left: `valid(value)` or `valid()`
  // returns false to keep the cursor in the field.
  template <class F>
  Field& Valid(F valid) {
    static_assert(std::is_invocable_r_v<bool, F&, const T&> || std::is_invocable_r_v<bool, F&>,
                  "Valid takes a callable returning bool, given the field's value or nothing");
    if constexpr (std::is_invocable_r_v<bool, F&, const T&>) {
      valid_ = [this, valid = std::move(valid)]() mutable -> bool {
        Held typed{};
        if (!StoreEditText(GetVar(&typed))) return false;
        return static_cast<bool>(valid(Checked(typed)));
      };
    } else {
      valid_ = [valid = std::move(valid)]() mutable -> bool { return static_cast<bool>(valid()); };
    }
    return *this;
  }
  // Checks the field's text as typed, blanks and all, as it is left:
  // `valid(text)` returns false to keep the cursor in the field.
  template <class F>
  Field& ValidText(F valid) {
    static_assert(std::is_invocable_r_v<bool, F&, const std::string&>,
                  "ValidText takes a callable returning bool, given the text as a std::string");
    valid_ = [valid = std::move(valid)]() mutable -> bool {
      const std::string text = GetVars().edit_text;
      return static_cast<bool>(valid(text));
    };
    return *this;
  }
  // The field is entered only while `when()` returns true (else skipped).
  template <class F>
  Field& When(F when) {
    static_assert(std::is_invocable_r_v<bool, F&>, "When takes a callable returning bool, given nothing");
    when_ = [when = std::move(when)]() mutable -> bool { return static_cast<bool>(when()); };
    return *this;
  }

 private:
  static std::string RangeText(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else if constexpr (std::is_same_v<T, char>) {
      return std::string(1, v);
    } else if constexpr (std::is_same_v<T, Date>) {
      return modern_detail::DateText(v);
    } else if constexpr (std::is_same_v<T, double>) {
      char text[64];
      const auto result = std::to_chars(text, text + sizeof text, v);
      return std::string(text, result.ptr);
    } else {
      return std::to_string(v);
    }
  }
  static T Value(const Held& held) {
    if constexpr (std::is_same_v<T, Date>) return modern_detail::DateOfText(held);
    else if constexpr (std::is_same_v<T, std::string>) return modern_detail::TrimmedRight(held);
    else return static_cast<T>(held);
  }
  // The value a Valid callable is given for the text being left.
  T Checked(const Held& typed) const {
    if constexpr (std::is_same_v<T, Date>) {
      if (typed == shown_) return var_;  // as shown: its own century
    }
    return Value(typed);
  }
  int TypeCode() const {
    if constexpr (std::is_same_v<T, std::string>) return type_;
    else if constexpr (std::is_same_v<T, double>) return kGetReal;
    else if constexpr (std::is_same_v<T, bool>) return kGetBoolean;
    else if constexpr (std::is_same_v<T, Date>) return kGetDate;
    else if constexpr (std::is_same_v<T, char>) return kGetChar;
    else if constexpr (std::is_same_v<T, int8_t>) return kGetShortInt;
    else if constexpr (std::is_same_v<T, uint8_t>) return kGetByte;
    else if constexpr (std::is_same_v<T, int16_t>) return kGetInteger;
    else if constexpr (std::is_same_v<T, uint16_t>) return kGetWord;
    else if constexpr (std::is_same_v<T, Memo>) return kGetMemo;
    else return kGetLongInt;
  }

  void Define() override {
    GetVar var;
    if constexpr (std::is_same_v<T, long>) {
      held_ = modern_detail::LongForGet(var_);
      var = GetVar(&held_);
    } else if constexpr (std::is_same_v<T, Date>) {
      held_ = shown_ = modern_detail::DateText(var_);
      original_ = var_;
      var = GetVar(&held_);
    } else if constexpr (std::is_same_v<T, Memo>) {
      edited_ = var_.text;
      held_ = edited_.empty() ? 0 : 1;
      var = GetVar(&held_);
    } else {
      static_assert(std::is_same_v<Held, T>);
      var = GetVar(&var_);
    }
    {
      modern_detail::GetColours colours(colours_, say_colour_, say_attr_, get_attr_);
      SayGet(col_, row_, prompt_, var, TypeCode(), width_, decimals_);
    }
    if (!picture_.empty()) ::zynex::PICTURE(picture_);
    if (range_) ::zynex::Range(low_, high_);
    if (required_) ::zynex::Required();
    if (blank_) ClearOnKey();
    if (valid_) {
      ValidProc([this] {
        GetProcVars& v = GetVars();
        const bool ok = form_.Call(valid_);
        v.field_valid = ok || v.end_read;
      });
    }
    if (when_ || no_edit_ || std::is_same_v<T, Memo>) {
      BeforeProc([this] {
        if constexpr (std::is_same_v<T, Memo>) form_.memo_ = &edited_;
        if (no_edit_ || (when_ && !form_.Call(when_))) GetVars().skip = true;
      });
    }
  }
  void Collect() override {
    if constexpr (std::is_same_v<T, std::string>) var_ = Value(var_);
    else Sync();
  }
  void Sync() override {
    if constexpr (std::is_same_v<T, Memo>) {
      var_.text = edited_;
    } else if constexpr (std::is_same_v<T, Date>) {
      // A date left as it was shown keeps its own century, which a
      // two-digit year does not show.
      var_ = held_ == shown_ ? original_ : Value(held_);
    } else if constexpr (!std::is_same_v<Held, T>) {
      var_ = Value(held_);
    }
  }

  Form& form_;
  int col_, row_;
  std::string prompt_;
  T& var_;
  int width_;
  int decimals_ = 0;
  std::string picture_;
  bool range_ = false;
  std::string low_, high_;
  bool required_ = false;
  bool colours_ = false, say_colour_ = false, blank_ = false, no_edit_ = false;
  uint8_t say_attr_ = 0, get_attr_ = 0;
  int type_ = kGetString;  // a string's GET type
  std::string edited_;     // a memo's text as the READ edits it
  std::function<bool()> valid_, when_;
  Held held_{};
  std::string shown_;  // a date's text as the READ started
  T original_{};       // a date as the READ started
};

}  // namespace zynex
