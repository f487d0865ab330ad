// The progress line of long operations (packing, importing, appending):
// a bar, the percentage, the records done and the rate, in one line that
// fits `width` columns.
#pragma once

#include <cstdint>
#include <string>

namespace zynex {

// `fraction` of the work done (0 to 1; below 0: not known, no bar and no
// percentage); `records` done in `seconds` since the start.
std::string ProgressLine(double fraction, int64_t records, double seconds, int width);

}  // namespace zynex
