// The real tessora under a pseudo-terminal: the opening screen, the F10
// menu, a command, Alt-X, and the terminal handed back as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdio>

#include <fstream>
#include <string>
#include <vector>

#include "runtime/screen/image.h"
#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

// Runs the built tessora binary as a child on a pseudo-terminal and judges it from outside: by the
// text on its screen, its raw output, its exit status and the files it leaves. The fixture gives
// each test a scratch directory, which is the child's working directory and holds its
// inter-application area, so no test sees another's running copy. Keys are sent once an awaited
// text shows that the program is ready for them, because child and test run side by side. Tests
// that need several children make a new PtyScreen for each one.
const std::string kTessora = std::string(ZYNEX_BINARY_DIR) + "/designer/tessora";

class TessoraTest : public ::testing::Test {
 protected:
  // Starts tessora with its own inter-application area file.
  void Start(const std::vector<std::string>& args = {}, std::vector<std::string> env = {}) {
    std::vector<std::string> argv = {kTessora};
    argv.insert(argv.end(), args.begin(), args.end());
    // The area file lies in the scratch directory, so a tessora running elsewhere on the machine
    // cannot make this one refuse to start.
    env.push_back("ZYNEX_IAA=" + dir_.file("iaa"));
    // A failed ASSERT returns from Start only, not from the test that called it.
    ASSERT_TRUE(pty_.spawn(argv, env, dir_.path()));
  }

  // Declared before pty_, so it is destroyed after it: the directory outlives the terminal object
  // whose child works in it.
  test::TempDir dir_;
  PtyScreen pty_{25, 80};
};

TEST_F(TessoraTest, OpeningScreenMenuCommandAndAltX) {
  Start();
  ASSERT_TRUE(pty_.wait_for_text("Press any key to start")) << pty_.screen_text();
  EXPECT_TRUE(pty_.alt_screen());
  pty_.send(" ");
  ASSERT_TRUE(pty_.wait_for_text("F1=Help")) << pty_.screen_text();
  // row_text counts from 0, so this is the second line of the screen. It is polled because the
  // redraw reaches the test at no fixed moment.
  EXPECT_TRUE(pty_.wait_until([&] { return pty_.row_text(1).empty(); }));
  // F10, drop the File menu, run its first item.
  pty_.key("F10");
  ASSERT_TRUE(pty_.wait_for_text("Cursor   Colors"));
  pty_.key("Down");
  // The hint line shows that the first item is highlighted, so Enter cannot arrive before the menu
  // has dropped.
  ASSERT_TRUE(pty_.wait_for_text("Load an SQZ file from the current directory")) << pty_.screen_text();
  pty_.key("Enter");
  // An empty directory: the file picker has nothing to offer.
  ASSERT_TRUE(pty_.wait_for_text("No Files")) << pty_.screen_text();
  pty_.key("Esc");
  // The panel must be gone before Alt-X is sent, or the panel would be what receives the key.
  EXPECT_TRUE(pty_.wait_until([&] { return pty_.screen_text().find("No Files") == std::string::npos; }));
  pty_.key("A-x");
  EXPECT_EQ(pty_.wait_exit(), 0);
  // Takes in what the child wrote just before it ended; the checks below depend on its last
  // control sequences.
  pty_.pump(50);
  EXPECT_FALSE(pty_.alt_screen());
  EXPECT_TRUE(pty_.cursor_visible());
}

