/*
 * Writes doubles as fixed-width decimal text and reads decimal text back. Reading tries the quick
 * path for short plain numbers first and falls back to a strict syntax check followed by
 * from_chars. A failed read leaves the output alone, while a value that cannot be written fills
 * its field with asterisks.
 */
#include "runtime/ground/numbers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

#include "runtime/ground/strutil.h"

namespace zynex {

void FixedTextTo(char* out, double value, int width, int decimals) {
  if (width <= 0) return;
  const size_t len = static_cast<size_t>(width);
  // Room for the largest double with 255 decimals and its sign.
  char buf[600];
  // A non-finite value takes the error path with an empty text, so infinity and NaN come out as
  // asterisks instead of words.
  const auto r = std::isfinite(value)
                     ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 255))
                     : std::to_chars_result{buf, std::errc::value_too_large};
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  if (r.ec == std::errc() && s[0] == '-' && s.find_first_not_of("-0.") == std::string_view::npos)
    s.remove_prefix(1);  // rounded to zero
  // Tested after the sign is dropped, so -0.001 with 2 decimals fits a width of 4 as 0.00, while
  // 123.45 fills a width of 5 with asterisks.
  if (r.ec != std::errc() || s.size() > len) {
    std::memset(out, '*', len);
    return;
  }
  std::memset(out, ' ', len - s.size());
  std::memcpy(out + (len - s.size()), s.data(), s.size());
}

namespace {

// The general form: optional sign, digits, optional "." and digits, optional
// exponent, nothing else.
bool PlainDecimal(std::string_view s) {
  size_t i = 0, digits = 0;
  auto is_digit = [&](size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  for (; is_digit(i); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; is_digit(i); ++i) ++digits;
  if (digits > 0 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t k = i + 1;
    if (k < s.size() && (s[k] == '-' || s[k] == '+')) ++k;
    if (!is_digit(k)) return false;
    for (i = k; is_digit(i); ++i) {}
  }
  // Digits on either side of the point suffice: "5." and ".5" pass, "." does not.
  return digits > 0 && i == s.size();
}

}  // namespace

bool DecimalTextToDouble(std::string_view text, double* out) {
  if (ShortDecimalToDouble(text, out)) return true;
  // The general form, read by from_chars.
  std::string_view s = TrimView(text);
  if (!PlainDecimal(s)) return false;
  // from_chars takes a leading minus but no plus.
  if (s[0] == '+') s.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Out-of-range text such as 1e999 fails here, before the output is written.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  *out = v;
  return true;
}

std::string FixedText(double value, int width, int decimals) {
  std::string s(static_cast<size_t>(std::max(width, 0)), ' ');
  FixedTextTo(s.data(), value, width, decimals);
  return s;
}

}  // namespace zynex
