// Number text shared by GET fields and the DBF engine: fixed-point numbers
// right-aligned in a width.
#pragma once

#include <string>

namespace zynex {

// `value` with `decimals` digits after the point (0 to 255), right-aligned in
// `width` characters. A value that rounds to zero shows no minus sign ("0.00",
// never "-0.00"); one that is not finite or does not fit gives `width` "*".
std::string FixedText(double value, int width, int decimals);
// The same written to `out` (room for `width` characters).
void FixedTextTo(char* out, double value, int width, int decimals);

}  // namespace zynex
