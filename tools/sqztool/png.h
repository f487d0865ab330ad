// A screen image as a picture: every cell 8x16 pixels (times a scale) from
// a console font, in the CGA palette, written as PNG (animated when cells
// blink).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sqztool/image_json.h"
#include "tools/sqztool/psf.h"

namespace sqztool {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top down, 3 bytes a pixel
};

inline constexpr int kMaxScale = 8;

// The image's cells, `scale` (1 to kMaxScale) pixels for each font pixel.
// A screen whose blink bit means a bright background gets 16 background
// colours; otherwise blinking cells show their text, or with `blink_off`
// only their background.
Picture RenderImage(const DecodedImage& img, const Cp437Glyphs& glyphs, int scale, bool blink_off = false);
// True when the image has cells that blink (not a bright-background screen).
bool HasBlinkingCells(const DecodedImage& img);

// The picture as a PNG file (8-bit RGB); false with `error` on failure.
bool EncodePng(const Picture& picture, std::vector<uint8_t>& out, std::string& error);
// Two pictures of one size as an animated PNG (APNG) that shows them in
// turn, `on` first, each for `ms` milliseconds; a viewer without APNG shows
// `on`. False with `error` on failure.
bool EncodeBlinkingPng(const Picture& on, const Picture& off, int ms, std::vector<uint8_t>& out, std::string& error);

}  // namespace sqztool
