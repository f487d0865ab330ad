// The terminal console on a real pseudo-terminal: what a terminal emulator
// shows, the keys and clicks that come back, and the terminal left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ansi_writer.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/pty_screen.h"

namespace zynex::platform {
namespace {

using test::PtyScreen;

// A display with known glyphs and colours: row 0 starts with the smiley,
// a full block and a double corner in yellow on blue; row 1 says "Hello".
Display sample_display() {
  Display d;
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < kCols; ++c) {
      d.cell(c, r)[0] = ' ';
      d.cell(c, r)[1] = 0x07;
    }
  const uint8_t glyphs[] = {0x01, 0xDB, 0xC9, 0x15, 0x7F};
  for (int i = 0; i < 5; ++i) {
    d.cell(i, 0)[0] = glyphs[i];
    d.cell(i, 0)[1] = 0x1E;
  }
  const char* hello = "Hello";
  for (int i = 0; hello[i]; ++i) d.cell(i, 1)[0] = static_cast<uint8_t>(hello[i]);
  d.cell(10, 2)[0] = 'B';
  d.cell(10, 2)[1] = 0xC2;  // blinking or bright background: green on red
  d.cursor_col = 5;
  d.cursor_row = 3;
  return d;
}

// A child that shows `d`, then reports `events` input events on `report`
// ("k ch scan shift", "m col row buttons", "r rows cols", one a line).
struct Child {
  int report_read = -1, report_write = -1;
  Child() {
    int p[2];
    if (pipe(p) == 0) {
      report_read = p[0];
      report_write = p[1];
    }
  }
  ~Child() {
    if (report_read >= 0) close(report_read);
    if (report_write >= 0) close(report_write);
  }
  std::string read_report() {
    if (report_write >= 0) {
      close(report_write);
      report_write = -1;
    }
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(report_read, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
};

int run_console(const Display& d, int events, int report, TerminalOptions opt = {}, bool keep = false) {
  std::string err;
  auto con = make_terminal_console(opt, &err);
  if (!con) {
    dprintf(report, "error %s\n", err.c_str());
    return 100;
  }
  con->set_keep_screen_on_exit(keep);
  Display shown = d;
  con->present(shown);
  for (int n = 0; n < events;) {
    InputEvent ev;
    if (!con->wait(ev, 10000)) return 101;
    if (ev.kind == InputEvent::Key) dprintf(report, "k %02X %02X %02X\n", ev.ch, ev.scan, ev.shift);
    if (ev.kind == InputEvent::Mouse) dprintf(report, "m %d %d %d\n", ev.col, ev.row, ev.buttons);
    if (ev.kind == InputEvent::Resize) {
      dprintf(report, "r %d %d\n", con->rows(), con->cols());
      con->present(shown);
    }
    ++n;
  }
  return 7;
}

TEST(TerminalConsole, DrawsGlyphsColoursAndCursorThenRestoresTheTerminal) {
  PtyScreen pty(25, 80);
  Child child;
  const int w = child.report_write;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(sample_display(), 1, w); }));
  ASSERT_TRUE(pty.wait_for_text("Hello")) << pty.screen_text();
  EXPECT_TRUE(pty.alt_screen());
  EXPECT_EQ(pty.glyph(0, 0), U'\u263A');
  EXPECT_EQ(pty.glyph(1, 0), U'\u2588');
  EXPECT_EQ(pty.glyph(2, 0), U'\u2554');
  EXPECT_EQ(pty.glyph(3, 0), U'\u00A7');
  EXPECT_EQ(pty.glyph(4, 0), U'\u2302');
  // 1Eh: yellow (bright, ANSI 3 + 8) on blue (ANSI 4).
  EXPECT_EQ(pty.fg(0, 0).index, 11);
  EXPECT_EQ(pty.bg(0, 0).index, 4);
  EXPECT_EQ(pty.fg(0, 1).index, 7);
  EXPECT_EQ(pty.bg(0, 1).index, 0);
  // C2h in blinking mode: green on red, blinking.
  EXPECT_EQ(pty.fg(10, 2).index, 2);
  EXPECT_EQ(pty.bg(10, 2).index, 1);
  EXPECT_TRUE(pty.blink(10, 2));
  EXPECT_TRUE(pty.cursor_visible());
  EXPECT_EQ(pty.cursor_col(), 5);
  EXPECT_EQ(pty.cursor_row(), 3);

