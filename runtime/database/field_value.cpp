/*
 * Turns UTF-8 text given for a field into the form the selected work area stores, or refuses it
 * with a readable reason. PutFieldValue switches on the field type, has the text checked and
 * converted by the helpers, and only then calls the engine to store it. A refusal is a false
 * result with its message in `why`, while engine errors are seen through ErrorNumber. Field
 * numbers and the code page belong to the current selection, so the right area must be selected
 * first. Unknown logicals take a separate path, because a bool cannot carry them: one function
 * collects them and another writes the mark.
 */
#include "runtime/database/field_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/codepage_tables.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace {

// Returns false in every case, so a check can set the message and fail in a single return
// statement.
bool Refuse(int n, std::string_view value, const std::string& expected, std::string& why) {
  why = FieldLabel(n) + ": '" + std::string(value) + "' " + expected;
  return false;
}

// Lines of a memo text: split at line ends (LF or CR LF); a last line end
// adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The `<=` lets a text that ends in a line end yield one last empty piece, which is dropped
  // below. "a\r\nb\n" gives "a" and "b", "a\n\n" gives "a" and one empty line, and an empty text
  // gives no lines.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A date typed for a D field: YYYY-MM-DD, YYYYMMDD or the country's form
// with a four-digit year (the form dbftool list prints), or nothing at all
// for no date. `out` gets the country form the engine holds, or "".
bool DateValue(int n, std::string_view text, std::string* out, std::string& why) {
  const int style = Settings().date_format;
  std::string stored;
  if (!InputDateToStored(text, style, -1, stored))
    return Refuse(n, text, "is not a date (expected YYYY-MM-DD, YYYYMMDD or " + JoinDate(style, "YYYY", "MM", "DD") +
                               ", e.g. " + FormatDate(1999, 12, 31, style, true) + ", or nothing)", why);
  *out = stored == "        " ? std::string() : DateFromStored(stored, style, true);
  return true;
}

// A number typed for field n: an optional sign and "$", digits (the country's
// thousands separator may stand between two of them), then, for a field with
// decimals, the country's decimal point and digits. It must fit the field as
// the engine writes it.
bool NumberValue(int n, std::string_view text, double* v, std::string& why) {
  const std::string t = Trim(text);
  const int len = FieldLen(n), dec = FieldDec(n);
  // Blank input is accepted as zero, not refused.
  if (t.empty()) {
    *v = 0;
    return true;
  }
  const char point = Settings().decimal_point, thousands = Settings().thousands_separator;
  std::string plain;  // sign, digits and "." for from_chars
  size_t i = 0, digits = 0;
  bool fraction_nonzero = false;
  // Both the append and the step past the sign belong to this `if`. A plus is skipped but not
  // copied, because from_chars does not accept one.
  if (t[i] == '-' || t[i] == '+') plain += t[i] == '-' ? "-" : "", ++i;
  if (i < t.size() && t[i] == '$') ++i;  // a currency sign, as amounts are written
  bool in_fraction = false, ok = i < t.size();
  for (; ok && i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      ++digits;
      if (in_fraction) fraction_nonzero = fraction_nonzero || c != '0';
    } else if (c == point && !in_fraction) {
      plain += '.';
      in_fraction = true;
    } else if (c == thousands && !in_fraction && i > 0 && i + 1 < t.size() &&
               std::isdigit(static_cast<unsigned char>(t[i - 1])) && std::isdigit(static_cast<unsigned char>(t[i + 1]))) {
      // The separator is dropped only between two digits. Groups of three are not enforced, so
      // with a comma as separator "1,234" reads as 1234 and "12,34" does too, while "1,,234" is
      // refused.
      continue;
    } else {
      ok = false;
    }
  }
  const std::string form = dec > 0 ? std::string("digits with an optional sign and decimal point, e.g. -12") + point + "50"
                                   : "a whole number, e.g. -1250";
  if (!ok || digits == 0) return Refuse(n, text, "is not a number (expected " + form + ")", why);
  // A fraction of zeros is harmless in a field without decimals: "12.00" passes and "12.50" is
  // refused.
  if (dec == 0 && fraction_nonzero) return Refuse(n, text, "is not a whole number (the field has no decimals)", why);
  // The loop let through only a sign, digits and one point, so a failure here means the value is
  // out of range for a double.
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), *v);
  (void)end;
  if (ec != std::errc()) return Refuse(n, text, "is not a number (expected " + form + ")", why);
  // What the engine would write: the number with the field's decimals.
  char written[400];
  // snprintf returns the full length even when the buffer is too small, so the width test holds
  // for huge numbers. Rounding counts as well: 999.996 in a field of length 6 with 2 decimals
  // becomes "1000.00", seven characters, and is refused.
  const int width = std::snprintf(written, sizeof written, "%.*f", dec, *v);
  const bool whole_too_large = dec == 0 && (*v >= 2147483647.5 || *v <= -2147483648.5);
  if (width > len || whole_too_large) {
    // One place goes to the decimal point, and in the lower limit one more to the minus sign.
    // Length 6 with 2 decimals leaves 3 whole digits, giving -99.99 to 999.99.
    const int whole = dec > 0 ? len - dec - 1 : len;
    const std::string frac = dec > 0 ? std::string(".") + std::string(static_cast<size_t>(dec), '9') : "";
    std::string high = (whole > 0 ? std::string(static_cast<size_t>(whole), '9') : "0") + frac;
    std::string low = whole >= 2 ? "-" + std::string(static_cast<size_t>(whole - 1), '9') + frac : "0";
    if (dec == 0 && len >= 10) high = "2147483647", low = "-2147483648";
    return Refuse(n, text, "does not fit the field (" + low + " to " + high + ")", why);
  }
  return true;
}

}  // namespace

