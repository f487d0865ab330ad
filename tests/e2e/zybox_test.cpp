// The real zybox under a pseudo-terminal: keys and clicks in, the answer on
// standard output and in the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

const std::string kZybox = std::string(ZYNEX_BINARY_DIR) + "/tools/zybox/zybox";

// Start runs zybox with a subcommand and its arguments in pty_, and Printed takes the answer from
// the output after the program has ended. The tests compare that answer with the exit status,
// which has its own meaning for each subcommand.
class ZyboxTest : public ::testing::Test {
 protected:
  // cwd is the directory the program runs in, which matters to `pick` with a relative pattern. The
  // environment list stays empty.
  void Start(const std::vector<std::string>& args, const std::string& cwd = "") {
    std::vector<std::string> argv = {kZybox};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(pty_.spawn(argv, {}, cwd));
  }
  // What the program printed after it gave the terminal back.
  std::string Printed() {
    const std::string& out = pty_.output();
    const size_t at = out.rfind("\x1b[?1049l");
    return at == std::string::npos ? out : out.substr(at + 8);
  }
  // Declared before pty_, so it is destroyed after it and the directory object outlives the
  // terminal that may be using it.
  test::TempDir dir_;
  // 25 rows by 80 columns. The test for a menu that is too wide depends on the 80.
  PtyScreen pty_{25, 80};
};

TEST_F(ZyboxTest, MessageBoxAnswersWithTheButtonLetter) {
  Start({"msg", "Save the screen? CENTERTEXT", "BUTTONS= Yes   No"});
  ASSERT_TRUE(pty_.wait_for_text("Save the screen?"));
  ASSERT_TRUE(pty_.wait_for_text(" Yes "));
  EXPECT_TRUE(pty_.alt_screen());
  pty_.send("n");
  // The status is the character code of the button's letter in upper case, although a small "n"
  // was typed.
  EXPECT_EQ(pty_.wait_exit(), 'N');
  EXPECT_NE(Printed().find("N\r\n"), std::string::npos);
  EXPECT_FALSE(pty_.alt_screen());
}

TEST_F(ZyboxTest, ButtonsAnswerAClick) {
  // "Pick one": w = 10, left = 36, buttons on row 12: No at columns 42..45.
  Start({"msg", "Pick one", "BUTTONS=Yes No"});
  ASSERT_TRUE(pty_.wait_for_text(" No "));
  // The button is looked up on the screen, so the test does not depend on where the box is placed.
  // The match begins at the blank before the word, and adding 1 lands on the "N".
  int col = -1, row = -1;
  for (int r = 0; r < pty_.rows() && col < 0; ++r) {
    const size_t at = pty_.row_text(r).find(" No ");
    if (at != std::string::npos) {
      col = static_cast<int>(at) + 1;
      row = r;
    }
  }
  // Without a match both positions are still -1, and there is nothing to click.
  ASSERT_GE(col, 0);
  pty_.click(col, row);
  EXPECT_EQ(pty_.wait_exit(), 'N');
}

TEST_F(ZyboxTest, MessageTimesOutWithZero) {
  Start({"msg", "Closing by itself TIMEOUT=1"});
  ASSERT_TRUE(pty_.wait_for_text("Closing by itself"));
  // No key is sent, so only TIMEOUT=1 can end the box. The limit of 4000 leaves room beyond it,
  // and 0 is no button's letter.
  EXPECT_EQ(pty_.wait_exit(4000), 0);
}

TEST_F(ZyboxTest, MenuPrintsKeyAndTextAndExitsWithTheNumber) {
  Start({"menu", "[O]pen;[S]ave;[[P]]rint HEADING=\"File\""});
  // Doubled brackets show one literal pair, while the single ones in "[S]ave" only mark the key.
  ASSERT_TRUE(pty_.wait_for_text("[P]rint"));
  EXPECT_TRUE(pty_.wait_for_text("File"));
  pty_.key("Down");
  pty_.key("Enter");
  // Down moves from the first item to the second. Its number becomes the status, and its key and
  // text are printed with a Tab between them.
  EXPECT_EQ(pty_.wait_exit(), 2);
  EXPECT_NE(Printed().find("S\tSave\r\n"), std::string::npos);
}

