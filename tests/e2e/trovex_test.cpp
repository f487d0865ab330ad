// The real trovex under a pseudo-terminal: keys and clicks in, exit code,
// messages and the terminal it leaves behind out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

const std::string kTrovex = std::string(ZYNEX_BINARY_DIR) + "/popper/trovex";

// A 25-line screen: a title on row 2 and, when `menu`, the choices Open,
// Save, Print and Quit on rows 6 to 9 from column 31 inside a menu area
// (left without any choice when `choices` is false).
std::vector<uint8_t> Screen(const std::string& title, bool menu, bool choices = true) {
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x17;
  }
  auto put = [&](int col, int row, const std::string& s, uint8_t attr) {
    for (size_t i = 0; i < s.size(); ++i) {
      cells[((row - 1) * 80 + col - 1 + i) * 2] = static_cast<uint8_t>(s[i]);
      cells[((row - 1) * 80 + col - 1 + i) * 2 + 1] = attr;
    }
  };
  put(30, 2, title, 0x1E);
  SqzSaveOptions opts;
  if (menu) {
    const char* names[] = {"Open", "Save", "Print", "Quit"};
    for (int i = 0; i < 4 && choices; ++i) put(31, 6 + i, names[i], 0x1F);
    opts.has_menu = true;
    opts.menu = {30, 6, 50, 9};
    opts.bar = 0x70;
  }
  return BuildSqzFile({cells.data(), 25}, {1, 1, 80, 25}, 2, {}, opts);
}

void Write(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                              static_cast<std::streamsize>(b.size()));
}

class TrovexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lower-case file names: the popper upper-cases its arguments and the
    // file services find the files whatever their case.
    Write(dir_.file("main.sqz"), Screen("MAIN MENU", true));
    Write(dir_.file("plain.sqz"), Screen("NO MENU HERE", false));
    ScreenLibrary lib;
    ASSERT_EQ(lib.Create(dir_.file("app.txl")), kLibOk);
    ASSERT_EQ(lib.Add("MAIN", Screen("LIBRARY MENU", true)), kLibOk);
    ASSERT_EQ(lib.Add("PLAIN", Screen("LIBRARY PLAIN", false)), kLibOk);
    ASSERT_EQ(lib.Add("EMPTY", Screen("NO CHOICES", true, false)), kLibOk);
    Write(dir_.file("bad.sqz"), {'S', 9, 1, 2, 3});
    // Spoilt libraries: a count above 100; MAIN's image offset past the end.
    std::ifstream in(dir_.file("app.txl"), std::ios::binary);
    const std::vector<uint8_t> good{std::istreambuf_iterator<char>(in), {}};
    std::vector<uint8_t> b = good;
    b[22] = 101;
    Write(dir_.file("count.txl"), b);
    b = good;
    ASSERT_EQ(lib.Open(dir_.file("app.txl")), kLibOk);
    b[kLibHeaderSize + kLibEntrySize * lib.Find("MAIN") + 8] = 0x99;
    Write(dir_.file("past.txl"), b);
  }

  // Starts trovex with `args` in the scratch directory.
  void Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {kTrovex};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(pty_.spawn(argv, {}, dir_.path()));
  }

  test::TempDir dir_;
  PtyScreen pty_{25, 80};
};

TEST_F(TrovexTest, ArrowsAndEnterGiveTheChoiceAndLeaveTheScreen) {
  Start({"main"});
  ASSERT_TRUE(pty_.wait_for_text("Quit"));
  pty_.key("Down");
  pty_.key("Down");
  pty_.key("Enter");
  EXPECT_EQ(pty_.wait_exit(), 3);
  pty_.pump(50);
  // The popped screen stays, with the cursor on column 1, row 2.
  EXPECT_NE(pty_.row_text(1).find("MAIN MENU"), std::string::npos) << pty_.screen_text();
  EXPECT_NE(pty_.row_text(7).find("Print"), std::string::npos);
  EXPECT_EQ(pty_.cursor_col(), 0);
  EXPECT_EQ(pty_.cursor_row(), 1);
  EXPECT_FALSE(pty_.alt_screen());
}

TEST_F(TrovexTest, TriggerLetterPicksFromALibrary) {
  Start({"main", "app"});
  ASSERT_TRUE(pty_.wait_for_text("LIBRARY MENU"));
  pty_.send("s");
  EXPECT_EQ(pty_.wait_exit(), 2);
}