TEST_F(TessoraTest, OpensTheExampleScreenAndSavesItBack) {
  const std::string example = test::ReadText(std::string(ZYNEX_SOURCE_DIR) + "/examples/demo/MAIN.SQZ");
  // With an empty example the comparison at the end would prove nothing.
  ASSERT_FALSE(example.empty());
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // tessora starts. Its name is in capitals while the argument below is in small letters, which
  // also tests that the lookup ignores case.
  std::ofstream(dir_.file("MAIN.SQZ"), std::ios::binary) << example;
  Start({"main.sqz"});
  ASSERT_TRUE(pty_.wait_for_text("Library of screens")) << pty_.screen_text();
  ASSERT_TRUE(pty_.wait_for_text("File=MAIN")) << pty_.screen_text();
  pty_.send("s");
  ASSERT_TRUE(pty_.wait_for_text("New filename")) << pty_.screen_text();
  // Enter accepts the name on offer, and the next message confirms that this was MAIN.SQZ.
  pty_.key("Enter");
  ASSERT_TRUE(pty_.wait_for_text("Saved the 25 line Full Screen (25 Rows) with Menu to MAIN.SQZ")) << pty_.screen_text();
  pty_.send(" ");
  EXPECT_TRUE(pty_.wait_until([&] { return pty_.screen_text().find("File Saving Actions") == std::string::npos; }));
  pty_.key("A-x");
  EXPECT_EQ(pty_.wait_exit(), 0);
  // Loading and saving without an edit must give back the same bytes.
  EXPECT_EQ(test::ReadText(dir_.file("MAIN.SQZ")), example);
}

TEST_F(TessoraTest, EndedFromOutsideItKeepsTheUnsavedScreenBesideItsFile) {
  const std::string example = test::ReadText(std::string(ZYNEX_SOURCE_DIR) + "/examples/demo/MAIN.SQZ");
  ASSERT_FALSE(example.empty());
  std::ofstream(dir_.file("MAIN.SQZ"), std::ios::binary) << example;
  const std::string rescue = dir_.file("MAIN-RESCUED.SQZ");
  // `typed` tells whether the round makes an unsaved change before the signal; the last round
  // makes none and expects no rescue file.
  struct Case { int sig; bool typed; };
  for (const Case c : {Case{SIGTERM, true}, Case{SIGHUP, true}, Case{SIGTERM, false}}) {
    SCOPED_TRACE(c.sig);
    // Drops the rescue file of the round before; otherwise the round without typing would find it
    // and fail.
    std::remove(rescue.c_str());
    PtyScreen pty(25, 80);
    ASSERT_TRUE(pty.spawn({kTessora, "MAIN.SQZ"}, {"ZYNEX_IAA=" + dir_.file("iaa")}, dir_.path()));
    ASSERT_TRUE(pty.wait_for_text("File=MAIN")) << pty.screen_text();
    if (c.typed) {
      pty.send("t");
      // Until Text Mode is on, the letters that follow would be taken as commands.
      ASSERT_TRUE(pty.wait_for_text("TEXT MODE")) << pty.screen_text();
      pty.send("QZQZ");
      // Seeing the letters proves that the change is in the design before the signal is sent.
      ASSERT_TRUE(pty.wait_for_text("QZQZ")) << pty.screen_text();
    }
    kill(pty.pid(), c.sig);
    // The shell's convention for an end by signal, but as an ordinary exit status: 128 + 15 = 143
    // for SIGTERM, 128 + 1 = 129 for SIGHUP.
    EXPECT_EQ(pty.wait_exit(), 128 + c.sig);
    pty.pump(50);
    EXPECT_FALSE(pty.alt_screen());
    EXPECT_EQ(test::ReadText(dir_.file("MAIN.SQZ")), example) << "the screen's own file is left alone";
    if (!c.typed) {
      // Relies on ReadText giving an empty string for a file that does not exist.
      EXPECT_EQ(test::ReadText(rescue), "") << "nothing unsaved, nothing written";
      continue;
    }
    const std::string rescued = test::ReadText(rescue);
    // substr(0, 1) of an empty string is empty, so a missing rescue file fails here without an
    // exception.
    EXPECT_EQ(rescued.substr(0, 1), "S");
    EXPECT_NE(rescued, example);
    EXPECT_NE(pty.output().find("the unsaved screen is in MAIN-RESCUED.SQZ"), std::string::npos);
  }
}

