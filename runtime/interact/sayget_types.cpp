// Type rules of GET fields: default widths, automatic ranges and templates,
// conversions between a field's text and its variable, and the checks made
// when a field is left.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/ground/country.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/ground/real48.h"
#include "runtime/interact/sayget_internal.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/numbers.h"

namespace zynex::sayget {

using picture::IsLiteralAt;

namespace {

// A plain range test: it ignores the locale and also works for negative char values, which the
// standard isdigit must not be given.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Memo is left out although its variable is an integer, so no number parsing or range is applied
// to the word shown in its field.
bool IsIntegerType(int type) {
  return type == kGetByte || type == kGetWord || type == kGetInteger || type == kGetShortInt ||
         type == kGetLongInt;
}

// Held in 64 bits so that the limits of the 32-bit type can be compared with larger typed numbers.
struct Limits {
  int64_t low, high;
};

Limits TypeLimits(int type) {
  switch (type) {
    case kGetByte: return {0, 255};
    case kGetWord: return {0, 65535};
    case kGetInteger: return {-32768, 32767};
    case kGetShortInt: return {-128, 127};
    // Callers pass integer types only, so the default stands for LongInt.
    default: return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  }
}

// ---- variable access ----

int64_t ReadInt(const GetVar& v) {
  // The casts rely on kind() describing the pointer correctly. Kinds that hold no whole number
  // read as 0.
  switch (v.kind()) {
    case GetVar::Kind::U8: return *static_cast<uint8_t*>(v.ptr());
    case GetVar::Kind::I8: return *static_cast<int8_t*>(v.ptr());
    case GetVar::Kind::U16: return *static_cast<uint16_t*>(v.ptr());
    case GetVar::Kind::I16: return *static_cast<int16_t*>(v.ptr());
    case GetVar::Kind::I32: return *static_cast<int32_t*>(v.ptr());
    case GetVar::Kind::U32: return *static_cast<uint32_t*>(v.ptr());
    case GetVar::Kind::Bool: return *static_cast<bool*>(v.ptr()) ? 1 : 0;
    // Goes through uint8_t so that characters above 127 give 128 to 255 and not negative numbers.
    case GetVar::Kind::Char: return static_cast<uint8_t>(*static_cast<char*>(v.ptr()));
    default: return 0;
  }
}

// Narrows without checking, so numbers must be clamped before they get here. Kinds that hold no
// whole number are left alone.
void WriteInt(const GetVar& v, int64_t n) {
  switch (v.kind()) {
    case GetVar::Kind::U8: *static_cast<uint8_t*>(v.ptr()) = static_cast<uint8_t>(n); break;
    case GetVar::Kind::I8: *static_cast<int8_t*>(v.ptr()) = static_cast<int8_t>(n); break;
    case GetVar::Kind::U16: *static_cast<uint16_t*>(v.ptr()) = static_cast<uint16_t>(n); break;
    case GetVar::Kind::I16: *static_cast<int16_t*>(v.ptr()) = static_cast<int16_t>(n); break;
    case GetVar::Kind::I32: *static_cast<int32_t*>(v.ptr()) = static_cast<int32_t>(n); break;
    case GetVar::Kind::U32: *static_cast<uint32_t*>(v.ptr()) = static_cast<uint32_t>(n); break;
    case GetVar::Kind::Bool: *static_cast<bool*>(v.ptr()) = n != 0; break;
    case GetVar::Kind::Char: *static_cast<char*>(v.ptr()) = static_cast<char>(n); break;
    default: break;
  }
}

double ReadReal(const GetVar& v) {
  if (v.kind() == GetVar::Kind::Double) return *static_cast<double*>(v.ptr());
  if (v.kind() == GetVar::Kind::Real6) return Real48ToDouble(static_cast<uint8_t*>(v.ptr()));
  return 0.0;
}

std::string ReadText(const GetVar& v) {
  if (v.kind() == GetVar::Kind::String) return *static_cast<std::string*>(v.ptr());
  if (v.kind() == GetVar::Kind::PString) {
    const auto* b = static_cast<const uint8_t*>(v.ptr());
    // The first byte is the length and size() includes it. Taking the smaller value keeps a wrong
    // length byte from reading past the buffer.
    const size_t n = std::min<size_t>(b[0], v.size() - 1);
    return std::string(reinterpret_cast<const char*>(b + 1), n);
  }
  return {};
}

void WriteText(const GetVar& v, std::string_view text) {
  if (v.kind() == GetVar::Kind::String) {
    *static_cast<std::string*>(v.ptr()) = std::string(text);
  } else if (v.kind() == GetVar::Kind::PString) {
    auto* b = static_cast<uint8_t*>(v.ptr());
    // Text that is too long is cut to the room behind the length byte.
    const size_t n = std::min(text.size(), v.size() - 1);
    b[0] = static_cast<uint8_t>(n);
    std::memcpy(b + 1, text.data(), n);
  }
}

// ---- number texts ----

std::string FormatReal(double value, int width, int decimals) {
  // Infinity and NaN have no fixed-point text, so they are shown as 0.
  return FixedText(std::isfinite(value) ? value : 0.0, width, decimals);
}

// Puts `digits` left-aligned into the editable positions of the field;
// '*' throughout when it does not fit.
std::string IntoEditable(std::string_view digits, std::string_view tmpl, size_t length) {
  // Take the template "99-999" with the dash as its literal. The digits 1234 give "12-34 ", while
  // 123456 has six digits for five positions and gives "**-***".
  std::string s(length, ' ');
  size_t editable = 0;
  for (size_t i = 0; i < length; ++i)
    if (!IsLiteralAt(tmpl, i)) ++editable;
  const bool fits = digits.size() <= editable;
  size_t k = 0;
  for (size_t i = 0; i < length; ++i) {
    if (IsLiteralAt(tmpl, i)) {
      s[i] = tmpl[i];
    } else if (!fits) {
      s[i] = '*';
    } else if (k < digits.size()) {
      s[i] = digits[k++];
    }
  }
  return s;
}

// The way back from IntoEditable: dropping the literals turns "12-34 " into "1234 ", which can
// then be parsed as one number.
std::string EditableText(const GetRecord& g, std::string_view text) {
  std::string s;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsLiteralAt(FieldTemplate(g), i)) s.push_back(text[i]);
  return s;
}

// ---- dates and times ----

bool BlankDate(std::string_view text, int date_format) {
  DateTextParts p;
  // Text that does not split into parts counts as blank only if it holds nothing but blanks.
  if (!SplitDateText(text, date_format, p)) return AllBlanks(text);
  return AllBlanks(p.year) && AllBlanks(p.month) && AllBlanks(p.day);
}

// A part's number with "?" as 1; -1 when a character is not a digit.
int PartValue(std::string_view part, bool fuzzy) {
  // An empty part gives 0, but a blank inside a part gives -1, so a half-filled date is not valid.
  int n = 0;
  for (char c : part) {
    if (fuzzy && c == '?') c = '1';
    if (!IsDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Calendar key yyyymmdd of a date text; -1 when it is not a valid date.
int64_t DateKey(std::string_view text, int date_format, bool fuzzy) {
  DateTextParts p;
  if (!SplitDateText(text, date_format, p)) return -1;
  int year = PartValue(p.year, fuzzy);
  int month = PartValue(p.month, fuzzy);
  int day = PartValue(p.day, fuzzy);
  if (year < 0 || month < 0 || day < 0) return -1;
  if (fuzzy && month == 0) month = 11;
  if (fuzzy && day == 0) day = 11;
  // Must come before the day test, because the length of February depends on the full year.
  if (p.year.size() == 2) year += CurrentCentury() * 100;
  if (day < 1 || day > DaysInMonth(year, month)) return -1;
  // Keys compare in calendar order: 29 February 2024 becomes 20240229.
  return int64_t{year} * 10000 + month * 100 + day;
}

// Seconds (or minutes for MM:SS / HH:MM) of a time text: its pairs taken in
// base 60, blanks as 0. -1 when a pair holds anything else.
int64_t TimeValue(std::string_view text) {
  // "01:30" gives 90 and "01:30:15" gives 5415. Two times can only be compared when they have the
  // same number of pairs.
  int64_t v = 0;
  size_t i = 0;
  bool any = false;
  // The test includes the end of the text, so a closing colon adds an empty pair worth 0: "12:"
  // gives 720.
  while (i <= text.size()) {
    const size_t colon = text.find(':', i);
    const std::string_view part = text.substr(i, colon == std::string_view::npos ? std::string_view::npos : colon - i);
    int64_t n = 0;
    for (char c : part) {
      if (c == ' ') c = '0';
      if (!IsDigit(c)) return -1;
      // Stops adding digits once the number reaches a million, so a long run of digits cannot
      // overflow, while each character is still checked.
      if (n < 1000000) n = n * 10 + (c - '0');
    }
    // Far past any time of day: refused rather than overflowing.
    if (v > (std::numeric_limits<int64_t>::max() - n) / 60) return -1;
    v = v * 60 + n;
    any = true;
    if (colon == std::string_view::npos) break;
    i = colon + 1;
  }
  return any ? v : -1;
}

int TimePair(std::string_view text, size_t at) {
  // A pair that is not there counts as 0, so an "HH:MM" text passes the test of its third pair.
  if (at + 2 > text.size()) return 0;
  int n = 0;
  for (size_t i = at; i < at + 2; ++i) {
    char c = text[i];
    if (c == ' ') c = '0';
    if (!IsDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

// ---- parsing ----

std::optional<int64_t> ParseInteger(std::string_view text) {
  // A blank text, or a minus sign alone, gives 0. A blank between digits is an error, so "1 2" has
  // no value.
  const std::string t = Trim(text);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  int64_t n = 0;
  for (; i < t.size(); ++i) {
    if (!IsDigit(t[i])) return std::nullopt;
    // Further digits are ignored once the number reaches 2 to the 40th. That is far beyond the
    // 32-bit limits, so range checks and clamping still see it as too large, without overflow.
    if (n < (int64_t{1} << 40)) n = n * 10 + (t[i] - '0');
  }
  return negative ? -n : n;
}

std::optional<double> ParseReal(std::string_view text, char dp) {
  std::string t = Trim(text);
  // Blanks next to the decimal point belong to an unfilled part.
  std::string s;
  for (size_t i = 0; i < t.size(); ++i) {
    // The country's decimal point and a plain '.' both become '.', so either form is understood.
    const char c = t[i] == dp ? '.' : t[i];
    if (c == ' ') {
      size_t j = i;
      while (j < t.size() && t[j] == ' ') ++j;
      // "12 . 5" is read as 12.5 because both blanks touch the point, while "1 2" is refused.
      const bool before_point = j < t.size() && (t[j] == dp || t[j] == '.');
      const bool after_point = !s.empty() && s.back() == '.';
      if (!before_point && !after_point) return std::nullopt;
      // One less than the next character, because the loop adds one.
      i = j - 1;
      continue;
    }
    s.push_back(c);
  }
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  std::string digits;
  bool point = false, any = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      digits.push_back(s[i]);
      any = true;
    } else if (s[i] == '.' && !point) {
      digits.push_back('.');
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // A field without digits counts as 0, even if it holds a minus sign or a point.
  if (!any) return 0.0;
  double v = 0.0;
  if (!DecimalTextToDouble(digits, &v)) return std::nullopt;
  return negative ? -v : v;
}

// ---- type table ----

bool VarFitsType(int type, const GetVar& var) {
  using K = GetVar::Kind;
  // The readers and writers cast the pointer by its kind, so a GET with an unsuitable variable
  // would be read as 0 or empty text. A Boolean or Char may also use a plain byte.
  const K k = var.kind();
  switch (type) {
    case kGetBoolean: return k == K::Bool || k == K::U8;
    case kGetByte: return k == K::U8;
    case kGetChar: return k == K::Char || k == K::U8;
    case kGetDate: case kGetTime: case kGetString: case kGetStatic:
      return k == K::String || k == K::PString;
    case kGetReal: return k == K::Double || k == K::Real6;
    case kGetWord: return k == K::U16;
    case kGetInteger: return k == K::I16;
    case kGetShortInt: return k == K::I8;
    case kGetLongInt: return k == K::I32;
    case kGetMemo: return k == K::I32 || k == K::U32;
    default: return false;
  }
}

// JoinDate puts the parts in the order of the date format, so the template follows the same format
// that SplitDateText is given.
std::string DateTemplate(int date_format, bool four_digit_years) {
  return JoinDate(date_format, four_digit_years ? "9999" : "99", "99", "99");
}

std::string RealTemplate(int width, int decimals, char decimal_point) {
  std::string t(static_cast<size_t>(std::max(width, 0)), '#');
  // Width 8 with 2 decimals puts the point at index 8 - 2 - 1 = 5 and gives "#####.##". Without
  // room for the decimals the template has no point.
  if (decimals > 0 && decimals < width) t[static_cast<size_t>(width - decimals - 1)] = decimal_point;
  return t;
}

// A width of 0 asks for the type's default. An automatic range is set for widths in which a number
// outside the type could be typed, and for some narrower ones, with bounds that fit the width.
void ApplyTypeDefaults(GetRecord& g, int width, const SayGetSettings& s) {
  if (width < 0) width = 0;
  width = std::min(width, 255);
  auto range = [&g](std::string low, std::string high) {
    g.range_low = std::move(low);
    g.range_high = std::move(high);
    g.range_set = true;
  };
  int w = width;
  switch (g.type) {
    case kGetBoolean:
    case kGetChar:
      w = 1;
      break;
    case kGetByte:
      if (w == 0) w = 3;
      if (w == 2) range("0", "99");
      else if (w >= 3) range("0", "255");
      break;
    case kGetWord:
      if (w == 0) w = 5;
      // For width 3 the upper bound is "999".
      if (w >= 2 && w <= 4) range("0", std::string(static_cast<size_t>(w), '9'));
      else if (w >= 5) range("0", "65535");
      break;
    case kGetInteger:
      if (w == 0) w = 6;
      // Five characters hold "-9999" at the lowest, as the sign takes one place, but "32767" still
      // fits at the top. Shorter fields cannot hold a number outside the type and get no range.
      if (w == 5) range("-9999", "32767");
      else if (w >= 6) range("-32768", "32767");
      break;
    case kGetShortInt:
      if (w == 0) w = 3;
      // Three characters hold "-99" at the lowest, while "127" fits.
      if (w == 3) range("-99", "127");
      else if (w >= 4) range("-128", "127");
      break;
    case kGetLongInt:
      if (w == 0) w = 11;
      // The lower bound has nine digits because the minus sign takes the tenth place. The largest
      // value needs all ten.
      if (w == 10) range("-999999999", "2147483647");
      else if (w >= 11) range("-2147483648", "2147483647");
      break;
    case kGetDate:
      // The width asked for is ignored; the year setting alone decides it.
      w = s.four_digit_years ? 10 : 8;
      g.tmpl = DateTemplate(s.date_format, s.four_digit_years);
      break;
    case kGetTime:
      // Any width above 5 gives hours, minutes and seconds; everything else gives two pairs.
      w = w > 5 ? 8 : 5;
      g.tmpl = w == 5 ? "99:99" : "99:99:99";
      break;
    case kGetReal:
      if (w == 0) w = 1;
      // The decimal point needs a digit before it.
      g.decimals = std::clamp(g.decimals, 0, std::max(w - 1, 0));
      // Built after the clamp so that the template and the stored number of decimals agree, as
      // FieldTextFromVar formats with one and then applies the other.
      g.tmpl = RealTemplate(w, g.decimals, DecimalSeparator());
      break;
    case kGetString:
    case kGetStatic:
      // Takes the length of the variable's present text, so an empty string gives a field of width
      // 0.
      if (w == 0) w = static_cast<int>(std::min<size_t>(ReadText(g.var).size(), 255));
      break;
    case kGetMemo:
      if (w == 0) w = 4;
      break;
    default:
      break;
  }
  g.width = w;
}

picture::CharRules RulesFor(const GetRecord& g, const SayGetSettings& s) {
  picture::CharRules r;
  r.decimal_point = DecimalSeparator();
  r.yes = s.answer_yes;
  r.no = s.answer_no;
  // For a date, `decimals` does not count digits but marks the fuzzy form.
  r.fuzzy_date = g.type == kGetDate && g.decimals == kFuzzyDate;
  return r;
}

// A first filter by type alone. Reader::Type then tests the character against the template, so
// passing here does not mean that it fits the position.
bool TypeAccepts(const GetRecord& g, uint8_t c, const SayGetSettings& s) {
  const bool digit = c >= '0' && c <= '9';
  switch (g.type) {
    case kGetBoolean: {
      const uint8_t u = CountryUpCase(c);
      // The English letters are taken besides the configured answers, and StoreFieldText
      // understands both.
      return u == 'F' || u == 'N' || u == 'T' || u == 'Y' ||
             u == CountryUpCase(static_cast<uint8_t>(s.answer_yes)) ||
             u == CountryUpCase(static_cast<uint8_t>(s.answer_no));
    }
    case kGetByte:
    case kGetWord:
      return digit || c == ' ';
    case kGetInteger:
    case kGetShortInt:
    case kGetLongInt:
      return digit || c == ' ' || c == '-';
    case kGetDate:
      return digit || (c == '?' && g.decimals == kFuzzyDate);
    case kGetTime:
      return digit;
    case kGetReal:
      return digit || c == ' ' || c == '-' || c == static_cast<uint8_t>(DecimalSeparator());
    case kGetMemo:
      return false;
    default:
      return true;
  }
}

// Gives text of the field's full length for any type. StoreFieldText goes the other way, so a
// change to one form usually needs the same change in the other.
std::string FieldTextFromVar(const GetRecord& g, const SayGetSettings& s) {
  const size_t len = static_cast<size_t>(g.length());
  const bool zero_blank = g.function == 'Z';
  switch (g.type) {
    case kGetBoolean: {
      std::string t(1, ReadInt(g.var) ? s.answer_yes : s.answer_no);
      return picture::ApplyLiterals(t, {}, len);
    }
    case kGetChar:
      return picture::ApplyLiterals(std::string(1, static_cast<char>(ReadInt(g.var))), {}, len);
    case kGetByte: case kGetWord: case kGetInteger: case kGetShortInt: case kGetLongInt: {
      const int64_t n = ReadInt(g.var);
      // With function 'Z' a zero shows as blanks. ParseInteger reads blanks as 0, so storing the
      // untouched field keeps the value.
      const std::string digits = zero_blank && n == 0 ? std::string() : std::to_string(n);
      return IntoEditable(digits, FieldTemplate(g), len);
    }
    case kGetReal: {
      const double v = ReadReal(g.var);
      std::string t = FormatReal(v, g.width, g.decimals);
      for (char& c : t)
        if (c == '.') c = DecimalSeparator();
      // Blanks the number before the template is applied, so that the literals are laid over an
      // empty field.
      if (zero_blank && v == 0.0) t.assign(t.size(), ' ');
      return picture::ApplyLiterals(t, g.tmpl, len);
    }
    case kGetMemo:
      return picture::ApplyLiterals(ReadInt(g.var) != 0 ? "MEMO" : "memo", {}, len);
    default: {
      const std::string t = ReadText(g.var);
      return picture::ApplyLiterals(t, FieldTemplate(g), len);
    }
  }
}

// Integers need only be readable here; their size is a matter for InRange and the clamp when
// storing.
bool ValueParses(const GetRecord& g, std::string_view text, const SayGetSettings&) {
  if (IsIntegerType(g.type)) return ParseInteger(EditableText(g, text)).has_value();
  if (g.type == kGetReal) {
    const auto v = ParseReal(text, DecimalSeparator());
    if (!v) return false;
    uint8_t probe[6];
    // The number must fit the six-byte real even if the variable is a double. The converted bytes
    // are not used; only success counts.
    return DoubleToReal48(*v, probe);
  }
  return true;
}

// Text that cannot be read leaves the variable as it was.
void StoreFieldText(const GetRecord& g, std::string_view text, const SayGetSettings& s) {
  switch (g.type) {
    case kGetBoolean: {
      const uint8_t c = CountryUpCase(text.empty() ? ' ' : static_cast<uint8_t>(text[0]));
      const uint8_t no = CountryUpCase(static_cast<uint8_t>(s.answer_no));
      const uint8_t yes = CountryUpCase(static_cast<uint8_t>(s.answer_yes));
      // The letters for no are tested first, so a letter that belongs to both answers stores
      // false. A letter in neither group changes nothing.
      if (c == ' ' || c == 'F' || c == 'N' || c == no) WriteInt(g.var, 0);
      else if (c == 'T' || c == 'Y' || c == yes) WriteInt(g.var, 1);
      break;
    }
    case kGetChar:
      WriteInt(g.var, text.empty() ? ' ' : static_cast<uint8_t>(text[0]));
      break;
    case kGetByte: case kGetWord: case kGetInteger: case kGetShortInt: case kGetLongInt: {
      const auto n = ParseInteger(EditableText(g, text));
      if (!n) break;
      const Limits lim = TypeLimits(g.type);
      // Covers a GET whose range is missing or wider than its type: 300 in a Byte is stored as 255
      // and does not wrap to 44.
      WriteInt(g.var, std::clamp(*n, lim.low, lim.high));
      break;
    }
    case kGetReal: {
      const auto v = ParseReal(text, DecimalSeparator());
      if (!v) break;
      if (g.var.kind() == GetVar::Kind::Double) {
        *static_cast<double*>(g.var.ptr()) = *v;
      } else {
        // Converted into a buffer first, so a number that does not fit leaves the variable's six
        // bytes untouched.
        uint8_t r[6];
        if (DoubleToReal48(*v, r)) std::memcpy(g.var.ptr(), r, 6);
      }
      break;
    }
    case kGetString:
      // For a String GET a nonzero `decimals` asks for the blanks around the text to be removed.
      WriteText(g.var, g.decimals != 0 ? Trim(text) : std::string(text));
      break;
    case kGetDate:
    case kGetTime:
      // Stored as shown, with separators and blanks.
      WriteText(g.var, text);
      break;
    default:  // Static and Memo are never stored
      break;
  }
}

// Block number 0 shows as "memo" and any other as "MEMO". A number above the signed 32-bit limit
// survives the trip through a signed variable, because the casts keep its bits.
uint32_t MemoBlock(const GetRecord& g) { return static_cast<uint32_t>(ReadInt(g.var)); }
void SetMemoBlock(const GetRecord& g, uint32_t block) { WriteInt(g.var, block); }

bool DateValid(std::string_view text, int date_format, bool fuzzy) {
  // An empty date is acceptable in itself; refusing it is left to RequiredSatisfied.
  if (BlankDate(text, date_format)) return true;
  return DateKey(text, date_format, fuzzy) >= 0;
}

bool TimeValid(std::string_view text, bool hours) {
  // The pairs start at 0, 3 and 6, each followed by one separator. In a short text the third pair
  // counts as 0.
  const int a = TimePair(text, 0), b = TimePair(text, 3), c = TimePair(text, 6);
  if (a < 0 || b < 0 || c < 0) return false;
  if (b > 59 || c > 59) return false;
  // The first pair is held to 59 only in a two-pair time without hours: "75:00" is refused as
  // minutes and seconds but accepted when `hours` is set.
  if (text.size() < 8 && !hours && a > 59) return false;
  return true;
}

bool RequiredSatisfied(const GetRecord& g, std::string_view text) {
  switch (g.type) {
    case kGetBoolean:
    case kGetChar:
      return !text.empty() && text[0] != ' ';
    case kGetDate:
    case kGetTime: {
      // A date or time needs every editable position filled, whereas the other text and number
      // types are content with one character that is not blank.
      for (size_t i = 0; i < text.size(); ++i)
        if (!IsLiteralAt(FieldTemplate(g), i) && text[i] == ' ') return false;
      return true;
    }
    case kGetMemo:
      return true;
    default:
      for (size_t i = 0; i < text.size(); ++i)
        if (!IsLiteralAt(FieldTemplate(g), i) && text[i] != ' ') return true;
      return false;
  }
}

// A bound that cannot be read does not limit the value on that side.
bool InRange(const GetRecord& g, std::string_view text, const SayGetSettings& s) {
  if (!g.range_set) return true;
  if (IsIntegerType(g.type)) {
    // A blank field counts as 0, so it fails a range from 1 to 10.
    const auto v = ParseInteger(EditableText(g, text));
    const auto lo = ParseInteger(g.range_low), hi = ParseInteger(g.range_high);
    if (!v) return false;
    return (!lo || *v >= *lo) && (!hi || *v <= *hi);
  }
  switch (g.type) {
    case kGetReal: {
      const char dp = DecimalSeparator();
      const auto v = ParseReal(text, dp);
      if (!v) return false;
      auto bound = [dp](const std::string& t) {
        auto b = ParseReal(t, dp);
        return b ? b : ParseReal(t, '.');
      };
      const auto lo = bound(g.range_low), hi = bound(g.range_high);
      return (!lo || *v >= *lo) && (!hi || *v <= *hi);
    }
    case kGetDate: {
      // A blank date passes whatever the bounds are.
      if (BlankDate(text, s.date_format)) return true;
      const int64_t v = DateKey(text, s.date_format, g.decimals == kFuzzyDate);
      const int64_t lo = DateKey(g.range_low, s.date_format, false);
      const int64_t hi = DateKey(g.range_high, s.date_format, false);
      if (v < 0) return false;
      return (lo < 0 || v >= lo) && (hi < 0 || v <= hi);
    }
    case kGetTime: {
      // The bounds need as many pairs as the field: "08:00" is 480, but "08:00:00" is 28800.
      const int64_t v = TimeValue(text);
      const int64_t lo = TimeValue(g.range_low), hi = TimeValue(g.range_high);
      if (v < 0) return false;
      return (lo < 0 || v >= lo) && (hi < 0 || v <= hi);
    }
    case kGetChar:
      // For a Char GET the lower bound is a list of the allowed characters, and case matters.
      return !text.empty() && g.range_low.find(text[0]) != std::string::npos;
    default:
      return true;
  }
}

std::string RangeMessage(const GetRecord& g) {
  if (g.type == kGetChar) return "Range = " + g.range_low + "   Press any key...";
  return "Range = " + g.range_low + " to " + g.range_high + "   Press any key...";
}

// Tells whether the bounds can be used for this type and may rewrite `low` in place.
bool NormaliseRange(const GetRecord& g, std::string& low, std::string& high,
                    const SayGetSettings& s) {
  if (IsIntegerType(g.type)) {
    const auto lo = ParseInteger(low), hi = ParseInteger(high);
    // The blank test is needed because ParseInteger takes blanks as 0, which would let an empty
    // bound through.
    if (!lo || !hi || Trim(low).empty() || Trim(high).empty()) return false;
    const Limits lim = TypeLimits(g.type);
    if (g.type == kGetByte || g.type == kGetWord || g.type == kGetInteger)
      if (*lo < lim.low) low = std::to_string(lim.low);
    return true;
  }
  switch (g.type) {
    case kGetReal: {
      const char dp = DecimalSeparator();
      auto ok = [dp](const std::string& t) {
        return !Trim(t).empty() && (ParseReal(t, dp) || ParseReal(t, '.'));
      };
      return ok(low) && ok(high);
    }
    case kGetDate:
      // Stricter than InRange, which skips an unreadable date bound: here both bounds must be real
      // dates.
      return DateKey(low, s.date_format, false) >= 0 && DateKey(high, s.date_format, false) >= 0;
    case kGetTime:
      return TimeValue(low) >= 0 && TimeValue(high) >= 0;
    default:
      return true;
  }
}

}  // namespace zynex::sayget
