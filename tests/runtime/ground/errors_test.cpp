/*
 * Raises errors on a headless machine and reads the result back from the display cells, the shared
 * error state and the beep count. The fixture turns a halt into a caught exception, so a test can
 * look at the panel after the program would have ended. Other tests switch halting off, install a
 * hook or let a child process really exit, which covers the other ways out of RaiseError.
 */
#include "runtime/ground/errors.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless.h"

namespace zynex {
namespace {

class ErrorsTest : public test::HeadlessTest {
 protected:
  // Fills the display with a pattern the panel must cover or leave alone.
  void fill_screen() {
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        machine().display.cell(c, r)[0] = 'x';
        machine().display.cell(c, r)[1] = 0x17;
      }
  }
  // Rows (from the top) the panel painted yellow on black.
  int panel_rows() {
    // Counts from the top and stops at the first row whose outer columns are not both 0x0E, so a
    // panel that misses either screen edge counts as shorter. The bound is tested first to keep
    // the cell reads within 25 rows.
    int n = 0;
    while (n < 25 && attr_at(0, n) == 0x0E && attr_at(79, n) == 0x0E) ++n;
    return n;
  }
  static std::string trimmed(std::string s) {
    // On a blank row the search returns npos; adding 1 wraps to 0, and the whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  // Raises with halting on and returns the number the halt carried.
  int halt(int number, const std::string& context) {
    try {
      RaiseError(number, context);
    } catch (const HaltException& h) {
      return h.number;
    }
    // Reached when RaiseError returns. The failure is recorded here because -1 alone could be lost
    // in tests that ignore the result.
    ADD_FAILURE() << "RaiseError did not halt";
    return -1;
  }
};

TEST_F(ErrorsTest, MessagesByNumber) {
  struct Case {
    int number;
    // Compared byte for byte, so the trailing blank in some texts counts.
    const char* text;
  } cases[] = {
      {2, "File not found"},
      {13, "Data invalid"},
      {18, "Too many open files"},
      {19, "Disk write-protected"},
      {150, "Disk write-protected"},
      {161, "Device read fault"},
      {101, "Disk write error (probable cause: not enough space on disk)."},
      {217, "Insufficient memory"},
      {227, "Insufficient disk space "},
      {254, "Zynex internal error"},
      {1103, "Invalid Operation "},
      {1203, "Network Error"},
      {1250, "Network Error"},
      {1299, "Network Error"},
      {1300, "File format not supported"},
      {0, "Undefined error"},
      {7, "Undefined error"},
      {14, "Undefined error"},
      {37, "Undefined error"},
      {1301, "Undefined error"},
      {-5, "Undefined error"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ErrorMessage(c.number), c.text) << c.number;
}

TEST_F(ErrorsTest, ErrorZeroDoesNothing) {
  fill_screen();
  RaiseError(0, "nothing");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(attr_at(0, 0), 0x17);
  EXPECT_EQ(console().beeps, 0);
}

TEST_F(ErrorsTest, HaltingOffReturnsAndKeepsState) {
  // Without this the raise would leave the test by an exception before the state could be
  // compared.
  SetHaltOff();
  RaiseError(215, "No database in use [GoTop]  WorkArea = 3");
  EXPECT_EQ(ErrorNumber(), 215);
  EXPECT_EQ(Errors().context, "No database in use [GoTop]  WorkArea = 3");
  ClearError();
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Errors().context.empty());
}

TEST_F(ErrorsTest, ContextIsCutAt255) {
  SetHaltOff();
  RaiseError(13, std::string(300, 'c'));
  EXPECT_EQ(Errors().context.size(), 255u);
}

TEST_F(ErrorsTest, PanelLayout) {
  fill_screen();
  EXPECT_EQ(halt(217, "Insufficient Memory to Push Window [PushWindow]"), 217);
  EXPECT_EQ(console().beeps, 1);
  EXPECT_EQ(trimmed(row_text(0)), "");
  EXPECT_EQ(trimmed(row_text(1)), "Program halted.");
  EXPECT_EQ(trimmed(row_text(2)), "Error # 217 (Insufficient memory)");
  EXPECT_EQ(trimmed(row_text(3)), "Insufficient Memory to Push Window [PushWindow]");
  EXPECT_EQ(row_text(4), std::string(80, '-'));
  EXPECT_EQ(trimmed(row_text(5)), "");
  EXPECT_EQ(panel_rows(), 6);  // lines + 5 with one line
  // Row 6 still has the fill's attribute, so the panel stopped there, and the cursor waits at its
  // start for whatever is written next.
  EXPECT_EQ(attr_at(0, 6), 0x17);
  EXPECT_EQ(machine().display.cursor_row, 6);
  EXPECT_EQ(machine().display.cursor_col, 0);
  EXPECT_GT(console().presents, 0);
}

TEST_F(ErrorsTest, NumberRightAlignedInThree) {
  halt(2, "x");
  EXPECT_EQ(trimmed(row_text(2)), "Error #   2 (File not found)");
  halt(1250, "x");
  EXPECT_EQ(trimmed(row_text(2)), "Error # 1250 (Network Error)");
}

TEST_F(ErrorsTest, LineFeedsMakeThePanelTaller) {
  fill_screen();
  halt(13, "one");
  // Measured, not fixed, so the test states only the rule: two line feeds add two rows.
  const int base = panel_rows();
  fill_screen();
  halt(13, "one\ntwo\nthree");
  EXPECT_EQ(panel_rows(), base + 2);
  EXPECT_EQ(trimmed(row_text(3)), "one");
  EXPECT_EQ(trimmed(row_text(4)), "two");
  EXPECT_EQ(trimmed(row_text(5)), "three");
  EXPECT_EQ(row_text(6), std::string(80, '-'));
}

TEST_F(ErrorsTest, LongTextsWrapWithoutLosingTheHeading) {
  fill_screen();
  // The 100 characters fill one row of 80 and leave 20. With the wrapped message that makes a
  // blank row, the heading, two message rows, two context rows, the rule and a blank row: 8 in
  // all.
  halt(1019, std::string(100, 'c'));
  EXPECT_EQ(trimmed(row_text(1)), "Program halted.");
  EXPECT_EQ(row_text(2).substr(0, 14), "Error # 1019 (");
  EXPECT_EQ(trimmed(row_text(3)), "base)");  // the message wraps onto the next row
  EXPECT_EQ(row_text(4), std::string(80, 'c'));
  EXPECT_EQ(trimmed(row_text(5)), std::string(20, 'c'));
  EXPECT_EQ(row_text(6), std::string(80, '-'));
  EXPECT_EQ(panel_rows(), 8);
}

TEST_F(ErrorsTest, WaitSwitchWaitsForAKeyAndFlushes) {
  Errors().wait = true;
  console().key('a');
  // This moves 'a' from the script into the machine before the error is raised, while 'b' stays
  // half a second away. If 'a' could answer the prompt, 'b' would be left over and the check for
  // nothing pending would fail.
  machine().pump(0);  // typed before the halt: discarded
  console().delay_ms(500);
  console().key('b');
  fill_screen();
  halt(5, "ctx");
  EXPECT_EQ(trimmed(row_text(4)), "Press any key to continue.");
  EXPECT_EQ(row_text(5), std::string(80, '-'));
  EXPECT_EQ(panel_rows(), 7);
  EXPECT_EQ(console().pending(), 0u);
  EXPECT_FALSE(machine().key_available());
}

TEST_F(ErrorsTest, WaitSwitchBlocksUntilAKey) {
  // The script is empty, so a real wait runs off its end and throws; a panel that did not wait
  // would end in a different exception.
  Errors().wait = true;
  EXPECT_THROW(RaiseError(5, "ctx"), platform::ScriptExhausted);
}

TEST_F(ErrorsTest, HookReplacesThePanel) {
  // Static so that the lambda can count without a capture; it keeps its value between runs in one
  // process, hence the reset.
  static int calls;
  calls = 0;
  Errors().hook = [] { ++calls; };
  fill_screen();
  RaiseError(13, "ctx");  // returns: no panel, no exit
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ErrorNumber(), 13);
  EXPECT_EQ(attr_at(0, 0), 0x17);
}

TEST_F(ErrorsTest, ExitCodeIsTheLowEightBits) {
  // The child process starts the test program afresh instead of continuing from a fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetHaltThrows(false);
        RaiseError(300, "ctx");
      },
      ::testing::ExitedWithCode(300 & 0xFF), "");
  EXPECT_EXIT(
      {
        SetHaltThrows(false);
        RaiseError(13, "ctx");
      },
      ::testing::ExitedWithCode(13), "");
}

}  // namespace
}  // namespace zynex