TEST_F(TessoraTest, XAsksBeforeLeaving) {
  Start();
  ASSERT_TRUE(pty_.wait_for_text("Press any key to start"));
  pty_.send(" ");
  ASSERT_TRUE(pty_.wait_for_text("F1=Help"));
  pty_.send("x");
  ASSERT_TRUE(pty_.wait_for_text("Are you sure you want to exit Tessora?"));
  pty_.send("n");
  // The first question has to vanish, or the wait after the second "x" could be met by the old
  // one.
  EXPECT_TRUE(pty_.wait_until([&] { return pty_.screen_text().find("Are you sure") == std::string::npos; }));
  EXPECT_TRUE(pty_.running());
  pty_.send("x");
  ASSERT_TRUE(pty_.wait_for_text("Are you sure you want to exit Tessora?"));
  pty_.send("y");
  EXPECT_EQ(pty_.wait_exit(), 0);
}

TEST_F(TessoraTest, SecondCopyInsideTheShellRefusesToStart) {
  // The running-instance signature "TZ" in the inter-application area.
  std::vector<uint8_t> iaa(16, 0);
  iaa[13] = 2;
  iaa[14] = 'T';
  iaa[15] = 'Z';
  std::ofstream(dir_.file("iaa"), std::ios::binary).write(reinterpret_cast<const char*>(iaa.data()), 16);
  // The area must be on disk by now, since the child is given its path in ZYNEX_IAA.
  Start();
  EXPECT_EQ(pty_.wait_exit(), 1);
  pty_.pump(50);
  EXPECT_NE(pty_.screen_text().find("Tessora?! is already active!"), std::string::npos) << pty_.screen_text();
  EXPECT_NE(pty_.screen_text().find("Type  EXIT  to return to Tessora?!"), std::string::npos);
  EXPECT_FALSE(pty_.alt_screen());
}

TEST_F(TessoraTest, HelpAndVersionLeaveTheTerminalAlone) {
  for (const char* arg : {"--help", "--version"}) {
    PtyScreen pty(25, 80);
    ASSERT_TRUE(pty.spawn({kTessora, arg}));
    EXPECT_EQ(pty.wait_exit(), 0);
    pty.pump(50);
    EXPECT_NE(pty.screen_text().find("tessora"), std::string::npos) << pty.screen_text();
    // Searches the whole raw output for the switch to the alternate screen; alt_screen() would
    // also be false after a switch there and back.
    EXPECT_EQ(pty.output().find("\x1b[?1049h"), std::string::npos) << arg;
  }
}

TEST_F(TessoraTest, DosShellRunsTheInterpreterAndASecondCopyRefuses) {
  // The "command interpreter" starts tessora again, as a user would at the
  // shell's prompt, and keeps what it printed.
  const std::string script = dir_.file("shell.sh");
  // The rc line is appended after the second copy has ended, so once "rc=" can be read the message
  // before it is complete.
  std::ofstream(script) << "#!/bin/sh\n\"$TESSORA_BIN\" > \"$OUT\" 2>&1\necho \"rc=$?\" >> \"$OUT\"\n";
  ::chmod(script.c_str(), 0755);
  // The script gets its paths through the environment, and the copy it starts inherits ZYNEX_IAA
  // the same way, so both copies share one area.
  Start({}, {"COMSPEC=" + script, "TESSORA_BIN=" + kTessora, "OUT=" + dir_.file("out")});
  ASSERT_TRUE(pty_.wait_for_text("Press any key to start"));
  pty_.send(" ");
  ASSERT_TRUE(pty_.wait_for_text("F1=Help"));
  pty_.send("d");
  EXPECT_TRUE(pty_.wait_until([&] { return test::ReadText(dir_.file("out")).find("rc=") != std::string::npos; }));
  ASSERT_TRUE(pty_.wait_for_text("F1=Help"));
  pty_.key("A-x");
  EXPECT_EQ(pty_.wait_exit(), 0);
  const std::string out = test::ReadText(dir_.file("out"));
  EXPECT_NE(out.find("Tessora?! is already active!"), std::string::npos) << out;
  EXPECT_NE(out.find("rc=1"), std::string::npos) << out;
}

