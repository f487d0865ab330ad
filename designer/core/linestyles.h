// The seven line styles: corners, sides and horizontals in code page 437.
#pragma once

#include <array>
#include <cstdint>

namespace tessora {

struct LineStyle {
  const char* name;
  uint8_t top_left, top_right, bottom_left, bottom_right, vertical, top, bottom;
};

inline constexpr int kLineStyles = 7;
inline constexpr std::array<LineStyle, kLineStyles> kLineStyleTable{{
    {"No Line (Erase Box)", 32, 32, 32, 32, 32, 32, 32},
    {"Double Line", 201, 187, 200, 188, 186, 205, 205},
    {"Single Line", 218, 191, 192, 217, 179, 196, 196},
    {"Solid Line", 219, 219, 219, 219, 219, 223, 220},
    {"Double Side", 214, 183, 211, 189, 186, 196, 196},
    {"Double Top", 213, 184, 212, 190, 179, 205, 205},
    {"Dots", 46, 46, 58, 58, 58, 46, 46},
}};

// The style of a number, style 1 for numbers out of range.
inline const LineStyle& LineStyleOf(int style) {
  return kLineStyleTable[style >= 0 && style < kLineStyles ? style : 1];
}

}  // namespace tessora