  pty.send("x");
  EXPECT_EQ(pty.wait_exit(), 7);
  EXPECT_EQ(child.read_report(), "k 78 2D 00\n");
  EXPECT_FALSE(pty.alt_screen());
  EXPECT_TRUE(pty.cursor_visible());
  const std::string& out = pty.output();
  const size_t last_frame = out.rfind("Hello");
  for (const char* mode : {"\x1b[?1049l", "\x1b[?1000l", "\x1b[?1002l", "\x1b[?1006l",
                           "\x1b[?2004l", "\x1b[>4m", "\x1b[?25h", "\x1b[?7h"})
    EXPECT_NE(out.find(mode, last_frame), std::string::npos) << "not switched off: " << mode + 1;
}

TEST(TerminalConsole, DeliversKeysAndDisplayRelativeMouseCells) {
  // 30 x 100: the 25-row display sits 10 columns in and 2 rows down, in a
  // margin of the border colour.
  PtyScreen pty(30, 100);
  Child child;
  const int w = child.report_write;
  Display d = sample_display();
  d.border = 1;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(d, 13, w); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  EXPECT_EQ(pty.glyph(10, 2), U'\u263A');
  EXPECT_EQ(pty.bg(0, 0).index, 4);    // border blue
  EXPECT_EQ(pty.bg(99, 29).index, 4);
  pty.key("F1");
  pty.key("C-Left");
  pty.key("A-x");
  pty.key("S-Tab");
  pty.send("\xC2\xA7\xC3\xA9");  // § (its glyph sits at Ctrl-U: dropped) and é
  pty.key("Esc");
  pty.send("\x1b[200~a\x1b[D\tb\r\n\x1b[201~");  // pasted Left dropped, Tab a blank
  pty.click(12, 5);  // display cell (2, 3)
  pty.key("C-Enter");
  EXPECT_EQ(pty.wait_exit(), 7);
  EXPECT_EQ(child.read_report(),
            "k 00 3B 00\n"
            "k 00 73 04\n"
            "k 00 2D 08\n"
            "k 00 0F 02\n"
            "k 82 00 00\n"
            "k 1B 01 00\n"
            "k 61 1E 00\n"
            "k 20 39 00\n"
            "k 62 30 00\n"
            "k 0D 1C 00\n"
            "m 2 3 1\n"
            "m 2 3 0\n"
            "k 0A 1C 04\n");
}

TEST(TerminalConsole, KeepScreenLeavesTheFrameOnTheNormalScreen) {
  PtyScreen pty(30, 90);
  Child child;
  const int w = child.report_write;
  Display d = sample_display();
  d.cursor_col = 0;
  d.cursor_row = 1;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(d, 1, w, TerminalOptions{}, true); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  pty.send("q");
  EXPECT_EQ(pty.wait_exit(), 7);
  EXPECT_FALSE(pty.alt_screen());
  // The frame is drawn again at the top left of the normal screen.
  EXPECT_EQ(pty.glyph(0, 0), U'\u263A');
  EXPECT_EQ(pty.row_text(1), "Hello");
  EXPECT_EQ(pty.cursor_col(), 0);
  EXPECT_EQ(pty.cursor_row(), 1);
  EXPECT_TRUE(pty.cursor_visible());
}

TEST(TerminalConsole, MainScreenModeDrawsAtTheTopLeftWithoutTheAlternateScreen) {
  PtyScreen pty(30, 90);
  Child child;
  const int w = child.report_write;
  TerminalOptions opt;
  opt.alternate_screen = false;
  opt.mouse = false;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(sample_display(), 1, w, opt, true); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  EXPECT_FALSE(pty.alt_screen());
  EXPECT_EQ(pty.row_text(1), "Hello");
  EXPECT_EQ(pty.output().find("\x1b[?1000h"), std::string::npos);
  pty.send("q");
  EXPECT_EQ(pty.wait_exit(), 7);
  EXPECT_EQ(pty.row_text(1), "Hello");
  EXPECT_EQ(pty.cursor_row(), 3);
}

