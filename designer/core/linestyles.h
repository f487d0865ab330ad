// The seven line styles: corners, sides and horizontals in code page 437.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/screen/draw.h"

namespace tessora {

struct LineStyle {
  const char* name;
  uint8_t top_left, top_right, bottom_left, bottom_right, vertical, top, bottom;
};

// A style drawn with the runtime's frame glyphs of a zynex::Line.
constexpr LineStyle FrameStyle(const char* name, zynex::Line line) {
  const zynex::FrameGlyphs g = zynex::FrameGlyphsOf(static_cast<uint8_t>(line));
  return {name, g.top_left, g.top_right, g.bottom_left, g.bottom_right, g.down, g.across, g.across};
}

inline constexpr int kLineStyles = 7;
inline constexpr std::array<LineStyle, kLineStyles> kLineStyleTable{{
    {"No Line (Erase Box)", 32, 32, 32, 32, 32, 32, 32},
    FrameStyle("Double Line", zynex::Line::Double),
    FrameStyle("Single Line", zynex::Line::Single),
    {"Solid Line", 219, 219, 219, 219, 219, 223, 220},  // half blocks top and bottom
    FrameStyle("Double Side", zynex::Line::SingleDouble),
    FrameStyle("Double Top", zynex::Line::DoubleSingle),
    {"Dots", 46, 46, 58, 58, 58, 46, 46},
}};

// The style of a number, style 1 for numbers out of range.
inline const LineStyle& LineStyleOf(int style) {
  return kLineStyleTable[style >= 0 && style < kLineStyles ? style : 1];
}

}  // namespace tessora
