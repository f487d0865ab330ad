/*
 * Checks text conversion between UTF-8 and code page 437 in both directions, and the visible form
 * given to control characters before text reaches a terminal. Utf8ToCp437 is tried under its three
 * policies for bad input and for two uses: screen cells, where the low codes are glyphs, and
 * messages, where codes 1 to 5 count as bad input. The visible form is then checked as a plain
 * string and through real descriptors, a pipe and a pseudo-terminal.
 */
#include "runtime/ground/codepage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/cp437.h"

namespace zynex {
namespace {

// One row per kind of input: what each bad-input policy gives for screen
// cells and for a message text. nullopt is a refused conversion.
struct Row {
  const char* what;
  std::string utf8;
  // Expected screen cells under kDrop, kReplace and kRefuse.
  std::optional<std::string> drop_cells, replace_cells, refuse_cells;
  // Expected message text; kDrop for messages is covered by EveryGlyphBelow32.
  std::optional<std::string> replace_message, refuse_message;
};

TEST(CodePage, BadInputPolicies) {
  const std::nullopt_t no = std::nullopt;
  const Row rows[] = {
      {"ascii", "A b/", "A b/", "A b/", "A b/", "A b/", "A b/"},
      {"glyph at a colour code", "I \u2665 it", "I \x03 it", "I \x03 it", "I \x03 it", "I ? it", no},
      {"ascii colour code", "a\x01z", "a\x01z", "a\x01z", "a\x01z", "a?z", no},
      {"glyph past the colour codes", "\u2660\u263C", "\x06\x0F", "\x06\x0F", "\x06\x0F", "\x06\x0F", "\x06\x0F"},
      {"code page glyph", "caf\u00E9 \u2591", "caf\x82 \xB0", "caf\x82 \xB0", "caf\x82 \xB0", "caf\x82 \xB0",
       "caf\x82 \xB0"},
      {"overlong slash", "a\xC0\xAF", "a", "a??", no, "a??", no},
      {"overlong three bytes", "\xE0\x80\xAF", "", "???", no, "???", no},
      {"lone continuation byte", "x\x80y", "xy", "x?y", no, "x?y", no},
      {"bare E9 (Latin-1)", "caf\xE9", "caf", "caf?", no, "caf?", no},
      {"E9 before ascii", "\xE9t\xE9", "t", "?t?", no, "?t?", no},
      {"surrogate", "\xED\xA0\x80", "", "???", no, "???", no},
      {"U+FFFD has no glyph", "\uFFFD!", "!", "?!", no, "?!", no},
      {"cut at the end", "ok\xE2\x94", "ok", "ok??", no, "ok??", no},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Utf8ToCp437(r.utf8, BadText::kDrop), r.drop_cells);
    EXPECT_EQ(Utf8ToCp437(r.utf8, BadText::kReplace), r.replace_cells);
    EXPECT_EQ(Utf8ToCp437(r.utf8, BadText::kRefuse), r.refuse_cells);
    EXPECT_EQ(Utf8ToCp437(r.utf8, BadText::kReplace, TextUse::kMessage), r.replace_message);
    EXPECT_EQ(Utf8ToCp437(r.utf8, BadText::kRefuse, TextUse::kMessage), r.refuse_message);
    // Refusal for cells coincides with invalid UTF-8 except for U+FFFD, which is valid but has no
    // glyph in the code page. The std::string makes this compare text instead of pointers.
    EXPECT_EQ(IsValidUtf8(r.utf8), r.refuse_cells.has_value() || r.what == std::string("U+FFFD has no glyph"));
  }
}

TEST(CodePage, EveryGlyphBelow32) {
  for (int c = 1; c < 32; ++c) {
    SCOPED_TRACE(c);
    std::string glyph;
    // The platform's own conversion supplies the expected glyph, so both directions are checked
    // against it.
    platform::append_cp437_as_utf8(glyph, static_cast<uint8_t>(c));
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c))), glyph);
    EXPECT_EQ(Utf8ToCp437(glyph, BadText::kRefuse), std::string(1, static_cast<char>(c)));
    const std::optional<std::string> message = Utf8ToCp437(glyph, BadText::kDrop, TextUse::kMessage);
    // Code 5 is dropped from a message and code 6 is kept, even though both arrive as ordinary
    // glyphs.
    EXPECT_EQ(*message, c <= 5 ? std::string() : std::string(1, static_cast<char>(c)));
  }
}