TEST_F(TrovexTest, EscEndsTheMenuOnlyWithSlashE) {
  Start({"MAIN", "APP/E"});
  ASSERT_TRUE(pty_.wait_for_text("LIBRARY MENU"));
  pty_.key("Down");
  pty_.key("Esc");
  EXPECT_EQ(pty_.wait_exit(), 0);

  PtyScreen second(25, 80);
  ASSERT_TRUE(second.spawn({kTrovex, "MAIN", "APP"}, {}, dir_.path()));
  ASSERT_TRUE(second.wait_for_text("LIBRARY MENU"));
  second.key("Esc");
  second.pump(300);
  EXPECT_TRUE(second.running()) << "Esc is off without /E";
  second.send("q");
  EXPECT_EQ(second.wait_exit(), 4);
}

TEST_F(TrovexTest, MouseClickOnAChoice) {
  Start({"main"});
  ASSERT_TRUE(pty_.wait_for_text("Quit"));
  pty_.pump(100);
  pty_.click(32, 8);  // "Quit" on row 9
  EXPECT_EQ(pty_.wait_exit(), 4);
}

TEST_F(TrovexTest, SlashMShowsBlackAndWhite) {
  // Attribute 17h (grey on blue) becomes 07h under the popper's colour map.
  for (const bool mono : {false, true}) {
    PtyScreen pty(25, 80);
    ASSERT_TRUE(pty.spawn({kTrovex, mono ? "plain/m" : "plain"}, {}, dir_.path()));
    EXPECT_EQ(pty.wait_exit(), 0);
    pty.pump(50);
    const auto bg = pty.bg(0, 2);
    EXPECT_EQ(bg.index == 4 || (bg.b > 100 && bg.r < 50), !mono) << bg.index;
  }
}

TEST_F(TrovexTest, ScreenWithoutMenuEndsWithZero) {
  Start({"plain", "app"});
  EXPECT_EQ(pty_.wait_exit(), 0);
  pty_.pump(50);
  EXPECT_NE(pty_.row_text(1).find("LIBRARY PLAIN"), std::string::npos) << pty_.screen_text();
}

TEST_F(TrovexTest, MessagesAndExitCodes) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    int code;
  };
  const Case cases[] = {
      {{"nope"}, "Screen \"NOPE.SQZ\" not found", 255},
      {{"main", "lib*.txl"}, "Illegal character in library name: LIB*.TXL", 255},
      {{"main", "other"}, "Library \"OTHER.TXL\" could not be opened", 255},
      {{"nope", "app"}, "Screen \"NOPE\" not found in library \"APP.TXL\"", 255},
      // A menu area without choices sets the menu's error number.
      {{"empty", "app"}, "Screen \"EMPTY\" not found in library \"APP.TXL\"", 255},
      {{"main", "count"}, "Library \"COUNT.TXL\" could not be opened", 255},
      {{"main", "past"}, "Screen \"MAIN\" not found in library \"PAST.TXL\"", 255},
      // A bad stand-alone file halts with the error panel and its number.
      {{"bad"}, "Program halted.", 13},
      {{"/M", "/E"}, "Library \".TXL\" could not be opened", 255},
      {{}, "Syntax: TROVEX <ScreenName> [<LibraryName>] [/M] [/E] [/N] [/S]", 0},
      {{"1", "2", "3", "4", "5", "6", "7"}, "        /E enables Esc key in menus", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PtyScreen pty(25, 80);
    std::vector<std::string> argv = {kTrovex};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(pty.spawn(argv, {}, dir_.path()));
    EXPECT_EQ(pty.wait_exit(), c.code);
    pty.pump(50);
    EXPECT_NE(pty.screen_text().find(c.message), std::string::npos) << pty.screen_text();
    EXPECT_FALSE(pty.alt_screen());
  }
}

TEST_F(TrovexTest, DemoLibraryMainMenu) {
  // The bundled demo: "Help" is the third choice, "eXit" triggered by X.
  const std::string demo = std::string(ZYNEX_SOURCE_DIR) + "/examples/demo/DEMO.TXL";
  for (const auto& [key, code] : {std::pair<std::string, int>{"h", 3}, {"x", 4}}) {
    PtyScreen pty(25, 80);
    ASSERT_TRUE(pty.spawn({kTrovex, "main", demo}, {}, dir_.path()));
    ASSERT_TRUE(pty.wait_for_text("Main Menu")) << pty.screen_text();
    pty.send(key);
    EXPECT_EQ(pty.wait_exit(), code) << key;
  }
}

