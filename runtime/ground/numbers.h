// Number text shared by GET fields and the DBF engine: fixed-point numbers
// right-aligned in a width, and decimal text read back as a double.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <zynex/runtime/ground/real48.h>
#include <zynex/runtime/ground/strutil.h>

namespace zynex {

// `value` with `decimals` digits after the point (0 to 255), right-aligned in
// `width` characters. A value that rounds to zero shows no minus sign ("0.00",
// never "-0.00"); one that is not finite or does not fit gives `width` "*".
std::string FixedText(double value, int width, int decimals);
// The same written to `out` (room for `width` characters).
void FixedTextTo(char* out, double value, int width, int decimals);

namespace detail {
// The eight ASCII digits of `x`, its lowest byte the first (most significant).
inline uint32_t EightDigitsValue(uint64_t x) {
  x -= 0x3030303030303030u;
  x = x * 10 + (x >> 8);
  x = ((x & 0x000000FF000000FFu) * (100 + (uint64_t{1000000} << 32)) +
       ((x >> 16) & 0x000000FF000000FFu) * (1 + (uint64_t{10000} << 32))) >> 32;
  return static_cast<uint32_t>(x);
}
// The text's last eight bytes as a number when they are digits around one
// ".": the value of the seven digits and the count of those after the point.
// False for anything else. Little-endian machines only.
inline bool WindowWithPoint(const char* last8, uint32_t* value, int* fraction) {
  uint64_t x = TextWord(last8);
  constexpr uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const uint64_t t = x ^ (kOnes * '.');
  const uint64_t points = (t - kOnes) & ~t & kHigh;  // exact up to the first "."
  if (points == 0) return false;
  const int k = std::countr_zero(points) / 8;        // the first ".", as the text reads
  const uint64_t at = uint64_t{0xFF} << (8 * k), before = at - 1;
  x ^= (at & (kOnes * ('.' ^ '0')));                 // the point as a digit, to check them all
  if (!AllDigitsWord(x)) return false;
  // The digits before the point move up over it; a "0" leads.
  x = ((x & before) << 8) | (x & ~(before | at)) | '0';
  *value = EightDigitsValue(x);
  *fraction = 7 - k;
  return true;
}
// The bytes before a text's last eight, right-aligned in one word with
// blanks before them (`n` the text's length, 9 to 16), in reading order.
inline uint64_t HeadWord(const char* text, size_t n) {
  const uint64_t first = TextWord(text);
  const unsigned shift = 8 * static_cast<unsigned>(16 - n);  // the head moves up to the word's end
  return shift == 0 ? first : (first << shift) | (kBlankWord >> (64 - shift));
}
// A head word as blanks, an optional sign and digits: their value and sign.
// False for anything else.
inline bool HeadDigits(uint64_t head, uint64_t* value, bool* negative) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  const uint64_t nonblank = head ^ kBlankWord;
  *negative = false;
  *value = 0;
  if (nonblank == 0) return true;
  int start = std::countr_zero(nonblank) / 8;
  const auto first = static_cast<uint8_t>(head >> (8 * start));
  if (first == '-' || first == '+') {
    *negative = first == '-';
    ++start;
  }
  // The bytes before the digits count as "0".
  const uint64_t before = start == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * start)) - 1;
  const uint64_t x = (head & ~before) | (kOnes * '0' & before);
  if (!AllDigitsWord(x)) return false;
  *value = EightDigitsValue(x);
  return true;
}
// Powers of ten that are exact doubles, and the nearest doubles to their
// inverses.
inline constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15};
inline constexpr double kInversePow10[] = {1e-0,  1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                           1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15};
}  // namespace detail

// Decimal text as the nearest double (as std::from_chars rounds it): blanks,
// an optional sign, digits with at most one "." among them, an optional
// exponent ("e" or "E", an optional sign, digits), blanks. False, with `out`
// untouched, for any other text, blank text included.
bool DecimalTextToDouble(std::string_view text, double* out);