TEST(CodePage, BackToUtf8) {
  // The newline is code 10, which is a glyph here by default; kAscii keeps the codes below 32 as
  // they are, while \x82 becomes U+00E9 either way.
  EXPECT_EQ(Cp437ToUtf8("a\x01\n\x82"), "a\u263A\u25D9\u00E9");
  EXPECT_EQ(Cp437ToUtf8("a\x01\n\x82", LowBytes::kAscii), "a\x01\n\u00E9");
  std::string all;
  for (int c = 32; c < 256; ++c) all.push_back(static_cast<char>(c));
  // The round trip holds only if the 224 codes from 32 to 255 have distinct glyphs.
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all), BadText::kRefuse), all);
}

// Every control character becomes something a terminal shows rather than
// obeys; printable text, UTF-8 and (with kLines) the layout stay.
TEST(VisibleControls, ShowsEveryControlCharacter) {
  struct Case {
    const char* what;
    std::string in, line, lines;
  };
  // Some literals are split because a hex escape takes every hex digit that follows: "\x9B2J" in
  // one piece would read 9B2 as the number. The NUL row passes its length, since a plain literal
  // would end at the NUL.
  const Case cases[] = {
      {"plain", "Name 12,50", "Name 12,50", "Name 12,50"},
      {"UTF-8", "K\xC3\xB6ln \xE2\x94\x80", "K\xC3\xB6ln \xE2\x94\x80", "K\xC3\xB6ln \xE2\x94\x80"},
      {"title and clear", "\x1B]0;pwned\x07\x1B[2J", "\xE2\x86\x90]0;pwned\xE2\x80\xA2\xE2\x86\x90[2J",
       "\xE2\x86\x90]0;pwned\xE2\x80\xA2\xE2\x86\x90[2J"},
      {"backspace", "ab\x08\x08", "ab\xE2\x97\x98\xE2\x97\x98", "ab\xE2\x97\x98\xE2\x97\x98"},
      {"NUL as the screen shows it", std::string("a\0b", 3), "a b", "a b"},
      {"DEL", "x\x7F", "x\xE2\x8C\x82", "x\xE2\x8C\x82"},
      {"layout", "a\tb\r\nc\n", "a\xE2\x97\x8B" "b\xE2\x99\xAA\xE2\x97\x99" "c\xE2\x97\x99", "a\tb\r\nc\n"},
      {"C1 as a character", "\xC2\x9B" "2J", "\\x9B2J", "\\x9B2J"},
      {"C1 and stray bytes", "\x9B\xFF\xC3", "\\x9B\\xFF\\xC3", "\\x9B\\xFF\\xC3"},
      {"overlong ESC", "\xC0\x9B", "\\xC0\\x9B", "\\xC0\\x9B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a layout argument tab, CR and LF are shown as glyphs too; kLines lets them through.
    EXPECT_EQ(VisibleControls(c.in), c.line);
    EXPECT_EQ(VisibleControls(c.in, TextLayout::kLines), c.lines);
  }
}

// Only a terminal gets the visible form; a pipe gets the bytes.
TEST(VisibleControls, TerminalTextChangesOnlyWhatGoesToATerminal) {
  const std::string hostile = "\x1B[2J\x07";
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_EQ(TerminalText(pipe_fds[1], hostile), hostile);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  // A pseudo-terminal provides a descriptor that counts as a terminal wherever the test runs.
  // O_NOCTTY keeps it from becoming the controlling terminal of the process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  // The slave side can be opened only after grantpt and unlockpt.
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_EQ(TerminalText(slave, hostile), VisibleControls(hostile));
  close(slave);
  close(master);
}

}  // namespace
}  // namespace zynex
