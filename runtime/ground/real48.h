// The library's 6-byte real: byte 0 is the exponent biased by 129 (0 means
// the value 0), bytes 1 to 5 the 39-bit fraction of 1.f, least significant
// byte first, with the sign in the top bit of byte 5.
//
// Both conversions work on the bits of the double: the 39-bit fraction is
// the top of the double's 52-bit one, and the exponents differ by a bias.
// They are inline because every numeric field read of a DBF scan makes both.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace zynex {

inline constexpr int kReal48Size = 6;

inline double Real48ToDouble(const uint8_t in[kReal48Size]) {
  if (in[0] == 0) return 0.0;
  uint64_t frac = uint64_t{in[1]} | uint64_t{in[2]} << 8 | uint64_t{in[3]} << 16 | uint64_t{in[4]} << 24 |
                  uint64_t{in[5]} << 32;
  const uint64_t sign = (frac >> 39) & 1;
  frac &= (uint64_t{1} << 39) - 1;
  // Exponents 1..255 less 129 are -128..126: always a normal double.
  const uint64_t exponent = static_cast<uint64_t>(static_cast<int>(in[0]) - 129 + 1023);
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (frac << 13));
}

// Rounds to the nearest 6-byte real. Returns false for values beyond its
// range (about 1.7e38) or not a number; `out` then holds 0.
inline bool DoubleToReal48(double value, uint8_t out[kReal48Size]) {
  std::memset(out, 0, kReal48Size);
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) return false;  // infinite or not a number
  if (biased == 0) return true;       // 0, or far below the smallest 6-byte real
  // The 52-bit fraction rounded to 39 bits, halves away from zero.
  uint64_t frac = ((bits & ((uint64_t{1} << 52) - 1)) + (uint64_t{1} << 12)) >> 13;
  int exponent = biased - 1023 + 129;
  if (frac >> 39) {  // rounding carried into the hidden bit
    frac = 0;
    ++exponent;
  }
  if (exponent <= 0) return true;  // underflow: 0
  if (exponent > 255) return false;
  out[0] = static_cast<uint8_t>(exponent);
  if (bits >> 63) frac |= uint64_t{1} << 39;
  for (int i = 1; i <= 5; ++i) {
    out[i] = static_cast<uint8_t>(frac & 0xFF);
    frac >>= 8;
  }
  return true;
}

}  // namespace zynex