// The parameters of every SGR sequence in `out`.
std::vector<int> SgrParameters(const std::string& out) {
  std::vector<int> params;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    size_t end = at + 2;
    while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) || out[end] == ';')) ++end;
    if (end >= out.size() || out[end] != 'm') continue;
    const std::string p = out.substr(at + 2, end - at - 2);
    for (size_t i = 0; i <= p.size();) {
      const size_t semi = std::min(p.find(';', i), p.size());
      params.push_back(semi > i ? std::stoi(p.substr(i, semi - i)) : 0);
      i = semi + 1;
    }
  }
  return params;
}

TEST_F(TrovexTest, ScreensSuitTheTerminalAndTheLocale) {
  // The demo's main menu has single and double boxes.
  const std::string demo = std::string(ZYNEX_SOURCE_DIR) + "/examples/demo/DEMO.TXL";
  struct Case {
    std::vector<std::string> env;
    const char* choice;  // what ZYNEX_DEBUG=terminal reports
  };
  const Case cases[] = {
      {{"TERM=xterm"}, "colour mode 8 (terminfo colors#8)"},
      {{"LANG=C"}, "character set ASCII, line drawing by the terminal's alternate character set"},
      {{"NO_COLOR=1"}, "colour mode none (NO_COLOR is set)"},
      {{"TERM=vt100", "LANG=C"}, "colour mode none (terminfo has no colors)"},
      {{"ESCDELAY=5"}, "Esc delay 5 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env[0]);
    PtyScreen pty(25, 80);
    std::vector<std::string> env = c.env;
    env.push_back("ZYNEX_DEBUG=terminal");
    ASSERT_TRUE(pty.spawn({kTrovex, "main", demo}, env, dir_.path()));
    ASSERT_TRUE(pty.wait_for_text("Main Menu")) << pty.screen_text();
    pty.key("Enter");
    EXPECT_EQ(pty.wait_exit(), 1);
    const std::string& out = pty.output();
    EXPECT_NE(out.find(c.choice), std::string::npos) << out.substr(0, out.find('\n'));
    const std::vector<int> sgr = SgrParameters(out);
    const bool eight = c.env[0] == "TERM=xterm";
    const bool no_colour = c.env[0] == "NO_COLOR=1" || c.env[0] == "TERM=vt100";
    for (const int p : sgr) {
      const bool bright = (p >= 90 && p <= 97) || (p >= 100 && p <= 107);
      const bool colour = bright || (p >= 30 && p <= 49);
      EXPECT_FALSE((eight && bright) || (no_colour && colour)) << p;
    }
    if (c.env.back() == "LANG=C") {
      // Outside the line-drawing set nothing above ASCII goes out, and the
      // boxes still read back as boxes.
      bool acs = false;
      for (size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 3, "\x1b(0") == 0 || out[i] == '\x0e') acs = true;
        if (out.compare(i, 3, "\x1b(B") == 0 || out[i] == '\x0f') acs = false;
        if (!acs) {
          ASSERT_LT(static_cast<uint8_t>(out[i]), 0x80) << "at " << i;
        }
      }
      int lines = 0;
      for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) lines += pty.glyph(col, row) == U'\u2500';
      EXPECT_GT(lines, 10) << pty.screen_text();
    }
  }
}

TEST_F(TrovexTest, WorksInsideCommandSubstitution) {
  // Standard output is a pipe: the screen still goes to the terminal and
  // the script gets the exit code; a message reaches the pipe.
  const std::string script = "c=$(" + kTrovex + " MAIN APP); echo \"code=$? out=[$c]\"; " + "m=$(" + kTrovex +
                             " NOPE APP); echo \"code=$? out=[$m]\"";
  ASSERT_TRUE(pty_.spawn({"/bin/sh", "-c", script}, {}, dir_.path()));
  ASSERT_TRUE(pty_.wait_for_text("LIBRARY MENU"));
  pty_.key("Enter");
  ASSERT_TRUE(pty_.wait_for_text("code=1 out=[]")) << pty_.screen_text();
  ASSERT_TRUE(pty_.wait_for_text("code=255 out=[Screen \"NOPE\" not found in library \"APP.TXL\"]"))
      << pty_.screen_text();
  EXPECT_EQ(pty_.wait_exit(), 0);
}

}  // namespace
}  // namespace zynex
