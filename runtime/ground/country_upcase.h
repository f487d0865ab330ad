// Country-aware upper-casing of code page 437 text: a to z and the accented
// lower-case letters map to their capitals (accented letters without a capital
// in the code page map to the plain capital, as the DOS case map does).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zynex {

uint8_t CountryUpCase(uint8_t c);
std::string CountryUpCase(std::string_view s);

}  // namespace zynex
