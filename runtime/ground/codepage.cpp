/*
 * Converts text between UTF-8 and code page 437, leaving single characters to the platform's
 * decoder and glyph table. Utf8ToCp437 decodes a character, maps it through CodeFor and applies
 * the caller's choice for bad input. The opposite direction has no failure path.
 */
#include "runtime/ground/codepage.h"

#include "platform/cp437.h"

namespace zynex {

namespace {

// The code page 437 byte for a code point, or -1 when there is none for this use.
int CodeFor(char32_t cp, TextUse use) {
  // ASCII code points bypass the glyph lookup, so a line feed stays byte 10.
  const int code = cp < 0x80 ? static_cast<int>(cp) : platform::unicode_to_cp437(cp);
  if (use == TextUse::kMessage && code >= 0 && code <= 5) return -1;
  return code;
}

}  // namespace

std::optional<std::string> Utf8ToCp437(std::string_view utf8, BadText bad, TextUse use) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    size_t len = platform::utf8_at(utf8, i, cp);
    if (len == 0) {  // the text ends inside a character
      cp = platform::kBadUtf8;
      len = 1;
    }
    const int code = cp == platform::kBadUtf8 ? -1 : CodeFor(cp, use);
    i += len;
    if (code >= 0) {
      out.push_back(static_cast<char>(code));
      continue;
    }
    if (bad == BadText::kRefuse) return std::nullopt;
    if (bad == BadText::kReplace) out.push_back(kReplacement);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437, LowBytes low) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto c = static_cast<uint8_t>(ch);
    if (low == LowBytes::kAscii && c < 0x80) out.push_back(ch);
    else platform::append_cp437_as_utf8(out, c);
  }
  return out;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t len = platform::utf8_at(text, i, cp);
    if (len == 0 || cp == platform::kBadUtf8) return false;
    i += len;
  }
  return true;
}

// Only kRefuse yields an empty optional, so the dereference is valid here.
std::string Cp437FromUtf8(std::string_view utf8) { return *Utf8ToCp437(utf8, BadText::kReplace); }

std::string Utf8FromCp437(std::string_view cp437) { return Cp437ToUtf8(cp437); }

char32_t Cp437Glyph(uint8_t c) { return platform::cp437_to_unicode(c); }

int Cp437OfGlyph(char32_t glyph) { return platform::unicode_to_cp437(glyph); }

void AppendUtf8(std::string& out, char32_t cp) { platform::append_utf8(out, cp); }

void AppendCp437AsUtf8(std::string& out, uint8_t c) { platform::append_cp437_as_utf8(out, c); }

// Callers compare the cp from Utf8At with the header's constant, so it must equal the value the
// platform decoder stores.
static_assert(kBadUtf8 == platform::kBadUtf8);
size_t Utf8At(std::string_view s, size_t at, char32_t& cp) { return platform::utf8_at(s, at, cp); }

}  // namespace zynex
