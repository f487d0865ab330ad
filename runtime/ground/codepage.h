// Code page 437 and UTF-8: the screen, the files and the keys hold code page
// 437 bytes, the terminal, the shell and file names speak UTF-8. Every
// conversion from UTF-8 names what it does with input it cannot take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zynex {

// What a conversion does with bad input: bytes that are no valid UTF-8
// (overlong forms, surrogates, lone continuation bytes, a lead byte without
// its continuation) and characters code page 437 has no glyph for.
enum class BadText {
  kDrop,     // leave them out
  kReplace,  // one kReplacement for each
  kRefuse,   // the whole conversion fails
};
inline constexpr char kReplacement = '?';

// Where the converted text goes. Bytes 0 to 5 inside a message text are
// colour codes, so a conversion for kMessage never produces them: the glyphs
// stored at those codes (the smileys, hearts, diamonds, clubs) and the
// characters U+0000 to U+0005 are bad input there. Screen cells, field values
// and file names (kCells) take every code.
enum class TextUse { kCells, kMessage };

// UTF-8 to code page 437. Empty only with BadText::kRefuse, when the text
// holds bad input.
std::optional<std::string> Utf8ToCp437(std::string_view utf8, BadText bad, TextUse use = TextUse::kCells);

// What code page 437 bytes below 128 become in UTF-8: the PC glyph of every
// byte (control codes as the smileys and arrows the screen shows), or ASCII
// as it is (line ends and tabs of a text stay line ends and tabs).
enum class LowBytes { kGlyphs, kAscii };
std::string Cp437ToUtf8(std::string_view cp437, LowBytes low = LowBytes::kGlyphs);

// True when the text is valid UTF-8 by the strict rule of Utf8ToCp437.
bool IsValidUtf8(std::string_view text);

// UTF-8 text (file names, command lines) as code page 437 for the screen:
// bad input becomes "?". And code page 437 text back as UTF-8, every byte as
// its glyph.
std::string Cp437FromUtf8(std::string_view utf8);
std::string Utf8FromCp437(std::string_view cp437);

// One character at a time. The PC glyph (a Unicode code point) of a code page
// 437 byte, and the byte showing a glyph (-1 when code page 437 lacks it).
char32_t Cp437Glyph(uint8_t c);
int Cp437OfGlyph(char32_t glyph);
// Appends a code point, or the glyph of a code page 437 byte, as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
void AppendCp437AsUtf8(std::string& out, uint8_t c);
// Decodes the UTF-8 character at s[at] by the strict rule of Utf8ToCp437 and
// returns its length, or 0 when the text ends inside it. A byte that starts
// no valid character gives length 1 and cp = kBadUtf8.
inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;
size_t Utf8At(std::string_view s, size_t at, char32_t& cp);

// --- Text for a terminal ----------------------------------------------------

// What a text shown on a terminal keeps of its layout: nothing (a value, a
// name, a message: one line), or tabs and line ends (a memo, a text).
enum class TextLayout { kLine, kLines };

// `text` (UTF-8, and bytes that are not) as a terminal may show it, with no
// control character left for the terminal to act on: C0 codes and DEL as
// their code page 437 glyphs (the screen's own), C1 characters and bytes that
// start no valid UTF-8 character as \xNN. With kLines, tab, CR and LF stay.
std::string VisibleControls(std::string_view text, TextLayout layout = TextLayout::kLine);
// The same piece by piece, without allocating (for the halt path): `put`
// gets the text's runs and the visible forms in order.
void VisibleControlsTo(std::string_view text, TextLayout layout, void (*put)(void* to, std::string_view piece),
                       void* to);
// Text bound for the stream `fd` (1 standard output, 2 standard error):
// VisibleControls when `fd` is a terminal, else the bytes as they are, so
// that a file or pipe gets the data unchanged.
std::string TerminalText(int fd, std::string_view text, TextLayout layout = TextLayout::kLine);
// True when `text` holds a control character: a C0 code, DEL, or a C1
// character in UTF-8. Names a program makes (files, extensions, screens)
// refuse them: such a name could not be shown, typed or given again.
bool HasControlCharacter(std::string_view text);
// True when `fd` is a terminal (asked once for 0, 1 and 2).
bool IsTerminal(int fd);

}  // namespace zynex