// A program that only shows its screen never asks for input: the mouse
// reports and key modes stay off; its screen stays with the cursor shown.
TEST(TerminalConsole, ShowingWithoutWaitingSendsNoInputModes) {
  PtyScreen pty(25, 80);
  TerminalOptions opt;
  opt.alternate_screen = false;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(sample_display(), 0, -1, opt, true); }));
  EXPECT_EQ(pty.wait_exit(), 7);
  pty.pump(20);
  EXPECT_EQ(pty.row_text(1), "Hello");
  EXPECT_TRUE(pty.cursor_visible());
  for (const char* mode : {"\x1b[?1000h", "\x1b[?1000l", "\x1b[?2004h", "\x1b[>4;1m"})
    EXPECT_EQ(pty.output().find(mode), std::string::npos) << mode + 1;
}

TEST(TerminalConsole, ResizeRedrawsAndReportsTheNewSize) {
  PtyScreen pty(25, 80);
  Child child;
  const int w = child.report_write;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(sample_display(), 2, w); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  pty.resize(29, 84);
  ASSERT_TRUE(pty.wait_until([&] { return pty.glyph(2, 2) == U'\u263A'; })) << pty.screen_text();
  EXPECT_EQ(pty.row_text(3), "  Hello");
  pty.send("z");
  EXPECT_EQ(pty.wait_exit(), 7);
  EXPECT_EQ(child.read_report(), "r 29 84\nk 7A 2C 00\n");
}

TEST(TerminalConsole, SmallTerminalClipsWithAMark) {
  PtyScreen pty(20, 60);
  Child child;
  const int w = child.report_write;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(sample_display(), 1, w); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  EXPECT_EQ(pty.glyph(59, 0), U'\u25BA');
  EXPECT_EQ(pty.glyph(0, 19), U'\u25BC');
  EXPECT_EQ(pty.glyph(59, 19), U'\u25E2');
  pty.send("q");
  EXPECT_EQ(pty.wait_exit(), 7);
}