// A FIFO as the configuration file is not waited on: the designer says so
// and starts with its built-in settings.
TEST_F(TessoraTest, AFifoAsTheConfigurationFileIsRefusedAtStart) {
  ASSERT_EQ(mkdir(dir_.file("config").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir_.file("config/tessora").c_str(), 0755), 0);
  // Opening a FIFO for reading blocks until a writer comes, and none does here: a plain open would
  // hang the start and the wait below would fail.
  ASSERT_EQ(mkfifo(dir_.file("config/tessora/tessora.cfg").c_str(), 0644), 0);
  Start({}, {"XDG_CONFIG_HOME=" + dir_.file("config")});
  ASSERT_TRUE(pty_.wait_for_text("Press any key to start")) << pty_.screen_text();
  EXPECT_NE(pty_.output().find("tessora.cfg: not a regular file"), std::string::npos);
  pty_.send(" ");
  ASSERT_TRUE(pty_.wait_for_text("F1=Help")) << pty_.screen_text();
  pty_.key("A-x");
  EXPECT_EQ(pty_.wait_exit(), 0);
}

// A 50-line screen in a terminal made 25 rows high: the view follows the
// cursor with the status line naming the rows in view, and a notice says
// once that the terminal is smaller than the design.
TEST_F(TessoraTest, ATallScreenInASmallTerminalScrollsWithTheCursor) {
  // Two bytes a cell, character then attribute, in the largest size; only the first 50 rows go
  // into the file.
  std::vector<uint8_t> cells(static_cast<size_t>(kMaxScreenRows) * kScreenCols * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  // Rows count from 1 and text starts in the first column. With 80 columns, row 40 begins at byte
  // 39 * 80 * 2 = 6240. The attribute bytes stay as they are.
  const auto write = [&](int row, const std::string& text) {
    for (size_t c = 0; c < text.size(); ++c) cells[(static_cast<size_t>(row - 1) * kScreenCols + c) * 2] = text[c];
  };
  write(40, "row forty");
  write(50, "last row");
  const std::vector<uint8_t> file = BuildSqzFile({cells.data(), 50}, {1, 1, 80, 50}, kFull50, {}, {});
  std::ofstream(dir_.file("TALL.SQZ"), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Starts with room for all 50 rows, so that the terminal shrinks while the program is running.
  pty_.resize(50, 80);
  Start({"tall.sqz"});
  ASSERT_TRUE(pty_.wait_for_text("last row")) << pty_.screen_text();
  pty_.resize(25, 80);
  // The view shows the window around the cursor (row 13) and names it.
  ASSERT_TRUE(pty_.wait_for_text("Row 1-24")) << pty_.screen_text();
  pty_.key("End");
  ASSERT_TRUE(pty_.wait_for_text("The terminal shows 25 rows, the design has 50.")) << pty_.screen_text();
  pty_.send(" ");
  // Column 1 of the bottom row carries the terminal writer's mark of a
  // display taller than the terminal.
  ASSERT_TRUE(pty_.wait_for_text("ast row")) << pty_.screen_text();
  EXPECT_NE(pty_.row_text(24).find("ast row"), std::string::npos) << pty_.screen_text();
  // Design row 50 is at index 24, so index r shows row r + 26, and row 40 is at index 14.
  EXPECT_NE(pty_.row_text(14).find("row forty"), std::string::npos) << pty_.screen_text();
  EXPECT_NE(pty_.row_text(0).find("Row 26-49"), std::string::npos) << pty_.screen_text();
  pty_.key("Home");
  ASSERT_TRUE(pty_.wait_until([&] { return pty_.screen_text().find("ast row") == std::string::npos; }))
      << pty_.screen_text();
  EXPECT_NE(pty_.row_text(0).find("Row 1-24"), std::string::npos) << pty_.screen_text();
  pty_.key("A-x");
  EXPECT_EQ(pty_.wait_exit(), 0);
}

}  // namespace
}  // namespace zynex
