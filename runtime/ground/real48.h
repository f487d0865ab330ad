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

// The six bytes as one word, byte 0 lowest, and back.
inline uint64_t LoadReal48(const uint8_t in[kReal48Size]) {
  return uint64_t{in[0]} | uint64_t{in[1]} << 8 | uint64_t{in[2]} << 16 | uint64_t{in[3]} << 24 |
         uint64_t{in[4]} << 32 | uint64_t{in[5]} << 40;
}
inline void StoreReal48(uint64_t real, uint8_t out[kReal48Size]) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &real, kReal48Size);  // two stores instead of six
  } else {
    for (int i = 0; i < kReal48Size; ++i) out[i] = static_cast<uint8_t>(real >> (8 * i));
  }
}

// The value of a 6-byte real held as one word (LoadReal48).
inline double Real48BitsToDouble(uint64_t real) {
  const uint64_t biased = real & 0xFF;
  if (biased == 0) return 0.0;
  const uint64_t sign = (real >> 47) & 1;
  const uint64_t frac = (real >> 8) & ((uint64_t{1} << 39) - 1);
  // Exponents 1..255 less 129 are -128..126: always a normal double.
  const uint64_t exponent = biased - 129 + 1023;
  return std::bit_cast<double>((sign << 63) | (exponent << 52) | (frac << 13));
}

inline double Real48ToDouble(const uint8_t in[kReal48Size]) { return Real48BitsToDouble(LoadReal48(in)); }

// The bits of a double with its fraction rounded to the 6-byte real's 39
// bits, halves away from zero, the 13 bits below still to be dropped; a
// carry out of the fraction raises the exponent, as it should.
inline uint64_t RoundedToReal48(uint64_t bits) { return bits + (uint64_t{1} << 12); }

// The nearest 6-byte real as one word (LoadReal48). `ok` becomes false for
// values beyond its range (about 1.7e38) or not a number; the word is then 0.
inline uint64_t DoubleToReal48Bits(double value, bool* ok) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint64_t biased = (bits >> 52) & 0x7FF;
  *ok = biased != 0x7FF;  // infinite or not a number
  // Biased 0 is 0, or far below the smallest 6-byte real.
  if (!*ok || biased == 0) return 0;
  const uint64_t rounded = RoundedToReal48(bits);
  const int exponent = static_cast<int>((rounded >> 52) & 0x7FF) - 1023 + 129;
  if (exponent > 255) {
    *ok = false;
    return 0;
  }
  if (exponent <= 0) return 0;  // underflow: 0
  const uint64_t frac = (rounded >> 13) & ((uint64_t{1} << 39) - 1);
  return static_cast<uint64_t>(exponent) | (frac | (bits >> 63) << 39) << 8;
}

// The value of `real`, the word DoubleToReal48Bits made of `value`, from the
// double's own bits: Real48BitsToDouble(real) without waiting for the word.
inline double Real48Value(double value, uint64_t real) {
  if (real == 0) [[unlikely]]
    return 0.0;
  return std::bit_cast<double>(RoundedToReal48(std::bit_cast<uint64_t>(value)) & ~((uint64_t{1} << 13) - 1));
}

// Rounds to the nearest 6-byte real. Returns false for values beyond its
// range or not a number; `out` then holds 0.
inline bool DoubleToReal48(double value, uint8_t out[kReal48Size]) {
  bool ok;
  StoreReal48(DoubleToReal48Bits(value, &ok), out);
  return ok;
}

}  // namespace zynex