// Number text without the blanks around it and its sign ("-" sets
// `negative`, "+" is dropped).
inline std::string_view UnsignedPart(std::string_view text, bool* negative) {
  const char* p = text.data();
  const char* end = p + text.size();
  if constexpr (std::endian::native == std::endian::little) {
    // Right-aligned field text leads with blanks: eight at a time.
    while (end - p >= 8) {
      if (const uint64_t d = detail::TextWord(p) ^ detail::kBlankWord; d != 0) {
        p += std::countr_zero(d) / 8;
        break;
      }
      p += 8;
    }
  }
  while (p < end && *p == ' ') ++p;
  while (end > p && end[-1] == ' ') --end;
  *negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  return std::string_view(p, static_cast<size_t>(end - p));
}

// Decimal text as its digits: one integer below 10^15, the count of them
// after the point, the sign.
struct DecimalDigits {
  uint64_t mantissa = 0;
  int fraction = 0;
  bool negative = false;
};

// The short route of DecimalTextToDouble, for the usual field text: blanks,
// a sign, at most 15 digits with at most one "." among them, blanks. False
// for any other text, which takes the general route. Inline because every
// numeric field read of a DBF scan takes it.
[[gnu::always_inline]] inline bool ShortDecimalDigits(std::string_view text, DecimalDigits* out) {
  if constexpr (std::endian::native == std::endian::little) {
    // A field's usual text, 8 to 16 bytes with the point among the last
    // eight and blanks, a sign and digits before them: a word for each part.
    const size_t n = text.size();
    uint32_t window;
    int fraction;
    if (n >= 8 && n <= 16 && detail::WindowWithPoint(text.data() + n - 8, &window, &fraction)) {
      uint64_t lead = 0;
      bool negative = false;
      if (n == 8 || detail::HeadDigits(detail::HeadWord(text.data(), n), &lead, &negative)) {
        *out = {lead * 10000000 + window, fraction, negative};
        return true;
      }
    }
  }
  bool negative;
  const std::string_view digits_text = UnsignedPart(text, &negative);
  const char* p = digits_text.data();
  const char* end = p + digits_text.size();
  if constexpr (std::endian::native == std::endian::little) {
    // Wider text, or with blanks after it: the same once trimmed, the digits
    // before the last eight one by one.
    uint32_t window;
    int fraction;
    if (end - p >= 8 && end - p <= 16 && detail::WindowWithPoint(end - 8, &window, &fraction)) {
      uint64_t lead = 0;
      const char* q = p;
      for (; q < end - 8 && static_cast<unsigned>(*q - '0') <= 9; ++q) lead = lead * 10 + static_cast<unsigned>(*q - '0');
      if (q == end - 8) {
        *out = {lead * 10000000 + window, fraction, negative};
        return true;
      }
    }
  }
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
  *out = {mantissa, static_cast<int>(fraction), negative};
  return true;
}

// The digits as one integer below 2^53 and a power of ten up to 10^15 are
// both exact doubles, so one division rounds correctly, as from_chars does.
inline double DecimalDigitsValue(const DecimalDigits& d) {
  const double v = static_cast<double>(d.mantissa) / detail::kExactPow10[d.fraction];
  return d.negative ? -v : v;
}

// The 6-byte real DoubleToReal48Bits makes of DecimalDigitsValue(d), and
// its value. The quotient comes from a product with the power's inverse,
// which is at most three doubles off the exact division; that moves the
// 39-bit rounding only when the product lies within three doubles of a
// rounding half, and there it divides.
inline double DecimalDigitsToReal48(const DecimalDigits& d, uint64_t* real, bool* ok) {
  const double m = static_cast<double>(d.mantissa);
  double q = m * detail::kInversePow10[d.fraction];
  if (((std::bit_cast<uint64_t>(q) & 0x1FFF) - (0x1000 - 16)) < 32) [[unlikely]]
    q = m / detail::kExactPow10[d.fraction];
  if (d.negative) q = -q;
  *real = DoubleToReal48Bits(q, ok);
  return Real48Value(q, *real);
}

[[gnu::always_inline]] inline bool ShortDecimalToDouble(std::string_view text, double* out) {
  DecimalDigits d;
  if (!ShortDecimalDigits(text, &d)) return false;
  *out = DecimalDigitsValue(d);
  return true;
}

}  // namespace zynex
