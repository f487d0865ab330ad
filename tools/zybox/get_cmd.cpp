// zybox get: one data entry field and a READ; the stored value goes to
// standard output and the READ's exit code is the exit status.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "runtime/ground/bios.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/country.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/image.h"
#include "tools/zybox/commands.h"

namespace {

// The defaults and exit statuses quoted here are set in zybox_get and StatusOfReadCode (20 for
// text, 12 for a real, 4 for a shortint, 253 for PgDn), so a change there needs one here.
constexpr char kHelp[] =
    "Usage: zybox get [OPTIONS] PROMPT\n"
    "Shows PROMPT and one data entry field, lets the user edit it, and prints\n"
    "the value that was stored.\n"
    "\n"
    "Options:\n"
    "  --type NAME       kind of value (default: string):\n"
    "                      string    text\n"
    "                      static    text that is shown and edited but not kept\n"
    "                      char      one character\n"
    "                      boolean   Y or N (T and F are taken too)\n"
    "                      byte      0 to 255\n"
    "                      shortint  -128 to 127 (width 4)\n"
    "                      integer   -32768 to 32767\n"
    "                      word      0 to 65535\n"
    "                      longint   -2147483648 to 2147483647\n"
    "                      real      a number with --decimals places\n"
    "                      date      a date in the country's style (COUNTRY);\n"
    "                                --width 10 for four-digit years; --value\n"
    "                                takes YYYY-MM-DD and YYYYMMDD too\n"
    "                      time      MM:SS (width 5; HH:MM with --picture H)\n"
    "                                or HH:MM:SS (width 8)\n"
    "  --width N         field width (default: the type's own; for text the\n"
    "                    length of --value, at least 20; 12 for a real)\n"
    "  --decimals N      decimal places of a real (at most width - 2, so a\n"
    "                    digit fits before the point); '@' lets a date take\n"
    "                    '?' and 00 for unknown parts\n"
    "  --picture P       template: 9 digit, # digit or sign, A letter (to\n"
    "                    capitals), a letter, L logical, Y yes/no, ! capitals,\n"
    "                    X anything; other characters are shown as they are.\n"
    "                    Or @F [template] with the function F: ! capitals,\n"
    "                    E cursor at the end, K clear on the first key,\n"
    "                    M choices (\"@M Red;Green;Blue\", Space picks),\n"
    "                    R required, Z zero shown blank\n"
    "  --range LOW HIGH  smallest and largest value accepted (for char: LOW\n"
    "                    lists the characters accepted)\n"
    "  --required        the field may not be left empty\n"
    "  --value V         the value to start with\n"
    "  --iso             a date is printed as YYYY-MM-DD (and edited with a\n"
    "                    four-digit year)\n"
    "\n"
    "In a number field the first character typed replaces the value shown.\n"
    "A date or time left blank prints an empty line.\n"
    "\n"
    "Keys: Enter or Ctrl-End accept; Esc cancels; PgDn, PgUp and Up end too.\n"
    "Left/Right, Home/End, Ins, Del, Backspace and the WordStar keys edit.\n"
    "\n"
    "The value is printed (text without trailing blanks) unless the field was\n"
    "left with Esc or Ctrl-Q. Exit status: 0 accepted, 1 Ctrl-Q, 2 Esc,\n"
    "253 PgDn, 254 PgUp or Up, 255 a failure (bad arguments included).\n";

// The READ's exit code as the exit status: PgDn's FFh would be the status of
// a failure, so it moves to 253.
int StatusOfReadCode(uint8_t code) { return code == zynex::kReadForward ? 253 : code; }

struct TypeName {
  const char* name;
  zynex::GetType type;
};
// Names must stay in lower case: zybox_get lowers the user's word before the lookup, so "Integer"
// finds "integer", while an entry with a capital could not be matched.
constexpr TypeName kTypes[] = {
    {"string", zynex::kGetString}, {"static", zynex::kGetStatic},   {"char", zynex::kGetChar},
    {"boolean", zynex::kGetBoolean}, {"byte", zynex::kGetByte},     {"shortint", zynex::kGetShortInt},
    {"integer", zynex::kGetInteger}, {"word", zynex::kGetWord},     {"longint", zynex::kGetLongInt},
    {"real", zynex::kGetReal},       {"date", zynex::kGetDate},     {"time", zynex::kGetTime},
};

// Compares exactly and leaves the folding of case to the caller; an unknown name gives nullopt,
// which becomes a usage error.
std::optional<zynex::GetType> TypeOf(std::string_view name) {
  for (const TypeName& t : kTypes)
    if (name == t.name) return t.type;
  return std::nullopt;
}

// Decides both whether --range bounds are compared as numbers and whether the first key typed
// clears the field. Dates and times do not count as numeric, although they are made of digits.
bool IsNumeric(zynex::GetType type) {
  switch (type) {
    case zynex::kGetByte: case zynex::kGetShortInt: case zynex::kGetInteger:
    case zynex::kGetWord: case zynex::kGetLongInt: case zynex::kGetReal:
      return true;
    default:
      return false;
  }
}

// Parses a whole number with blanks around it allowed: " +42 " gives 42. Range limits of the field
// types are left to the callers; a number too large for 64 bits gives nullopt.
std::optional<int64_t> Integer(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars accepts a minus sign but no plus sign, so the plus is dropped by hand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The pointer test demands that the whole text was used up; "4x" stops at the x and is refused
  // instead of being read as 4.
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

// Takes its text by value because the separators are rewritten in place. A point is still accepted
// where the country uses a comma, so "3,5" and "3.5" both give 3.5 there. Text left over after the
// number, or a magnitude beyond a double, gives nullopt.
std::optional<double> Real(std::string s) {
  for (char& c : s)
    if (c == zynex::DecimalSeparator()) c = '.';
  std::string_view v = s;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  double d = 0;
  const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
  if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) return std::nullopt;
  if (!std::isfinite(d)) return std::nullopt;  // nan and infinities are no field values
  return d;
}

// Folds ASCII letters only; other bytes pass unchanged, whatever the locale.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The variable of each type, filled from --value.
struct Value {
  // These initial values are what the field starts with when --value is absent. Only the member
  // that belongs to the chosen type is used.
  bool b = false;
  uint8_t u8 = 0;
  int8_t i8 = 0;
  int16_t i16 = 0;
  uint16_t u16 = 0;
  int32_t i32 = 0;
  double real = 0;
  char ch = ' ';
  // Shared by string, static, date and time, the types that fall to the default case of var().
  std::string text;

