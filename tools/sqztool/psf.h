// Linux console fonts (PSF 1 and PSF 2, as the kbd and console-setup
// packages ship them, gzip-compressed or not) and the 8x16 glyphs of code
// page 437 taken from them by their Unicode tables.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace sqztool {

struct PsfFont {
  int width = 0, height = 0;
  int bytes_per_row = 0;
  std::vector<uint8_t> glyphs;          // each glyph: height rows of bytes_per_row bytes
  std::map<char32_t, int> glyph_of;     // the Unicode table
  // Row `y` of glyph `g`, the leftmost pixel in the top bit of its first byte.
  const uint8_t* row(int g, int y) const {
    return &glyphs[(static_cast<size_t>(g) * static_cast<size_t>(height) + static_cast<size_t>(y)) *
                   static_cast<size_t>(bytes_per_row)];
  }
};

// Reads a font file's bytes (PSF 1 or 2; gzip data is inflated first). A
// font without a Unicode table is refused: its glyphs could not be matched.
bool ParsePsf(std::span<const uint8_t> data, PsfFont& out, std::string& error);

// 8x16 glyphs of the 256 codes of code page 437, one byte a row.
using Cp437Glyphs = std::array<std::array<uint8_t, 16>, 256>;
// Each code's glyph from the first font (8x16) that has its character, or
// a near form of it (a pointer for a triangle); codes none has are left
// blank and counted in `missing`.
Cp437Glyphs GlyphsForCp437(std::span<const PsfFont> fonts, int& missing);

}  // namespace sqztool
