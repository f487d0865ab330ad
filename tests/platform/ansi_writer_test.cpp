#include "platform/ansi_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace zynex::platform {
namespace {

Display blank(uint8_t attr = 0x07) {
  Display d;
  for (int r = 0; r < kMaxRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      d.cell(c, r)[0] = ' ';
      d.cell(c, r)[1] = attr;
    }
  d.cursor_shape = kCursorHidden;
  return d;
}

// Counts the characters drawn (UTF-8 code points outside escape sequences)
// and the SGR sequences.
struct Counts {
  int glyphs = 0, sgr = 0;
};
Counts count(const std::string& s) {
  Counts n;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\x1b') {
      size_t j = i + 2;
      while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
      if (j < s.size() && s[j] == 'm') ++n.sgr;
      i = j + 1;
      continue;
    }
    if ((static_cast<uint8_t>(s[i]) & 0xC0) != 0x80) ++n.glyphs;
    ++i;
  }
  return n;
}

TEST(AnsiWriter, FirstFrameWritesEveryCellOnceAndSgrOnlyOnChange) {
  AnsiWriter w;
  w.resize(25, 80);
  Display d = blank();
  for (int c = 10; c < 20; ++c) d.cell(c, 5)[1] = 0x1E;  // one run in another colour
  const std::string out = w.frame(d);
  const Counts n = count(out);
  EXPECT_EQ(n.glyphs, 25 * 80);
  EXPECT_EQ(n.sgr, 3);  // initial pen, into the run, out of it
  EXPECT_NE(out.find("\x1b[0;37;40m"), std::string::npos);
  EXPECT_NE(out.find("\x1b[93;44m"), std::string::npos);
  EXPECT_NE(out.find("\x1b[37;40m"), std::string::npos);
  EXPECT_EQ(w.frame(d), "");  // nothing changed, nothing sent
}

TEST(AnsiWriter, OneChangedCellIsAShortMoveAndTheCell) {
  AnsiWriter w;
  w.resize(25, 80);
  Display d = blank();
  w.frame(d);
  d.cell(20, 10)[0] = 'Z';
  EXPECT_EQ(w.frame(d), "\x1b[11;21HZ");
  for (int c = 21; c <= 26; ++c) d.cell(c, 10)[1] = 0x17;
  d.cell(21, 10)[0] = 0xC9;  // right after the cursor: no move at all
  EXPECT_EQ(w.frame(d), "\x1b[44m\xe2\x95\x94     ");
  d.cell(22, 10)[0] = 'Y';
  d.cell(25, 10)[0] = 'W';  // a short gap in the same pen is written over
  EXPECT_EQ(w.frame(d), "\x1b[11;23HY  W");
  d.cell(60, 10)[0] = 'X';  // a long one is jumped
  d.cell(60, 10)[1] = 0x17;
  EXPECT_EQ(w.frame(d), "\x1b[34CX");
}

TEST(AnsiWriter, ColourNumbersSwapRedAndBlue) {
  const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t c = 0; c < 16; ++c) EXPECT_EQ(AnsiWriter::ansi_colour(c), expected[c]) << int(c);
}

TEST(AnsiWriter, BitSevenBlinksOrBrightensTheBackground) {
  Display d = blank(0x9E);
  AnsiWriter blink;
  blink.resize(25, 80);
  EXPECT_NE(blink.frame(d).find("\x1b[0;5;93;44m"), std::string::npos);
  d.blink = false;
  AnsiWriter bright;
  bright.resize(25, 80);
  EXPECT_NE(bright.frame(d).find("\x1b[0;93;104m"), std::string::npos);
}

TEST(AnsiWriter, TrueColourUsesTheCgaPalette) {
  AnsiWriter w(AnsiWriter::Options{true, true});
  w.resize(25, 80);
  EXPECT_NE(w.frame(blank(0x6E)).find("\x1b[0;38;2;255;255;85;48;2;170;85;0m"), std::string::npos);
}