TEST(TerminalConsole, FatalSignalRestoresTheTerminalAndStillKills) {
  PtyScreen pty(25, 80);
  Child child;
  const int w = child.report_write;
  ASSERT_TRUE(pty.spawn_fn([&] { return run_console(sample_display(), 1, w); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  kill(pty.pid(), SIGTERM);
  EXPECT_EQ(pty.wait_exit(), 128 + SIGTERM);
  EXPECT_FALSE(pty.alt_screen());
  EXPECT_NE(pty.output().find("\x1b[?1000l", pty.output().rfind("Hello")), std::string::npos);
}

// Both hand-overs redraw the frame when the program takes the terminal back.
TEST(TerminalConsole, SuspendAndStopHandTheTerminalOverAndRedrawAfter) {
  PtyScreen pty(25, 80);
  ASSERT_TRUE(pty.spawn_fn([&] {
    auto con = make_terminal_console();
    if (!con) return 100;
    con->present(sample_display());
    con->suspend();
    const int tty = open("/dev/tty", O_WRONLY);
    dprintf(tty, "SHELL");
    close(tty);
    con->resume();
    InputEvent ev;
    while (con->wait(ev, 10000) && ev.kind != InputEvent::Key) {
    }
    return ev.kind == InputEvent::Key ? 7 : 101;
  }));
  ASSERT_TRUE(pty.wait_until([&] { return pty.output().find("SHELL") != std::string::npos && pty.alt_screen(); }));
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  const size_t before = pty.output().size();
  kill(pty.pid(), SIGTSTP);  // no job control here: stopped and continued at once
  ASSERT_TRUE(pty.wait_until([&] {
    const size_t stop = pty.output().find("\x1b[?1049l", before);
    return stop != std::string::npos && pty.output().find("Hello", stop) != std::string::npos;
  })) << pty.output().substr(before);
  pty.send("q");
  EXPECT_EQ(pty.wait_exit(), 7);
  const std::string& out = pty.output();
  const size_t first = out.find("Hello"), shell = out.find("SHELL");
  ASSERT_NE(shell, std::string::npos);
  EXPECT_LT(out.find("\x1b[?1049l", first), shell);
  const size_t again = out.find("\x1b[?1049h", shell);
  EXPECT_LT(again, out.find("Hello", shell));
  // The stop left the alternate screen and the continue came back to it.
  const size_t stop = out.find("\x1b[?1049l", again);
  ASSERT_NE(stop, std::string::npos);
  EXPECT_NE(out.find("\x1b[?1049h", stop), std::string::npos);
  EXPECT_NE(out.find("Hello", stop), std::string::npos);
}

TEST(TerminalConsole, LeavesStandardOutputAlone) {
  PtyScreen pty(25, 80);
  Child child;
  const int w = child.report_write;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_TRUE(pty.spawn_fn([&] {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const int rc = run_console(sample_display(), 1, w);
    std::printf("done\n");
    return rc;
  }));
  close(out[1]);
  ASSERT_TRUE(pty.wait_for_text("Hello"));
  pty.send("q");
  EXPECT_EQ(pty.wait_exit(), 7);
  std::string got;
  char buf[64];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
  close(out[0]);
  EXPECT_EQ(got, "done\n");
}

}  // namespace
}  // namespace zynex::platform

namespace zynex::platform {
namespace {

// Blank stretches and repeated glyphs sent as erase and repeat sequences
// read back exactly as the plain cells do.
TEST(AnsiWriterOnATerminal, EraseAndRepeatReadBackUnchanged) {
  Display d = sample_display();
  for (int c = 0; c < kCols; ++c) {
    d.cell(c, 5)[0] = 0xCD;  // a double line across, in two colours
    d.cell(c, 5)[1] = c < 40 ? 0x1F : 0x4E;
    d.cell(c, 7)[0] = c % 20 < 12 ? ' ' : 'x';  // blanks with a background
    d.cell(c, 7)[1] = 0x30;
    // Blanks with a background before the usual blanks, and to the end of
    // the line.
    d.cell(c, 9)[0] = c >= 40 && c < 44 ? 'y' : ' ';
    if (c < 12 || c >= 40) d.cell(c, 9)[1] = 0x30;
  }
  for (int c = 10; c < 70; ++c) d.cell(c, 12)[0] = 0xB1;
  d.cell(79, 24)[0] = 'E';
  std::string sent[2];
  std::vector<std::string> cells[2];
  for (int i = 0; i < 2; ++i) {
    AnsiWriter::Options o;
    o.erase = o.repeat = i == 1;
    AnsiWriter w(o);
    w.resize(25, 80);
    sent[i] = "\x1b[?7l" + w.frame(d);
    PtyScreen pty(25, 80);
    const std::string bytes = sent[i];
    ASSERT_TRUE(pty.spawn_fn([bytes] {
      return ::write(STDOUT_FILENO, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1;
    }));
    ASSERT_EQ(pty.wait_exit(), 0);
    pty.pump(20);
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        const auto fg = pty.fg(c, r), bg = pty.bg(c, r);
        const std::string text = pty.cell_text(c, r);
        const bool blank = text.empty() || text == " ";
        // A blank shows no foreground colour.
        cells[i].push_back((blank ? std::string(" ") : text) + " " + (blank ? "" : std::to_string(fg.index)) + "/" +
                           std::to_string(bg.index) + (pty.blink(c, r) ? "b" : "") +
                           (pty.underline(c, r) ? "u" : ""));
      }
  }
  EXPECT_LT(sent[1].size(), sent[0].size() * 3 / 4);
  // The usual blank is one erase of the screen; blanks before a written cell
  // are a repeated blank, the others an erase.
  for (const char* seq : {"\x1b[2J", " \x1b[11b", "\x1b[12X", "\x1b[K", "x\x1b[7b", "\x1b[59b"})
    EXPECT_NE(sent[1].find(seq), std::string::npos) << seq + 1;
  for (size_t k = 0; k < cells[0].size(); ++k)
    ASSERT_EQ(cells[1][k], cells[0][k]) << "col " << k % 80 << " row " << k / 80;
}

}  // namespace
}  // namespace zynex::platform
