// sqztool's console font reader on arbitrary bytes: whatever it accepts has
// its glyphs inside the font, and the code page 437 glyphs come out of it.
#include <cstdlib>
#include <span>
#include <string>

#include "tools/sqztool/psf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sqztool::PsfFont font;
  std::string error;
  if (!sqztool::ParsePsf(std::span<const uint8_t>(data, size), font, error)) return 0;
  for (const auto& [cp, glyph] : font.glyph_of)
    if (glyph < 0 || static_cast<size_t>(glyph + 1) * font.height * font.bytes_per_row > font.glyphs.size()) abort();
  int missing = 0;
  sqztool::GlyphsForCp437(std::span<const sqztool::PsfFont>(&font, 1), missing);
  if (missing < 0 || missing > 256) abort();
  return 0;
}
