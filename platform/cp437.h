// Code page 437: the PC glyph of each of the 256 codes, and UTF-8 helpers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zynex::platform {

char32_t cp437_to_unicode(uint8_t c);
// Unicode code point to code page 437, or -1 when the glyph is not in it.
int unicode_to_cp437(char32_t cp);
// The one UTF-8 decoding rule: decodes the character at s[at] and returns
// its length, or 0 when the string ends inside it. A byte that starts no valid
// character (a lone continuation byte, a lead byte without its continuation,
// an overlong form, a surrogate, a code point past U+10FFFF) gives length 1
// and cp = kBadUtf8.
inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
size_t utf8_at(std::string_view s, size_t at, char32_t& cp);
void append_utf8(std::string& out, char32_t cp);
void append_cp437_as_utf8(std::string& out, uint8_t c);
std::string cp437_to_utf8(std::string_view s);

}  // namespace zynex::platform