// The length is shown for C, N and F fields only, as in "QTY (N 8.2)" or "BORN (D)".
std::string FieldLabel(int n) {
  const char type = FieldType(n);
  std::string label = FileTextToUtf8(Field(n)) + " (" + type;
  if (type == 'C' || type == 'N' || type == 'F') {
    label += " " + std::to_string(FieldLen(n));
    if (FieldDec(n) > 0) label += "." + std::to_string(FieldDec(n));
  }
  return label + ")";
}

std::string FileTextToUtf8(std::string_view file_text) {
  const int page = CodePageOfDriver(LanguageDriver());
  // Reading falls back to code page 437 when the driver byte is not known; FileTextFromUtf8
  // refuses to write in that case.
  return CodePageToUtf8(page ? page : 437, file_text);
}

bool FileTextFromUtf8(std::string_view in, std::string& out, std::string& why) {
  const uint8_t driver = LanguageDriver();
  const int page = CodePageOfDriver(driver);
  if (page == 0) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "%02Xh", driver);
    why = std::string("the file's code page (language driver byte ") + byte + ") is not a known one";
    return false;
  }
  size_t bad = 0;
  if (Utf8ToCodePage(page, in, out, &bad)) return true;
  if (!IsValidUtf8(in)) {
    why = "the text is not valid UTF-8";
  } else {
    const auto lead = static_cast<uint8_t>(in[bad]);
    // The text is valid UTF-8 here, so the lead byte tells the character's length and the message
    // quotes it whole: a lead byte of E2h means three bytes.
    const size_t len = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    why = "code page " + std::to_string(page) + " (the file's) has no '" + std::string(in.substr(bad, len)) + "'";
  }
  return false;
}

bool PutFieldValue(int n, std::string_view value, std::string& why, bool* unknown) {
  why.clear();
  if (unknown) *unknown = false;
  std::string text, reason;
  switch (FieldType(n)) {
    case 'C':
      if (!FileTextFromUtf8(value, text, reason)) return Refuse(n, value, "cannot be written: " + reason, why);
      // The length is taken after conversion, so a letter of two bytes in UTF-8 that has one byte
      // in the code page counts once. Trailing blanks are not counted.
      if (RTrim(text).size() > static_cast<size_t>(FieldLen(n)))
        return Refuse(n, value, "is too long (" + std::to_string(FieldLen(n)) + " characters at most)", why);
      PutFieldStr(n, text);
      break;
    case 'D': {
      std::string date;
      if (!DateValue(n, value, &date, why)) return false;
      if (!date.empty()) PutFieldStr(n, date);
      break;
    }
    case 'N':
    case 'F': {
      double v = 0;
      if (!NumberValue(n, value, &v, why)) return false;
      if (FieldDec(n) > 0) PutFieldReal(n, v);
      else PutFieldLong(n, static_cast<int32_t>(std::llround(v)));
      break;
    }
    case 'L': {
      const std::string t = Trim(value);
      // Anything but a single character becomes 0 and is refused below, so "true" and an empty
      // value both fail.
      const char c = t.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(t[0]))) : 0;
      if (c != 'T' && c != 'F' && c != 'Y' && c != 'N' && c != '?')
        return Refuse(n, value, "is not a logical (expected T, F, Y, N or ? for unknown)", why);
      // A "?" is stored as false at first; `unknown` tells the caller that the mark is still to be
      // written.
      PutFieldBool(n, c == 'T' || c == 'Y');
      if (c == '?' && unknown) *unknown = true;
      break;
    }
    case 'M': {
      if (!FileTextFromUtf8(value, text, reason)) return Refuse(n, value, "cannot be written: " + reason, why);
      const std::vector<std::string> lines = Lines(text);
      // An empty text stores 0 and writes no memo; otherwise the field receives the number
      // WriteMemo returns.
      PutFieldLong(n, lines.empty() ? 0 : WriteMemo(lines));
      break;
    }
    default: break;
  }
  // When the engine reports an error here, the result is false but `why` is empty, so the caller
  // has to look at the engine's error.
  return ErrorNumber() == 0;
}

std::vector<int> UnknownLogicals(int except) {
  std::vector<int> fields;
  for (int f = 1; f <= FieldCount(); ++f) {
    // A field that reads as true cannot be unknown, so only the others need their raw character
    // examined.
    if (f == except || FieldType(f) != 'L' || GetFieldBool(f)) continue;
    const std::string raw = Peek(f, RecNo());
    // A blank counts as unknown too: of "?", " " and "F", the first two are collected.
    if (raw == "?" || raw == " ") fields.push_back(f);
  }
  return fields;
}

void MarkUnknownLogicals(const std::vector<int>& fields) {
  // Poke puts the character itself into the current record, which PutFieldBool cannot do with only
  // true and false. The same record must still be current as when the list was made.
  for (const int f : fields) Poke("?", f, RecNo());
}

}  // namespace zynex::db
