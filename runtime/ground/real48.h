// The library's 6-byte real: byte 0 is the exponent biased by 129 (0 means
// the value 0), bytes 1 to 5 the 39-bit fraction of 1.f, least significant
// byte first, with the sign in the top bit of byte 5.
#pragma once

#include <cstdint>

namespace zynex {

inline constexpr int kReal48Size = 6;

double Real48ToDouble(const uint8_t in[kReal48Size]);
// Rounds to the nearest 6-byte real. Returns false for values beyond its
// range (about 1.7e38) or not a number; `out` then holds 0.
bool DoubleToReal48(double value, uint8_t out[kReal48Size]);

}  // namespace zynex
