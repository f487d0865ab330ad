/*
 * Converts text between UTF-8 and code page 437 and turns control characters into visible forms
 * for a terminal. Decoding goes through platform::utf8_at, which gives length 0 for a character
 * cut off by the end of the text, so a loop must handle 0 itself or its index would stop moving.
 * The conversions build a new string, while VisibleControlsTo hands out pieces that
 * VisibleControls collects. TerminalText applies this only when IsTerminal accepts the stream.
 */
#include "runtime/ground/codepage.h"

#include "platform/cp437.h"

#include <unistd.h>

namespace zynex {

namespace {

// The code page 437 byte for a code point, or -1 when there is none for this use.
int CodeFor(char32_t cp, TextUse use) {
  // Code points below 80h keep their value and skip the glyph lookup, so a line feed stays 0Ah.
  const int code = cp < 0x80 ? static_cast<int>(cp) : platform::unicode_to_cp437(cp);
  // Testing the resulting code catches both ways to reach it: U+0003 itself and the glyph stored
  // at code 3.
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
    // Bytes from 80h up become glyphs in both modes; kAscii changes only the lower half.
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

// Dereferencing is allowed because only kRefuse makes the conversion return an empty optional.
std::string Cp437FromUtf8(std::string_view utf8) { return *Utf8ToCp437(utf8, BadText::kReplace); }

std::string Utf8FromCp437(std::string_view cp437) { return Cp437ToUtf8(cp437); }

char32_t Cp437Glyph(uint8_t c) { return platform::cp437_to_unicode(c); }

int Cp437OfGlyph(char32_t glyph) { return platform::unicode_to_cp437(glyph); }

void AppendUtf8(std::string& out, char32_t cp) { platform::append_utf8(out, cp); }

void AppendCp437AsUtf8(std::string& out, uint8_t c) { platform::append_cp437_as_utf8(out, c); }

// Callers compare the result of Utf8At with the constant from codepage.h, so the two values must
// not drift apart.
static_assert(kBadUtf8 == platform::kBadUtf8);
size_t Utf8At(std::string_view s, size_t at, char32_t& cp) { return platform::utf8_at(s, at, cp); }

void VisibleControlsTo(std::string_view text, TextLayout layout, void (*put)(void* to, std::string_view piece),
                       void* to) {
  size_t run = 0;  // start of the bytes that go as they are
  // Sends the pending bytes first, which keeps the output in order. For "a", 07h, "b" it puts "a",
  // then the glyph, and sets run to 2; the put after the loop sends "b".
  const auto replace = [&](size_t at, size_t len, std::string_view shown) {
    if (at > run) put(to, text.substr(run, at - run));
    put(to, shown);
    run = at + len;
  };
  const auto hex = [&](size_t at, size_t len, unsigned value) {
    static const char kHex[] = "0123456789ABCDEF";
    const char escape[4] = {'\\', 'x', kHex[(value >> 4) & 15], kHex[value & 15]};
    replace(at, len, {escape, 4});
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      const bool layout_byte = c == '\t' || c == '\n' || c == '\r';
      if ((c < 0x20 || c == 0x7F) && !(layout == TextLayout::kLines && layout_byte)) {
        std::string glyph;  // at most 3 bytes: no allocation
        AppendCp437AsUtf8(glyph, c);
        replace(i, 1, glyph);
      }
      ++i;
      continue;
    }
    char32_t cp = 0;
    const size_t len = Utf8At(text, i, cp);
    if (len == 0 || cp == kBadUtf8) {
      hex(i, 1, c);
      ++i;
    } else {
      // The escape shows the code point, not the bytes: C2 9B becomes \x9B, the same form a stray
      // byte 9B gets above.
      if (cp >= 0x80 && cp <= 0x9F) hex(i, len, static_cast<unsigned>(cp));
      i += len;
    }
  }
  if (run < text.size()) put(to, text.substr(run));
}

std::string VisibleControls(std::string_view text, TextLayout layout) {
  std::string out;
  out.reserve(text.size());
  VisibleControlsTo(
      text, layout, [](void* to, std::string_view piece) { static_cast<std::string*>(to)->append(piece); }, &out);
  return out;
}

bool HasControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F are C2 80 to C2 9F.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) <= 0x9F &&
        static_cast<uint8_t>(text[i + 1]) >= 0x80)
      return true;
  }
  return false;
}

bool IsTerminal(int fd) {
  if (fd < 0) return false;
  if (fd > 2) return ::isatty(fd) == 1;
  // The answers are fixed at the first call for any of the three, so redirecting one of them later
  // goes unnoticed here.
  static const bool kStandard[3] = {::isatty(0) == 1, ::isatty(1) == 1, ::isatty(2) == 1};
  return kStandard[fd];
}

std::string TerminalText(int fd, std::string_view text, TextLayout layout) {
  return IsTerminal(fd) ? VisibleControls(text, layout) : std::string(text);
}

}  // namespace zynex
