// The PC's sixteen colours as terminals know them: the CGA palette and the
// ANSI colour number of each PC colour (the two orders differ in red and
// blue). Forwards to the terminal writer's tables.
#pragma once

#include <cstdint>

#include <zynex/platform/ansi_writer.h>

namespace zynex {

// The CGA palette colour of a PC colour number (0..15), as 0xRRGGBB.
inline uint32_t CgaRgb(uint8_t colour) { return platform::AnsiWriter::cga_rgb(colour); }
// The ANSI colour number of a PC colour number (IRGB to IBGR, the intensity
// bit kept), and back: the mapping is its own inverse.
inline uint8_t AnsiColour(uint8_t colour) { return platform::AnsiWriter::ansi_colour(colour); }

}  // namespace zynex