  // Hands out a pointer into this object. The field edits the member through it during Read, and
  // Printed takes the result from the same member, so the Value must stay in place until then. The
  // cases here and in Printed have to agree.
  zynex::GetVar var(zynex::GetType type) {
    switch (type) {
      case zynex::kGetBoolean: return &b;
      case zynex::kGetByte: return &u8;
      case zynex::kGetShortInt: return &i8;
      case zynex::kGetInteger: return &i16;
      case zynex::kGetWord: return &u16;
      case zynex::kGetLongInt: return &i32;
      case zynex::kGetReal: return &real;
      case zynex::kGetChar: return &ch;
      default: return &text;
    }
  }
};

// True when a text from the command line holds no control characters (a Tab
// or a line end would not come back as it was given).
bool Kept(std::string_view utf8) { return !zynex::HasControlCharacter(utf8); }

// Why --range LOW HIGH lets no value pass (or is no range of the type), or "".
std::string RangeProblem(zynex::GetType type, const std::string& low, const std::string& high) {
  // The bounds arrive in code page 437 and are turned back into UTF-8 because the message goes to
  // the shell.
  const std::string shown = "--range " + zybox::ToShell(low) + " " + zybox::ToShell(high);
  if (IsNumeric(type)) {
    // Bounds that are not numbers are the library's to report.
    const auto lo = Real(low), hi = Real(high);
    // Equal bounds pass, since they still admit one value: 5 5 is accepted, 10 5 is refused.
    if (lo && hi && *lo > *hi) return shown + ": LOW is above HIGH, so no value could pass";
  } else if ((type == zynex::kGetString || type == zynex::kGetChar) && low > high) {
    return shown + ": LOW is above HIGH, so no value could pass";
  }
  return "";
}

// Takes --value into the variable; false when it is not a value of the type.
bool SetValue(Value& v, zynex::GetType type, const std::string& text) {
  // Expects text already converted to code page 437. On false the caller gives up with a usage
  // error before the terminal is opened.
  switch (type) {
    case zynex::kGetBoolean: {
      const std::string t = Lower(text);
      // Fixed English words are taken in any case, and an empty value counts as no.
      if (t == "y" || t == "yes" || t == "t" || t == "true" || t == "1") v.b = true;
      else if (t == "n" || t == "no" || t == "f" || t == "false" || t == "0" || t.empty()) v.b = false;
      else return false;
      return true;
    }
    case zynex::kGetByte: case zynex::kGetShortInt: case zynex::kGetInteger:
    case zynex::kGetWord: case zynex::kGetLongInt: {
      const auto n = Integer(text);
      if (!n) return false;
      struct { int64_t lo, hi; } lim{};
      // The limits are checked on the 64-bit number, before narrowing could wrap it: 300 for a
      // byte is refused here instead of turning into 44.
      switch (type) {
        case zynex::kGetByte: lim = {0, 255}; break;
        case zynex::kGetShortInt: lim = {-128, 127}; break;
        case zynex::kGetInteger: lim = {-32768, 32767}; break;
        case zynex::kGetWord: lim = {0, 65535}; break;
        default: lim = {INT32_MIN, INT32_MAX}; break;
      }
      if (*n < lim.lo || *n > lim.hi) return false;
      // All the integer members are set, but the range check covers only the chosen type. A word
      // of 300 leaves 44 in u8, which is not read, because var() and Printed select by the same
      // type.
      v.u8 = static_cast<uint8_t>(*n);
      v.i8 = static_cast<int8_t>(*n);
      v.i16 = static_cast<int16_t>(*n);
      v.u16 = static_cast<uint16_t>(*n);
      v.i32 = static_cast<int32_t>(*n);
      return true;
    }
    case zynex::kGetReal: {
      const auto d = Real(text);
      if (!d) return false;
      v.real = *d;
      return true;
    }
    case zynex::kGetChar:
      // Counts code page 437 bytes, one per character, so an accented letter that takes two bytes
      // in UTF-8 still fits. An empty value becomes a blank.
      if (text.size() > 1) return false;
      v.ch = text.empty() ? ' ' : text[0];
      return true;
    default:
      // Text, dates and times are accepted as they are; a date is looked at again once the
      // terminal is open.
      v.text = text;
      return true;
  }
}

// Formats the stored variable for output, still in code page 437; the caller converts it to UTF-8.
// `decimals` matters for reals only. An empty result stands for a blank date or time, and the
// caller relies on that to skip the ISO conversion.
std::string Printed(const Value& v, zynex::GetType type, int decimals) {
  switch (type) {
    case zynex::kGetBoolean:
      // The letters come from the runtime's settings, so they need not be Y and N.
      return std::string(1, v.b ? zynex::GetSettings().answer_yes : zynex::GetSettings().answer_no);
    case zynex::kGetByte: return std::to_string(v.u8);
    case zynex::kGetShortInt: return std::to_string(v.i8);
    case zynex::kGetInteger: return std::to_string(v.i16);
    case zynex::kGetWord: return std::to_string(v.u16);
    case zynex::kGetLongInt: return std::to_string(v.i32);
    case zynex::kGetReal: {
      // Large enough for any double in fixed notation: a sign, 309 digits, the point and up to 254
      // decimals come to 565 characters.
      char buf[720];
      // Negative zero compares equal to 0 and is replaced, so it does not print with a minus sign.
      const auto r = std::to_chars(buf, buf + sizeof buf, v.real == 0 ? 0.0 : v.real,
                                   std::chars_format::fixed, decimals);
      std::string s = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
      for (char& c : s)
        if (c == '.') c = zynex::DecimalSeparator();
      return s;
    }
    case zynex::kGetChar: return std::string(1, v.ch);
    case zynex::kGetDate: case zynex::kGetTime:
      // A field left blank holds only its separators: nothing was entered.
      if (v.text.find_first_of("0123456789?") == std::string::npos) return "";
      return zynex::RTrim(v.text);
    default: return zynex::RTrim(v.text);
  }
}

}  // namespace

