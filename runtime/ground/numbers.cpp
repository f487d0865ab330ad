#include "runtime/ground/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace zynex {

void FixedTextTo(char* out, double value, int width, int decimals) {
  if (width <= 0) return;
  const size_t len = static_cast<size_t>(width);
  // Room for the largest double with 255 decimals and its sign.
  char buf[600];
  const auto r = std::isfinite(value)
                     ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 255))
                     : std::to_chars_result{buf, std::errc::value_too_large};
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
  if (r.ec == std::errc() && s[0] == '-' && s.find_first_not_of("-0.") == std::string_view::npos)
    s.remove_prefix(1);  // rounded to zero
  if (r.ec != std::errc() || s.size() > len) {
    std::memset(out, '*', len);
    return;
  }
  std::memset(out, ' ', len - s.size());
  std::memcpy(out + (len - s.size()), s.data(), s.size());
}

std::string FixedText(double value, int width, int decimals) {
  std::string s(static_cast<size_t>(std::max(width, 0)), ' ');
  FixedTextTo(s.data(), value, width, decimals);
  return s;
}

}  // namespace zynex
