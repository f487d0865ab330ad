// Conversions between the terminal's UTF-8 and the screen's code page 437.
#include <string>

#include "platform/cp437.h"
#include "runtime/interact/dialog.h"

namespace zynex {

// Converts text between UTF-8 and code page 437, decoding UTF-8 here and leaving the character
// mapping to the platform layer.
std::string Cp437FromUtf8(std::string_view utf8) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // The lead byte gives the top bits: C3 A9 becomes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool valid = len > 0 && i + len <= utf8.size();
    for (size_t k = 1; valid && k < len; ++k) {
      const auto c = static_cast<unsigned char>(utf8[i + k]);
      if ((c >> 6) != 2) valid = false;
      else cp = (cp << 6) | (c & 0x3F);
    }
    // A bad lead byte, a wrong continuation or a cut-off sequence passes one byte through
    // unchanged, and decoding resumes at the next byte.
    if (!valid) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (len == 1) {
      out.push_back(static_cast<char>(b));
    } else {
      const int glyph = platform::unicode_to_cp437(cp);
      out.push_back(glyph >= 0 ? static_cast<char>(glyph) : '?');
    }
    i += len;
  }
  return out;
}

std::string Utf8FromCp437(std::string_view cp437) { return platform::cp437_to_utf8(cp437); }

}  // namespace zynex