// Runs in fixed stages: collect the words, settle the width and check the options against each
// other, open the terminal, define the field, read it, close the terminal and print. Options are
// checked together only after the loop, so their order on the command line does not matter.
// Returns before OpenTerminal need no clean-up; every return after it must go through
// CloseTerminal first.
int zybox_get(int argc, char** argv) {
  zynex::GetType type = zynex::kGetString;
  // A width of -1 means that --width was not given, which has to stay distinct from an explicit 0
  // until the defaults are filled in.
  int width = -1, decimals = 0;
  bool fuzzy = false, required = false, has_range = false, iso = false;
  std::string picture, low, high, value, prompt;
  bool has_value = false;
  bool has_prompt = false, options_end = false;

  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Advances `i` past the value it returns, and gives null at the end of the words. The value is
    // taken even when it starts with a dash, so --value -5 works.
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    // A lone "-" is no option and becomes the prompt. After "--" every word is taken as a prompt,
    // including one that starts with a dash.
    if (!options_end && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        options_end = true;
      } else if (a == "--help" || a == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
      } else if (a == "--type") {
        const char* n = next();
        if (!n) return zybox::Usage("get: --type needs a NAME");
        const auto t = TypeOf(Lower(n));
        if (!t) return zybox::Usage("get: unknown type '" + std::string(n) + "' (see 'zybox get --help')");
        type = *t;
      } else if (a == "--width") {
        const char* n = next();
        const auto w = n ? Integer(n) : std::nullopt;
        if (!w || *w < 0 || *w > 255) return zybox::Usage("get: --width needs a number from 0 to 255");
        width = static_cast<int>(*w);
      } else if (a == "--decimals") {
        const char* n = next();
        // "@" selects fuzzy dates and leaves `decimals` alone; whether the type is a date can be
        // checked only after the loop, as --type may come later.
        if (n && std::string_view(n) == "@") {
          fuzzy = true;
        } else {
          const auto d = n ? Integer(n) : std::nullopt;
          if (!d || *d < 0 || *d > 254) return zybox::Usage("get: --decimals needs a number from 0 to 254, or @");
          decimals = static_cast<int>(*d);
        }
      } else if (a == "--picture") {
        const char* n = next();
        if (!n) return zybox::Usage("get: --picture needs a picture");
        picture = zybox::FromShell(n, false);
      } else if (a == "--range") {
        // Both words must exist before either is consumed, because the two argv[++i] below do no
        // check of their own.
        if (i + 2 >= argc) return zybox::Usage("get: --range needs LOW and HIGH");
        if (!Kept(argv[i + 1]) || !Kept(argv[i + 2]))
          return zybox::Usage("get: --range may not hold a Tab or other control characters");
        low = zybox::FromShell(argv[++i], false);
        high = zybox::FromShell(argv[++i], false);
        has_range = true;
      } else if (a == "--required") {
        required = true;
      } else if (a == "--iso") {
        iso = true;
      } else if (a == "--value") {
        const char* n = next();
        if (!n) return zybox::Usage("get: --value needs a value");
        if (!Kept(n)) return zybox::Usage("get: --value may not hold a Tab or other control characters");
        value = zybox::FromShell(n, false);
        // Measured after conversion, so the limit counts characters of the field and not UTF-8
        // bytes.
        if (value.size() > 255)
          return zybox::Usage("get: --value has " + std::to_string(value.size()) + " characters, at most 255 fit a field");
        has_value = true;
      } else {
        return zybox::Usage("get: unknown option '" + std::string(a) + "'");
      }
      continue;
    }
    if (has_prompt) return zybox::Usage("get: too many arguments (quote the prompt)");
    prompt = zybox::FromShell(a, false);
    has_prompt = true;
  }
  if (!has_prompt) return zybox::Usage("get: missing PROMPT");

  Value v;
  const bool text_type = type == zynex::kGetString || type == zynex::kGetStatic;
  // A starting value of 35 characters gets a field of 35, one of 5 characters gets 20.
  if (text_type && width < 0) width = std::max<int>(20, static_cast<int>(std::min<size_t>(value.size(), 255)));
  if (type == zynex::kGetReal && width < 0) width = 12;
  // Width 4 takes -128; the library default of 3 stops at -99.
  if (type == zynex::kGetShortInt && width < 0) width = 4;
  // With 0 the choice of width is left to the library. This has to follow the type defaults above,
  // which test for a negative width, and precede the --iso check below, which would refuse -1.
  if (width < 0) width = 0;
  if (fuzzy && type != zynex::kGetDate) return zybox::Usage("get: --decimals @ is for dates only");
  if (type == zynex::kGetReal && decimals > 0) {
    // The decimal point needs a digit before it (width 0 makes a 1-wide field).
    const int most = std::max(width, 1) - 2;
    if (decimals > most)
      return zybox::Usage("get: --decimals " + std::to_string(decimals) + " leaves no digit before the point in a " +
                          std::to_string(std::max(width, 1)) + "-wide field (at most " +
                          std::to_string(std::max(most, 0)) + ")");
  }
  if (has_range) {
    if (const std::string why = RangeProblem(type, low, high); !why.empty()) return zybox::Usage("get: " + why);
  }
  if (iso && type != zynex::kGetDate) return zybox::Usage("get: --iso is for dates only");
  if (iso && fuzzy) return zybox::Usage("get: --iso dates have no unknown parts (--decimals @)");
  if (iso && width != 0 && width != 10) return zybox::Usage("get: --iso dates have four-digit years (width 10)");
  // Forced even when no width was given: the tests for width == 10 below select four-digit years,
  // which the ISO output at the end depends on.
  if (iso) width = 10;
  if (has_value) {
    if (!SetValue(v, type, value)) return zybox::Usage("get: --value '" + value + "' is not a valid value of the type");
  }

  // OpenTerminal has already printed the reason for a failure, so only the status is left to
  // return.
  if (!zybox::OpenTerminal()) return zybox::kFailureStatus;
  auto& d = zynex::Video();
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < zynex::kScreenCols; ++c) {
      d.cell(c, r)[0] = ' ';
      d.cell(c, r)[1] = 0x07;
    }
  zynex::InitSayGet();
  if (type == zynex::kGetDate && has_value) {
    // A date given in any accepted form goes into the field in the
    // country's form (known once the terminal is open); anything else is
    // the field's to judge.
    std::string stored;
    // When the text does not convert, or converts to eight blanks, v.text stays as it was typed.
    if (zynex::InputDateToStored(v.text, zynex::DateStyle(), width == 10 ? -1 : zynex::CurrentCentury(), stored) &&
        stored != "        ")
      v.text = zynex::DateFromStored(stored, zynex::DateStyle(), width == 10);
  }
  // Uses the same width test as the conversion above, so the prepared text and the field agree on
  // the number of year digits.
  if (type == zynex::kGetDate) zynex::SetGetDateFormat(zynex::DateStyle(), width == 10);
  zynex::SetAllowEsc(true);
  zynex::SetErrorTone(550, 100, 1);

  // Definition errors go to standard error rather than the halt panel.
  zynex::SetHaltOff();
  // Clears older errors so that the ErrorNumber test below reports only what the field definition
  // raised.
  zynex::ClearError();
  const int row = std::max(2, d.rows / 2);
  // The field keeps a pointer into `v`, which therefore has to live until Read returns. The last
  // argument does double duty: the fuzzy marker for dates, otherwise the number of decimals.
  zynex::SayGet(3, row, prompt + " ", v.var(type), type, width, fuzzy ? zynex::kFuzzyDate : decimals);
  // This call and the ones below name no field; they apply to the one just defined and so must
  // come after SayGet.
  if (!picture.empty()) zynex::PICTURE(picture);
  if (IsNumeric(type)) zynex::ClearOnKey();
  if (has_range) zynex::Range(low, high);
  if (required) zynex::Required();
  zynex::SetHaltOn();
  if (zynex::ErrorNumber() != 0) {
    // The text is copied before the clean-up calls, so the message does not depend on what they do
    // to the error state. The terminal is closed before Usage prints, or the message would go to
    // the alternate screen and vanish with it.
    const std::string context = zynex::Errors().context;
    zynex::ClearGets();
    zybox::CloseTerminal();
    return zybox::Usage("get: " + zybox::ToShell(context));
  }

  const std::string hint = "Enter: accept   Esc: cancel";
  for (size_t i = 0; i < hint.size(); ++i) {
    // Only the character byte is written; the second byte keeps the value from the fill above.
    d.cell(static_cast<int>(i) + 2, d.rows - 1)[0] = static_cast<uint8_t>(hint[i]);
  }
  zynex::Read();
  // The exit code is fetched while the runtime is still up, and the value is printed only after
  // the terminal is handed back, since output on the alternate screen would be lost.
  const uint8_t code = zynex::ReadExitCode();
  zybox::CloseTerminal();
  // Leaving with Esc or Ctrl-Q prints nothing, not even an empty line, so a script can tell a
  // cancelled field from a blank one by the output as well as by the status.
  if (code != zynex::kReadEscape && code != zynex::kReadQuit) {
    std::string shown = Printed(v, type, type == zynex::kGetReal ? decimals : 0);
    // The field holds the date in the country's order with a four-digit year; it goes through the
    // stored form to reach YYYY-MM-DD. A blank date skips this and prints an empty line.
    if (iso && !shown.empty()) shown = zynex::IsoDateFromStored(zynex::DateToStored(shown, zynex::DateStyle(), true, 0));
    std::printf("%s\n", zybox::ToShell(shown).c_str());
  }
  std::fflush(stdout);
  return StatusOfReadCode(code);
}
