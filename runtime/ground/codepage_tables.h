// Single-byte code pages of dBASE-family files: the code page a DBF file's
// language driver byte (header byte 29) names, and text conversion between
// such a code page and UTF-8 (code page 437 alone, with its glyphs for
// control codes, is in codepage.h). Bytes below 80h are ASCII in every code page
// here; code page 437 takes its upper half from the PC glyph table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zynex {

// The code page a language driver byte names; 437 for 0 (no driver
// recorded) and 0 for a byte this table does not know.
int CodePageOfDriver(uint8_t driver);
// The language driver byte written for a code page (the plain one dBASE-
// family writers use, e.g. 01h for 437, 02h for 850, 64h for 852, 03h for
// 1252); 0 for a code page without a table here.
uint8_t DriverOfCodePage(int code_page);
// True when text in the code page can be converted.
bool KnownCodePage(int code_page);
// The code pages with tables, in increasing order.
std::vector<int> KnownCodePages();

// What a byte the code page leaves undefined reads as (U+FFFD); no text
// converts to it.
inline constexpr char32_t kNoCharacter = 0xFFFD;

// One byte as a Unicode code point.
char32_t CodePageToUnicode(int code_page, uint8_t byte);
// The byte for a code point, or -1 when the code page cannot hold it.
int UnicodeToCodePage(int code_page, char32_t cp);

std::string CodePageToUtf8(int code_page, std::string_view bytes);
// UTF-8 text in the code page. False when a character cannot be held or the
// text is not UTF-8 (by the rule of platform::utf8_at); `bad` is then the
// byte offset of that character.
bool Utf8ToCodePage(int code_page, std::string_view utf8, std::string& out, size_t* bad = nullptr);

}  // namespace zynex
