/*
 * Feeds terminal bytes to InputDecoder and compares the key and mouse events that come out. The
 * common path is decode, which feeds, flushes and drains a fresh decoder into text, so a case is
 * bytes in and lines out. The flush matters because a trailing Esc or a half sequence is held back
 * until then. Tests about split input, releases, refused glyphs and button state drive a decoder
 * themselves, since these depend on what it remembers between calls.
 */
#include "platform/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zynex::platform {
namespace {

// Events as "k ch scan shift" and "m col row buttons", one per line.
std::string drain(InputDecoder& d) {
  std::string out;
  InputEvent ev;
  char line[32];
  while (d.next(ev)) {
    if (ev.kind == InputEvent::Key) std::snprintf(line, sizeof line, "k %02X %02X %02X\n", ev.ch, ev.scan, ev.shift);
    else std::snprintf(line, sizeof line, "m %d %d %d\n", ev.col, ev.row, ev.buttons);
    out += line;
  }
  return out;
}

// A new decoder for each call keeps paste mode, held buttons and half sequences of one case out of
// the next.
std::string decode(std::string_view bytes, InputDecoder::Options opt = {}) {
  InputDecoder d(opt);
  d.feed(bytes);
  // Takes the place of the time-out: a lone Esc could still begin a sequence and becomes a key
  // only here.
  d.flush();
  return drain(d);
}

struct Case {
  const char* what;
  // A std::string, as a NUL would end a plain C string: Ctrl-@ is built by count. Literals are
  // split after an escape when a hex digit follows, because \x1b would otherwise swallow the 1 or
  // 9 of the Alt digits.
  std::string bytes;
  const char* events;
};

// The last number of a key line is the sum of its modifiers: 02 Shift, 04 Ctrl, 08 Alt. Terminals
// send one plus their own bits (Shift 1, Alt 2, Ctrl 4, Meta 8), so the 6 in CSI 1;6P is Shift and
// Ctrl, giving 06, and a 9 is Meta, giving 08. When Ctrl is combined with another modifier its
// scan code wins: Shift-Ctrl-F1 has the 5E of Ctrl-F1, Ctrl-Alt-F10 the 67 of Ctrl-F10.
TEST(InputDecoder, Table) {
  // Mouse reports count cells from 1 and events from 0, so 5;3 gives 4 2. The button number is not
  // the button bit: 0 is left (1), 1 middle (4), 2 right (2), and 32 added marks a drag. Pressed
  // buttons add up, so middle on top of right gives 6 and releasing right leaves 4. The legacy
  // form adds 32 to each byte: '!' is 33, cell 1, so column 0, and '#' is 35, button 3, a release.
  const Case cases[] = {
      {"letter", "a", "k 61 1E 00\n"},
      {"capital has Shift", "A", "k 41 1E 02\n"},
      {"shifted digit row", "!", "k 21 02 02\n"},
      {"Enter", "\r", "k 0D 1C 00\n"},
      {"lone Esc", "\x1b", "k 1B 01 00\n"},
      {"DEL is Backspace", "\x7f", "k 08 0E 00\n"},
      {"^H is Backspace", "\x08", "k 08 0E 00\n"},
      {"Tab", "\t", "k 09 0F 00\n"},
      {"Shift-Tab", "\x1b[Z", "k 00 0F 02\n"},
      {"Ctrl-A", "\x01", "k 01 1E 04\n"},
      {"Ctrl-Z", "\x1a", "k 1A 2C 04\n"},
      {"Ctrl-J", "\n", "k 0A 24 04\n"},
      {"Ctrl-@", std::string(1, '\0'), "k 00 03 04\n"},
      {"F1 SS3", "\x1bOP", "k 00 3B 00\n"},
      {"F1 linux", "\x1b[[A", "k 00 3B 00\n"},
      {"F4 tilde", "\x1b[14~", "k 00 3E 00\n"},
      {"F5", "\x1b[15~", "k 00 3F 00\n"},
      {"F10", "\x1b[21~", "k 00 44 00\n"},
      {"F11 F12", "\x1b[23~\x1b[24~", "k 00 85 00\nk 00 86 00\n"},
      {"Shift-F1", "\x1b[1;2P", "k 00 54 02\n"},
      {"Ctrl-F1", "\x1bO5P", "k 00 5E 04\n"},
      {"Ctrl-F5", "\x1b[15;5~", "k 00 62 04\n"},
      {"Alt-F10", "\x1b[21;3~", "k 00 71 08\n"},
      {"Shift-F12 Ctrl-F11 Alt-F12", "\x1b[24;2~\x1b[23;5~\x1b[24;3~",
       "k 00 88 02\nk 00 89 04\nk 00 8C 08\n"},
      {"arrows", "\x1b[A\x1bOB\x1b[D\x1b[C", "k 00 48 00\nk 00 50 00\nk 00 4B 00\nk 00 4D 00\n"},
      {"Home End CSI and SS3", "\x1b[H\x1bOF", "k 00 47 00\nk 00 4F 00\n"},
      {"Home End tilde", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", "k 00 47 00\nk 00 4F 00\nk 00 47 00\nk 00 4F 00\n"},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       "k 00 49 00\nk 00 51 00\nk 00 52 00\nk 00 53 00\n"},
      {"Ctrl cursor keys", "\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
       "k 00 73 04\nk 00 74 04\nk 00 77 04\nk 00 75 04\nk 00 84 04\nk 00 76 04\n"},
      {"Shift-Up keeps the scan", "\x1b[1;2A", "k 00 48 02\n"},
      {"Alt-Up, Meta counts as Alt", "\x1b[1;3A\x1b[1;9A", "k 00 98 08\nk 00 98 08\n"},
      {"Esc before a sequence is Alt", "\x1b\x1b[A", "k 00 98 08\n"},
      {"two Esc", "\x1b\x1b", "k 1B 01 00\nk 1B 01 00\n"},
      {"Alt letters", "\x1bq\x1bm\x1bQ", "k 00 10 08\nk 00 32 08\nk 00 10 0A\n"},
      {"Alt digits", "\x1b" "1\x1b" "9\x1b" "0\x1b-\x1b=", "k 00 78 08\nk 00 80 08\nk 00 81 08\nk 00 82 08\nk 00 83 08\n"},
      {"Alt on the shifted digit row", "\x1b!\x1b)\x1b+", "k 00 78 0A\nk 00 81 0A\nk 00 83 0A\n"},
      {"Alt-Enter Alt-Backspace Alt-Esc", "\x1b\r\x1b\x7f\x1b[27;3;27~", "k 00 1C 08\nk 00 0E 08\nk 00 01 08\n"},
      {"Alt-[ cut short", "\x1b[", "k 00 1A 08\n"},
      {"modifyOtherKeys Ctrl-a", "\x1b[27;5;97~", "k 01 1E 04\n"},
      {"modifyOtherKeys Ctrl-Enter", "\x1b[27;5;13~", "k 0A 1C 04\n"},
      {"modifyOtherKeys Alt-x", "\x1b[27;3;120~", "k 00 2D 08\n"},
      {"modifyOtherKeys Shift-a", "\x1b[27;2;97~", "k 41 1E 02\n"},
      {"modifyOtherKeys Ctrl-Tab", "\x1b[27;5;9~", "k 00 94 04\n"},
      {"CSI u", "\x1b[97;5u\x1b[9;5u\x1b[13;3u", "k 01 1E 04\nk 00 94 04\nk 00 1C 08\n"},
      {"CSI u private key ignored", "\x1b[57399u", ""},
      {"keypad Enter", "\x1bOM", "k 0D 1C 00\n"},
      // Each terminal's own forms (docs/keys.md has them per key).
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       "k 00 3B 00\nk 00 3C 00\nk 00 3D 00\nk 00 3E 00\nk 00 3F 00\n"},
      {"Linux console and rxvt Shift-F3..Shift-F10",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
       "k 00 56 02\nk 00 57 02\nk 00 58 02\nk 00 59 02\nk 00 5A 02\nk 00 5B 02\nk 00 5C 02\nk 00 5D 02\n"},
      {"Linux console keypad 5, Esc Tab is Alt-Tab elsewhere", "\x1b[G\x1b\t", "k 00 4C 00\nk 00 A5 08\n"},
      {"rxvt F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", "k 00 3B 00\nk 00 3C 00\nk 00 3D 00\nk 00 3E 00\n"},
      {"rxvt $ ^ @ suffixes", "\x1b[23$\x1b[11^\x1b[3$\x1b[5@\x1b\x1b[21^",
       "k 00 87 02\nk 00 5E 04\nk 00 53 02\nk 00 84 06\nk 00 67 0C\n"},
      {"rxvt Shift and Ctrl arrows", "\x1b[a\x1b[d\x1bOc\x1bOb", "k 00 48 02\nk 00 4B 02\nk 00 74 04\nk 00 91 04\n"},
      {"xterm CSI 1 ; m X", "\x1b[1;2R\x1b[1;5A\x1b[1;6P\x1b[1;3S", "k 00 56 02\nk 00 8D 04\nk 00 5E 06\nk 00 6B 08\n"},
      {"xterm CSI n ; m ~", "\x1b[20;2~\x1b[21;5~\x1b[2;3~", "k 00 5C 02\nk 00 67 04\nk 00 A2 08\n"},
      {"SS3 forms, with a modifier digit", "\x1bOQ\x1bOS\x1bOA\x1bOH\x1bO2R",
       "k 00 3C 00\nk 00 3E 00\nk 00 48 00\nk 00 47 00\nk 00 56 02\n"},
      {"kitty CSI u: Esc, Alt-x, Ctrl-b, Shift-Tab, Shift-a", "\x1b[27u\x1b[120;3u\x1b[98;5u\x1b[9;2u\x1b[97:65;2u",
       "k 1B 01 00\nk 00 2D 08\nk 02 30 04\nk 00 0F 02\nk 41 1E 02\n"},
      {"kitty functional keys: F1 F3 Shift-F9", "\x1b[P\x1b[13~\x1b[20;2~", "k 00 3B 00\nk 00 3D 00\nk 00 5C 02\n"},
      {"kitty releases dropped, repeats count", "\x1b[97;1:3u\x1b[21;1:3~\x1b[1;2:3A\x1b[97;1:2u\x1b[1;1:1B",
       "k 61 1E 00\nk 00 50 00\n"},
      {"UTF-8 to code page 437", "\xc3\xa9\xe2\x94\x80\xe2\x96\x88", "k 82 00 00\nk C4 00 00\nk DB 00 00\n"},
      // § ¶ ☺ ♥ → ⌂ have code page 437 glyphs at control codes: typed they
      // must not act as Ctrl-U, Ctrl-T ... or Backspace.
      {"glyphs at control codes dropped", "\xc2\xa7\xc2\xb6\xe2\x98\xba\xe2\x99\xa5\xe2\x86\x92\xe2\x8c\x82z",
       "k 7A 2C 00\n"},
      {"... also with Alt or as a key report", "\x1b\xc2\xa7\x1b[167;5u\x1b[27;3;9786~", ""},
      {"no glyph in code page 437", "\xe4\xb8\x80", ""},
      {"stray bytes dropped", "\xff\x80z", "k 7A 2C 00\n"},
      {"overlong UTF-8 dropped", "\xc0\xaf", ""},
      {"cut CSI dropped", "\x1b[1;5", ""},
      {"unknown CSI and a terminal report", "\x1b[99~\x1b[?1;2c\x1b[5n", ""},
      {"SGR press drag release", "\x1b[<0;5;3M\x1b[<32;6;3M\x1b[<0;6;3m", "m 4 2 1\nm 5 2 1\nm 5 2 0\n"},
      {"right and middle", "\x1b[<2;1;1M\x1b[<1;1;1M\x1b[<2;1;1m", "m 0 0 2\nm 0 0 6\nm 0 0 4\n"},
      {"wheel ignored", "\x1b[<64;1;1M\x1b[<65;1;1M", ""},
      {"legacy mouse", "\x1b[M !!\x1b[M#\"!", "m 0 0 1\nm 1 0 0\n"},
      {"bracketed paste, Tab a blank", "\x1b[200~aB\r\nc\td\x01\x1b[201~",
       "k 61 1E 00\nk 42 30 02\nk 0D 1C 00\nk 63 2E 00\nk 20 39 00\nk 64 20 00\n"},
      {"pasted line ends", "\x1b[200~\xc3\xa9\n\n\r\r\n\x1b[201~x",
       "k 82 00 00\nk 0D 1C 00\nk 0D 1C 00\nk 0D 1C 00\nk 0D 1C 00\nk 78 2D 00\n"},
      {"pasted escape sequences dropped whole", "\x1b[200~ab\x1b[Dc\x1bOAd\x1b[15;5~\x1bO5Pe\x1b[?25l\x1b[201~",
       "k 61 1E 00\nk 62 30 00\nk 63 2E 00\nk 64 20 00\nk 65 12 00\n"},
      {"pasted Esc with a character dropped", "\x1b[200~\x1bq\x1b\xc3\xa9\x1b\x1bxy\x1b[201~", "k 79 15 00\n"},
      {"pasted Esc before a line end", "\x1b[200~\x1b\ra\x1b[1\nb\x1b[201~",
       "k 0D 1C 00\nk 61 1E 00\nk 0D 1C 00\nk 62 30 00\n"},
      {"pasted Esc before the end marker", "\x1b[200~a\x1b\x1b[201~\x1b[A", "k 61 1E 00\nk 00 48 00\n"},
      {"pasted glyph at a control code dropped", "\x1b[200~\xc2\xa7" "a\x1b[201~", "k 61 1E 00\n"},
      {"paste ends only at its end marker", "\x1b[200~a\x1b[A\x1b[201~\x1b[A", "k 61 1E 00\nk 00 48 00\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.events) << c.what;
}

TEST(InputDecoder, TerminalOptionsForBackTabAndReleases) {
  InputDecoder::Options linux_console;
  // With default options the table has the same two bytes as Alt-Tab, scan A5.
  linux_console.esc_tab_is_back_tab = true;
  EXPECT_EQ(decode("\x1b\t", linux_console), "k 00 0F 02\n");
  InputDecoder::Options releases;
  releases.key_releases = true;
  InputDecoder d(releases);
  // Modifier 3 is Alt and the number after the colon is the event type, where 3 is a release. The
  // last report is an F10 release with no press before it, which still comes through.
  d.feed("\x1b[120;3u\x1b[120;3:3u\x1b[21;1:3~");
  InputEvent ev;
  std::string got;
  while (d.next(ev)) got += std::to_string(ev.scan) + (ev.released ? "r " : "p ");
  // Scans print in decimal here: 0x2D is 45 and 0x44 is 68.
  EXPECT_EQ(got, "45p 45r 68r ");
}

TEST(InputDecoder, CountsTheGlyphsItRefuses) {
  // The euro sign and a CJK character have no code page 437 glyph: dropped
  // and counted, so the console can sound the tone; a glyph it has is not.
  InputDecoder d;
  d.feed("a\xe2\x82\xac\xc3\xa9\xe4\xb8\xad");
  EXPECT_EQ(drain(d), "k 61 1E 00\nk 82 00 00\n");
  EXPECT_EQ(d.take_refused(), 2u);
  EXPECT_EQ(d.take_refused(), 0u);
}

// One decoder runs through all the steps, with drains between them so that each comparison starts
// from an empty queue. pending tells the caller that held bytes await a time-out; queued counts
// finished events.
TEST(InputDecoder, WaitsForTheRestOfASequence) {
  InputDecoder d;
  d.feed("\x1b");
  EXPECT_TRUE(d.pending());
  EXPECT_EQ(d.queued(), 0u);
  d.feed("x");  // within the delay: Alt-x
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(drain(d), "k 00 2D 08\n");

  d.feed("\x1b[1;");
  EXPECT_TRUE(d.pending());
  // 5A completes Ctrl-Up while E2 94 opens a three-byte character, so a finished key and a held
  // part exist together.
  d.feed("5A\xe2\x94");
  EXPECT_TRUE(d.pending());  // half a UTF-8 character
  d.feed("\x80");
  EXPECT_EQ(drain(d), "k 00 8D 04\nk C4 00 00\n");

  // Inside a paste nothing is pending for a time-out to flush: a cut
  // sequence, the end marker too, waits for its rest.
  d.feed("\x1b[200~ab\x1b[20");
  EXPECT_FALSE(d.pending());
  // 1~ completes the end marker, so q arrives as a typed key. The second paste then stops inside a
  // cursor sequence.
  d.feed("1~q\x1b[200~c\x1b[1;");
  EXPECT_FALSE(d.pending());
  // 5D ends the cut sequence, which is dropped whole; d is text, and the Esc must not hide the end
  // marker that follows.
  d.feed("5Dd\x1b");
  EXPECT_FALSE(d.pending());
  d.feed("\x1b[201~");
  EXPECT_EQ(drain(d), "k 61 1E 00\nk 62 30 00\nk 71 10 00\nk 63 2E 00\nk 64 20 00\n");

  d.feed("\x1b");
  d.flush();  // the delay ran out
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(drain(d), "k 1B 01 00\n");
}

TEST(InputDecoder, CtrlHWhenTheTerminalSendsDelForBackspace) {
  InputDecoder::Options opt;
  opt.ctrl_h_is_backspace = false;
  EXPECT_EQ(decode("\x08\x7f", opt), "k 08 23 04\nk 08 0E 00\n");
}

// The same character takes different bytes in each set: é is C3 A9 in UTF-8 and E9 in Latin-1, and
// both give 82. C4 A9 read as Latin-1 is two characters, of which one has a glyph.
TEST(InputDecoder, TypedTextIsDecodedInTheLocalesCharacterSet) {
  struct CharsetCase {
    Charset charset;
    std::string bytes;
    const char* events;
  };
  const CharsetCase cases[] = {
      {Charset::Utf8, "\xc3\xa9", "k 82 00 00\n"},             // é
      {Charset::Latin1, "\xe9", "k 82 00 00\n"},
      {Charset::Latin1, "\xc4\xa9", "k 8E 00 00\n"},           // Ä and © (cp437 lacks ©)
      {Charset::Latin1, "\x1b\xe9", "k 82 00 08\n"},            // Alt-é
      {Charset::Latin1, "\x85" "x", "k 78 2D 00\n"},             // a C1 control is dropped
      {Charset::Latin9, "\xa4\xbd", ""},                       // € and œ: not in cp437
      {Charset::Latin9, "\xe4", "k 84 00 00\n"},               // ä
      {Charset::Ascii, "\xe9" "a", "k 61 1E 00\n"},
  };
  for (const CharsetCase& c : cases) {
    InputDecoder::Options opt;
    opt.charset = c.charset;
    EXPECT_EQ(decode(c.bytes, opt), c.events) << charset_name(c.charset) << " " << c.bytes;
  }
  // A paste in Latin-1 is decoded the same way.
  InputDecoder::Options latin1;
  latin1.charset = Charset::Latin1;
  EXPECT_EQ(decode("\x1b[200~\xe9\x1b[201~", latin1), "k 82 00 00\n");
}

TEST(InputDecoder, RunawaySequenceDoesNotSwallowLaterKeys) {
  // A CSI with 200 digits and no final byte, so a decoder waiting for its end without a limit
  // would take in the keys behind it.
  const std::string junk = "\x1b[" + std::string(200, '1');
  InputDecoder d;
  d.feed(junk);
  d.feed("\rz");
  d.flush();
  const std::string got = drain(d);
  // Looks only for z, leaving open what the digits themselves turn into.
  EXPECT_NE(got.find("k 7A 2C 00\n"), std::string::npos) << got;
}

TEST(InputDecoder, ModifierFlagsComeWithMouseEvents) {
  InputDecoder d;
  d.feed("\x1b[<16;3;4M");  // Ctrl + left press
  InputEvent ev;
  ASSERT_TRUE(d.next(ev));
  EXPECT_EQ(ev.kind, InputEvent::Mouse);
  EXPECT_EQ(ev.shift, 0x04);
  // No release has come, so the decoder still counts the left button as held.
  EXPECT_EQ(d.buttons(), 1);
}

}  // namespace
}  // namespace zynex::platform