TEST(AnsiWriter, MonochromeModeShowsUnderlineReverseAndInvisible) {
  Display d = blank();
  d.mode = 7;
  d.cell(0, 0)[1] = 0x01;  // underline
  d.cell(1, 0)[1] = 0x70;  // reverse
  d.cell(2, 0)[1] = 0x00;  // invisible
  d.cell(3, 0)[1] = 0x1E;  // any colour: bright normal
  AnsiWriter w;
  w.resize(25, 80);
  w.frame(d);
  EXPECT_EQ(w.shown(0, 0).flags, AnsiWriter::kUnderline);
  EXPECT_EQ(w.shown(1, 0).fg, 0);
  EXPECT_EQ(w.shown(1, 0).bg, 7);
  EXPECT_EQ(w.shown(2, 0).fg, w.shown(2, 0).bg);
  EXPECT_EQ(w.shown(3, 0).fg, 15);
  EXPECT_EQ(w.shown(3, 0).bg, 0);
}

TEST(AnsiWriter, LargerTerminalCentresTheDisplayInTheBorderColour) {
  Display d = blank();
  d.border = 4;
  d.cell(0, 0)[0] = 'A';
  AnsiWriter w;
  w.resize(31, 100);
  w.frame(d);
  EXPECT_EQ(w.origin_col(d), 10);
  EXPECT_EQ(w.origin_row(d), 3);
  EXPECT_EQ(w.shown(10, 3).glyph, U'A');
  EXPECT_EQ(w.shown(0, 0).bg, 4);
  EXPECT_EQ(w.shown(99, 30).bg, 4);
  EXPECT_EQ(w.shown(9, 3).bg, 4);
  EXPECT_EQ(w.shown(11, 3).bg, 0);
  d.border = 2;  // a new border colour repaints only the margin
  EXPECT_EQ(count(w.frame(d)).glyphs, 31 * 100 - 25 * 80);
}

TEST(AnsiWriter, CursorShapeAndVisibilityChangeOnlyWhenAsked) {
  AnsiWriter w;
  w.resize(25, 80);
  Display d = blank();
  d.cursor_shape = 0x0607;
  d.cursor_col = 3;
  d.cursor_row = 2;
  const std::string first = w.frame(d);
  EXPECT_NE(first.find("\x1b[3 q"), std::string::npos);
  EXPECT_EQ(first.substr(first.size() - 12), "\x1b[3;4H\x1b[?25h");
  d.cursor_shape = 0x0007;
  EXPECT_EQ(w.frame(d), "\x1b[1 q");
  d.cursor_col = 4;  // one cell on: writing the blank again is the shortest move
  EXPECT_EQ(w.frame(d), " ");
  d.cursor_col = 40;
  EXPECT_EQ(w.frame(d), "\x1b[36C");
  d.cursor_shape = kCursorHidden;
  EXPECT_EQ(w.frame(d), "\x1b[?25l");
  d.cursor_shape = 0x2607;  // start line bit 5 hides it as well
  EXPECT_EQ(w.frame(d), "");
  d.cursor_shape = 0x0607;
  d.cursor_row = 30;  // below the display rows
  EXPECT_EQ(w.frame(d), "");
}

TEST(AnsiWriter, InvalidateResendsEverything) {
  AnsiWriter w;
  w.resize(25, 80);
  const Display d = blank();
  w.frame(d);
  w.invalidate();
  EXPECT_EQ(count(w.frame(d)).glyphs, 2000);
}

TEST(AnsiWriter, SmallTerminalShowsClipMarks) {
  AnsiWriter w;
  w.resize(24, 79);
  w.frame(blank());
  EXPECT_EQ(w.shown(78, 0).glyph, U'\u25BA');
  EXPECT_EQ(w.shown(0, 23).glyph, U'\u25BC');
  EXPECT_EQ(w.shown(78, 23).glyph, U'\u25E2');
  EXPECT_EQ(w.shown(77, 22).glyph, U' ');
}

}  // namespace
}  // namespace zynex::platform
