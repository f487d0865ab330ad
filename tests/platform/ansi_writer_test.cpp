#include "platform/ansi_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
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

// The pen the first frame of a display in one attribute opens with.
std::string first_pen(const AnsiWriter::Options& o, uint8_t attr, bool blink = true) {
  AnsiWriter w(o);
  w.resize(25, 80);
  Display d = blank(attr);
  d.blink = blink;
  const std::string out = w.frame(d);
  const size_t at = out.find("\x1b[0");
  return at == std::string::npos ? std::string() : out.substr(at + 2, out.find('m', at) - at - 2);
}

TEST(AnsiWriter, ColourModesTable) {
  AnsiWriter::Options linux_console;
  linux_console.colours = ColourMode::Eight;
  linux_console.blink_is_bright_background = true;
  struct Case {
    ColourMode mode;
    bool bright_as_blink;
    uint8_t attr;
    bool blink;  // bit 7 blinks (else it brightens the background)
    const char* pen;
  };
  const Case cases[] = {
      {ColourMode::Sixteen, false, 0x1E, true, "0;93;44"},
      {ColourMode::Sixteen, false, 0x9E, true, "0;5;93;44"},
      {ColourMode::Sixteen, false, 0x9E, false, "0;93;104"},
      {ColourMode::Direct, false, 0x6E, true, "0;38;2;255;255;85;48;2;170;85;0"},
      // Eight colours: bright foregrounds bold, bright backgrounds dim or,
      // where the terminal shows blink that way, blinking.
      {ColourMode::Eight, false, 0x1E, true, "0;1;33;44"},
      {ColourMode::Eight, false, 0x9E, false, "0;1;33;44"},
      {ColourMode::Eight, true, 0x9E, false, "0;1;5;33;44"},
      {ColourMode::Eight, false, 0x17, true, "0;37;44"},
      // No colour: the /M map with bold, underline and reverse.
      {ColourMode::None, false, 0x17, true, "0"},
      {ColourMode::None, false, 0x1E, true, "0;1"},
      {ColourMode::None, false, 0x70, true, "0;7"},
      {ColourMode::None, false, 0x7E, true, "0;7"},
      {ColourMode::None, false, 0x01, true, "0;4"},
      {ColourMode::None, false, 0x9E, true, "0;1;5"},
      {ColourMode::None, false, 0xF0, false, "0;7"},
      {ColourMode::None, false, 0x44, true, "0"},
  };
  for (const Case& c : cases) {
    AnsiWriter::Options o;
    o.colours = c.mode;
    o.blink_is_bright_background = c.bright_as_blink;
    EXPECT_EQ(first_pen(o, c.attr, c.blink), c.pen)
        << colour_mode_name(c.mode) << " attr " << std::hex << int(c.attr);
  }
}

TEST(AnsiWriter, NoColourHidesCellsOfEqualColours) {
  AnsiWriter::Options o;
  o.colours = ColourMode::None;
  AnsiWriter w(o);
  Display d = blank();
  d.cell(0, 0)[0] = 'A';
  d.cell(0, 0)[1] = 0x44;  // red on red
  d.cell(1, 0)[0] = 'B';
  d.border = 3;
  w.resize(26, 80);  // a margin row in the border colour
  const std::string out = w.frame(d);
  EXPECT_EQ(out.find('A'), std::string::npos);
  EXPECT_NE(out.find('B'), std::string::npos);
  for (const char* colour : {"3", "4", "9"}) EXPECT_EQ(out.find(std::string(";") + colour), std::string::npos) << out;
}

// How a glyph goes out for each character set, with the xterm line-drawing
// set and without one.
TEST(AnsiWriter, CharacterSetsTable) {
  const std::string xterm_acsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  struct Case {
    Charset charset;
    bool acs;
    uint8_t code;  // code page 437
    const char* bytes;
    bool in_acs;
  };
  const Case cases[] = {
      {Charset::Utf8, true, 0xC4, "\xe2\x94\x80", false},
      {Charset::Utf8, false, 0x82, "\xc3\xa9", false},
      {Charset::Latin1, true, 0xC4, "q", true},     // ─
      {Charset::Latin1, true, 0xC9, "l", true},     // ╔ as the single corner
      {Charset::Latin1, true, 0xB1, "a", true},     // ▒
      {Charset::Latin1, true, 0xDB, "#", false},    // █: not in xterm's set
      {Charset::Latin1, true, 0x82, "\xe9", false}, // é
      {Charset::Latin1, true, 0xF8, "\xb0", false}, // ° is Latin-1's own
      {Charset::Latin1, false, 0xC4, "-", false},
      {Charset::Latin1, false, 0xBA, "|", false},   // ║
      {Charset::Latin1, false, 0xC5, "+", false},   // ┼
      {Charset::Latin1, false, 0xB0, "#", false},   // ░
      {Charset::Latin9, false, 0xAC, "?", false},   // ¼ is not in Latin-9
      {Charset::Ascii, true, 0xC0, "m", true},      // └
      {Charset::Ascii, true, 0x82, "?", false},
      {Charset::Ascii, true, 0xF8, "f", true},      // °
      {Charset::Ascii, false, 0xD9, "+", false},    // ┘
      {Charset::Ascii, false, 0x10, ">", false},    // ►
      {Charset::Ascii, false, 'A', "A", false},
  };
  for (const Case& c : cases) {
    AnsiWriter::Options o;
    o.charset = c.charset;
    if (c.acs) {
      o.acsc = xterm_acsc;
      o.smacs = "\x1b(0";
      o.rmacs = "\x1b(B";
    }
    const AnsiWriter w(o);
    const AnsiWriter::Glyph g = w.encode(cp437_to_unicode(c.code));
    EXPECT_EQ(g.bytes, c.bytes) << charset_name(c.charset) << " acs " << c.acs << " code " << int(c.code);
    EXPECT_EQ(g.acs, c.in_acs) << charset_name(c.charset) << " code " << int(c.code);
  }
}

TEST(AnsiWriter, LineDrawingSetIsSwitchedAroundItsGlyphsOnly) {
  AnsiWriter::Options o;
  o.charset = Charset::Ascii;
  o.acsc = "qqxxll";
  o.smacs = "<S>";
  o.rmacs = "<R>";
  AnsiWriter w(o);
  w.resize(25, 80);
  Display d = blank();
  w.frame(d);
  d.cell(0, 3)[0] = 0xDA;  // ┌──x
  d.cell(1, 3)[0] = 0xC4;
  d.cell(2, 3)[0] = 0xC4;
  d.cell(3, 3)[0] = 'x';
  EXPECT_EQ(w.frame(d), "\x1b[4H<S>lqq<R>x");
  d.cell(3, 3)[0] = 0xB3;  // a frame that ends in the set leaves it
  EXPECT_EQ(w.frame(d), "\x1b[4;4H<S>x<R>");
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