TEST_F(ZyboxTest, MenuEscChoosesNothing) {
  Start({"menu", "--initial", "2", "[Y]es [N]o"});
  ASSERT_TRUE(pty_.wait_for_text("Yes No"));
  pty_.key("Esc");
  EXPECT_EQ(pty_.wait_exit(), 0);
  // A choice is printed as key, Tab and text, so no Tab means that nothing was chosen, even though
  // --initial had put the bar on an item.
  EXPECT_EQ(Printed().find('\t'), std::string::npos);
}

TEST_F(ZyboxTest, LibraryErrorEndsWithTheFailureStatusAndItsText) {
  // An item of 79 characters and a second one do not fit into 80 columns together, which makes the
  // library itself raise the error.
  Start({"menu", std::string(79, 'w') + ";x"});
  EXPECT_EQ(pty_.wait_exit(), 255);
  EXPECT_NE(Printed().find("zybox: Invalid parameter (error 220): Menu too wide for screen: "), std::string::npos)
      << Printed();
  EXPECT_FALSE(pty_.alt_screen());
}

TEST_F(ZyboxTest, PickListsTheFilesAndPrintsTheChoice) {
  std::ofstream(dir_.file("main.sqz")) << "x";
  std::ofstream(dir_.file("help.sqz")) << "x";
  std::ofstream(dir_.file("my notes.txt")) << "x";
  Start({"pick", "*.sqz NOEXTENSION"}, dir_.path());
  ASSERT_TRUE(pty_.wait_for_text("main"));
  EXPECT_TRUE(pty_.wait_for_text("help"));
  // Of the two matching names "main" comes last, so End reaches it. The list leaves the extension
  // out, but the printed choice has it again.
  pty_.key("End");
  pty_.key("Enter");
  EXPECT_EQ(pty_.wait_exit(), 0);
  EXPECT_NE(Printed().find("main.sqz\r\n"), std::string::npos);

  PtyScreen again(25, 80);
  ASSERT_TRUE(again.spawn({kZybox, "pick", "*.txt"}, {}, dir_.path()));
  ASSERT_TRUE(again.wait_for_text("my notes.txt"));
  // The only match is already selected. Its name holds a blank and must be printed unchanged.
  again.key("Enter");
  EXPECT_EQ(again.wait_exit(), 0);
  EXPECT_NE(again.output().find("my notes.txt\r\n"), std::string::npos);
}

TEST_F(ZyboxTest, PickInAnEmptyDirectoryShowsNoFiles) {
  // The directory comes from the pattern here, not from the working directory. Leaving the empty
  // list gives status 1, where a choice gives 0.
  Start({"pick", dir_.path() + "/*.*"});
  ASSERT_TRUE(pty_.wait_for_text("No Files"));
  EXPECT_TRUE(pty_.wait_for_text("Press <Esc>"));
  pty_.key("Esc");
  EXPECT_EQ(pty_.wait_exit(), 1);
}

TEST_F(ZyboxTest, UsageAndHelp) {
  Start({});
  EXPECT_EQ(pty_.wait_exit(), 255);
  EXPECT_NE(pty_.output().find("zybox: missing command"), std::string::npos);

  PtyScreen help(25, 80);
  ASSERT_TRUE(help.spawn({kZybox, "--help"}));
  EXPECT_EQ(help.wait_exit(), 0);
  EXPECT_NE(help.output().find("Usage: zybox COMMAND"), std::string::npos);

  PtyScreen extra(25, 80);
  ASSERT_TRUE(extra.spawn({kZybox, "msg", "a", "b", "c"}));
  EXPECT_EQ(extra.wait_exit(), 255);
  EXPECT_NE(extra.output().find("too many arguments"), std::string::npos);

  // An --initial that is no number is refused with the same status as a missing command or a
  // surplus argument.
  PtyScreen bad(25, 80);
  ASSERT_TRUE(bad.spawn({kZybox, "menu", "--initial", "x", "a;b"}));
  EXPECT_EQ(bad.wait_exit(), 255);
}

}  // namespace
}  // namespace zynex
