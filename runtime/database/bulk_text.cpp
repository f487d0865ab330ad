// Number and date texts typed in the country format, and Search's folding.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "runtime/database/bulk.h"
#include "runtime/database/datetime.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/dates.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}


void erase_all(std::string& s, char c) { std::erase(s, c); }

// The text reduced to a plain number text: optional "-", digits, one ".".
std::string number_text(std::string_view in) {
  const char point = Settings().decimal_point;
  std::string s(in);
  erase_all(s, '$');
  s.erase(0, std::min(s.size(), s.find_first_not_of(" +")));
  if (!s.empty() && s[0] == '-') {
    s.erase(0, std::min(s.size(), s.find_first_not_of(" +-")));
    if (!s.empty() && s[0] == point) s.insert(0, "0");
    s.insert(0, "-");
  }
  if (point == '.') {
    erase_all(s, ',');
  } else {
    erase_all(s, '.');
    if (size_t p = s.find(point); p != std::string::npos) s[p] = '.';
  }
  if (!s.empty() && s[0] == '.') s.insert(0, "0");
  if (size_t blank = s.find(' '); blank != std::string::npos) s.resize(blank);
  size_t keep = 0;
  while (keep < s.size() && (is_digit(s[keep]) || s[keep] == '.' || (s[keep] == '-' && keep == 0))) ++keep;
  s.resize(keep);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Reads the reduced text as a whole; false when it is not one number
// ("1.2.3", "-").
bool read_number(const std::string& s, double* out) {
  if (s.empty()) {
    *out = 0;
    return true;
  }
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, *out);
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range) {
    *out = s[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  return ec == std::errc();
}

}  // namespace

double TextToReal(std::string_view text) {
  double v = 0;
  if (!read_number(number_text(text), &v) || !std::isfinite(v)) return 0;
  return v;
}

int32_t TextToLong(std::string_view text) {
  double v = 0;
  if (!read_number(number_text(text), &v)) return 0;
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::trunc(v));
}

bool ValidDate(std::string_view text) {
  if (text.size() != 8 && text.size() != 10) return false;
  DateTextParts p;
  SplitDateText(text, Settings().date_format, p);
  const std::string_view y = p.year, m = p.month, d = p.day;
  if (AllBlanks(y) && AllBlanks(m) && AllBlanks(d)) return true;
  // Every part must be digits: a text compare alone would let "0:" pass.
  if (!all_digits(y) || !all_digits(m) || !all_digits(d)) return false;
  if (m < "01" || m > "12" || d < "01" || d > "31") return false;
  const int year = std::stoi(std::string(y));
  return std::stoi(std::string(d)) <= DaysInMonth(year, std::stoi(std::string(m)));
}

uint8_t SearchFold(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x81: return 0x9A;  // ü Ü
    case 0x82: return 0x90;  // é É
    case 0x84: return 0x8E;  // ä Ä
    case 0x86: return 0x8F;  // å Å
    case 0x87: return 0x80;  // ç Ç
    case 0x91: return 0x92;  // æ Æ
    case 0x94: return 0x99;  // ö Ö
    case 0xA4: return 0xA5;  // ñ Ñ
    default: return c;
  }
}

}  // namespace zynex::db
