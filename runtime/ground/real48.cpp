/*
 * Converts between double and the 6-byte real by arithmetic: ldexp and frexp scale the value, and
 * a 40-bit integer carries fraction and sign between the number and bytes 1 to 5.
 */
#include "runtime/ground/real48.h"

#include <cmath>
#include <cstring>

namespace zynex {

double Real48ToDouble(const uint8_t in[kReal48Size]) {
  if (in[0] == 0) return 0.0;
  uint64_t frac = 0;
  for (int i = 5; i >= 1; --i) frac = (frac << 8) | in[i];
  const bool negative = (frac >> 39) & 1;
  frac &= (uint64_t{1} << 39) - 1;
  const double mantissa = 1.0 + std::ldexp(static_cast<double>(frac), -39);
  const double v = std::ldexp(mantissa, static_cast<int>(in[0]) - 129);
  return negative ? -v : v;
}

bool DoubleToReal48(double value, uint8_t out[kReal48Size]) {
  // Clearing first means the early returns below, for zero, overflow and underflow, leave the
  // bytes of 0.
  std::memset(out, 0, kReal48Size);
  if (value == 0.0) return true;
  if (!std::isfinite(value)) return false;
  const bool negative = value < 0;
  int e = 0;
  const double m = std::frexp(std::fabs(value), &e);  // 0.5 <= m < 1
  // value = (2m) * 2^(e-1) with 1 <= 2m < 2
  uint64_t frac = static_cast<uint64_t>(std::llround(std::ldexp(2.0 * m - 1.0, 39)));
  int exponent = e - 1 + 129;
  // Just below 2, 2 - 2^-41 scales to 2^39 - 0.25 and rounds to 2^39; the exponent goes from 129
  // to 130, which reads back as 2.0.
  if (frac >> 39) {  // rounding carried into the hidden bit
    frac = 0;
    ++exponent;
  }
  if (exponent <= 0) return true;  // underflow: 0
  if (exponent > 255) return false;
  out[0] = static_cast<uint8_t>(exponent);
  if (negative) frac |= uint64_t{1} << 39;
  for (int i = 1; i <= 5; ++i) {
    out[i] = static_cast<uint8_t>(frac & 0xFF);
    frac >>= 8;
  }
  return true;
}

}  // namespace zynex
