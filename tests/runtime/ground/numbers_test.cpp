// Decimal text read back as a double: the short route for the usual field
// text must give the same double, bit for bit, as std::from_chars, and the
// general route must take everything else.
#include "runtime/ground/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace zynex {
namespace {

// What the text means: from_chars over the text without its blanks and a
// leading "+", provided the whole of it is one number of the plain form.
std::optional<double> Reference(std::string_view text) {
  std::string s(text);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty() || s.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  if (s[0] == '.' && (s.size() == 1 || s[1] < '0' || s[1] > '9')) return std::nullopt;  // "." "-" "+."
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DecimalText, TrickyTextsReadAsFromCharsDoes) {
  struct Case {
    const char* text;
    bool number;
    bool short_route;  // ShortDecimalToDouble takes it
  } cases[] = {
      {"   1250.00", true, true},
      {"0.1", true, true},                      // not exact in binary: one rounding
      {"-0.00", true, true},                    // keeps its sign, as from_chars does
      {"+.5", true, true},
      {"5.", true, true},
      {"  7  ", true, true},
      {"999999999999999", true, true},          // 15 digits: the largest short one
      {".123456789012345", true, true},         // 15 digits, all after the point
      {"0.123456789012345", true, false},       // the leading zero makes 16
      {"1234567.", true, true},                 // eight bytes: the point last
      {".1234567", true, true},                 // and first
      {"-12345678.5", true, true},              // a sign and digits before the eight
      {"12345678.1234567", true, true},         // sixteen bytes, fifteen digits
      {"123456789.1234567", true, false},       // sixteen digits
      {"1.2.3456", false, false},
      {"12.345678", true, true},
      {"9007199254740993", true, false},        // 2^53 + 1: 16 digits, the general route
      {"0000000000000001.5", true, false},      // leading zeros count as digits
      {"1e5", true, false},
      {"1.5E-3", true, false},
      {"-2.5e+2", true, false},
      {"1e400", false, false},                  // out of range: not a number here
      {"", false, false},
      {"     ", false, false},
      {".", false, false},
      {"-", false, false},
      {"+.", false, false},
      {"1..2", false, false},
      {"1 2", false, false},
      {"--1", false, false},
      {"1e", false, false},
      {"0x10", false, false},
      {"12,5", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double got = -7, quick = -7;
    EXPECT_EQ(DecimalTextToDouble(c.text, &got), c.number);
    EXPECT_EQ(ShortDecimalToDouble(c.text, &quick), c.short_route);
    const auto want = Reference(c.text);
    if (!c.number) {
      EXPECT_EQ(got, -7);  // untouched
      continue;
    }
    ASSERT_TRUE(want.has_value());
    EXPECT_TRUE(SameBits(got, *want)) << got << " " << *want;
    if (c.short_route) {
      EXPECT_TRUE(SameBits(quick, *want));
    }
  }
}

// Random texts of every length, sign, point position and blank padding,
// with and without an exponent, against from_chars.
TEST(DecimalText, RandomTextsReadAsFromCharsDoes) {
  uint64_t seed = 0x9E3779B97F4A7C15u;
  auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
  auto below = [&](uint64_t n) { return (next() >> 33) % n; };
  for (int i = 0; i < 300000; ++i) {
    std::string text(below(4), ' ');
    switch (below(4)) {
      case 0: text += '-'; break;
      case 1: text += '+'; break;
      default: break;
    }
    const size_t digits = 1 + below(18);
    std::string d;
    for (size_t k = 0; k < digits; ++k) d += static_cast<char>('0' + below(10));
    if (const size_t point = below(digits + 2); point <= digits) d.insert(point, ".");
    text += d;
    if (below(8) == 0) text += "e" + std::to_string(static_cast<int>(below(40)) - 20);
    text += std::string(below(3), ' ');
    double got = 0;
    const bool ok = DecimalTextToDouble(text, &got);
    const auto want = Reference(text);
    ASSERT_EQ(ok, want.has_value()) << '"' << text << '"';
    if (ok) {
      ASSERT_TRUE(SameBits(got, *want)) << '"' << text << '"';
    }
  }
}

// A field's digits become a 6-byte real by a product with the power's
// inverse; it must give the real the exact division gives, bit for bit, also
// where the quotient lies next to a rounding half.
TEST(DecimalDigits, SixByteRealAsTheExactQuotientGives) {
  auto check = [](const DecimalDigits& d) {
    bool ok = false, want_ok = false;
    uint64_t real = 0;
    const double value = DecimalDigitsToReal48(d, &real, &ok);
    const uint64_t want = DoubleToReal48Bits(DecimalDigitsValue(d), &want_ok);
    ASSERT_EQ(real, want) << d.mantissa << " / 10^" << d.fraction;
    ASSERT_EQ(ok, want_ok);
    ASSERT_TRUE(SameBits(value, Real48BitsToDouble(want))) << d.mantissa << " / 10^" << d.fraction;
  };
  uint64_t seed = 0x2545F4914F6CDD1Du;
  auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
  constexpr uint64_t kLimit = 1000000000000000u;  // fifteen digits
  double pow10[16] = {1};
  for (int k = 1; k < 16; ++k) pow10[k] = pow10[k - 1] * 10;  // exact
  int near_half = 0;
  for (int i = 0; i < 200000; ++i) {
    DecimalDigits d{(next() >> 11) % kLimit, static_cast<int>((next() >> 33) % 16), (next() >> 63) != 0};
    check(d);
    if (d.fraction == 0 || d.mantissa == 0) continue;
    // The mantissas whose quotient lies next to the rounding half nearest it.
    const double q = static_cast<double>(d.mantissa) / pow10[d.fraction];
    const double half = std::bit_cast<double>((std::bit_cast<uint64_t>(q) & ~uint64_t{0x1FFF}) | 0x1000);
    const long double target = static_cast<long double>(half) * pow10[d.fraction];
    const long long centre = std::llroundl(target);
    for (long long m = centre - 3; m <= centre + 3; ++m) {
      if (m <= 0 || static_cast<uint64_t>(m) >= kLimit) continue;
      DecimalDigits e{static_cast<uint64_t>(m), d.fraction, d.negative};
      check(e);
      const double p = static_cast<double>(m) / pow10[d.fraction];
      near_half += ((std::bit_cast<uint64_t>(p) & 0x1FFF) - 0x1000 + 4) < 8;
    }
  }
  EXPECT_GT(near_half, 1000);  // the cases next to a half were reached
}

}  // namespace
}  // namespace zynex
