// Number text shared by GET fields and the DBF engine: fixed-point numbers
// right-aligned in a width, and decimal text read back as a double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zynex {

// `value` with `decimals` digits after the point (0 to 255), right-aligned in
// `width` characters. A value that rounds to zero shows no minus sign ("0.00",
// never "-0.00"); one that is not finite or does not fit gives `width` "*".
std::string FixedText(double value, int width, int decimals);
// The same written to `out` (room for `width` characters).
void FixedTextTo(char* out, double value, int width, int decimals);

namespace detail {
// Powers of ten that are exact doubles.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15};
}  // namespace detail

// Decimal text as the nearest double (as std::from_chars rounds it): blanks,
// an optional sign, digits with at most one "." among them, an optional
// exponent ("e" or "E", an optional sign, digits), blanks. False, with `out`
// untouched, for any other text, blank text included.
bool DecimalTextToDouble(std::string_view text, double* out);

// The short route of DecimalTextToDouble, for the usual field text: blanks,
// a sign, at most 15 digits with at most one "." among them, blanks. False
// for any other text, which takes the general route. Inline because every
// numeric field read of a DBF scan takes it.
inline bool ShortDecimalToDouble(std::string_view text, double* out) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  // The digits as one integer below 2^53 and a power of ten up to 10^15 are
  // both exact doubles, so one division rounds correctly, as from_chars does.
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  uint64_t mantissa = 0;
  const char* digits_start = p;
  for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  ptrdiff_t digits = p - digits_start, fraction = 0;
  if (p < end && *p == '.') {
    const char* fraction_start = ++p;
    for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    fraction = p - fraction_start;
    digits += fraction;
  }
  if (p != end || digits == 0 || digits > 15) return false;
  const double v = static_cast<double>(mantissa) / detail::kExactPow10[fraction];
  *out = negative ? -v : v;
  return true;
}

}  // namespace zynex
