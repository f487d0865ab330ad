// The real `zybox get` under a pseudo-terminal: keys in, the field on the
// screen, the value printed and the exit status out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

// Runs the built zybox on a pseudo-terminal, mostly its `get` command, and checks the field as
// drawn, the value printed and the exit status. The field is drawn on the alternate screen and the
// value is printed after leaving it, so the tests look for the value only behind the last leave
// sequence. The statuses seen here are 0 for an accepted value, 2 for Esc, 253 for PgDn and 255
// for a refused command line. Tests with a table of cases use a new PtyScreen for each run.
const std::string kZybox = std::string(ZYNEX_BINARY_DIR) + "/tools/zybox/zybox";

class ZyboxGetTest : public ::testing::Test {
 protected:
  // Puts `get` in front of the arguments; tests that run `menu` or need a second terminal call
  // spawn themselves.
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {kZybox, "get"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(pty_.spawn(argv, env));
  }
  // What the program printed after it left the alternate screen.
  std::string Printed() const {
    const std::string& out = pty_.output();
    const size_t at = out.rfind("\x1b[?1049l");
    // The leave sequence is 8 bytes long: ESC, [, ?, the four digits and l. Without one, as when
    // the arguments are refused before a field is drawn, the whole output is returned.
    return at == std::string::npos ? out : out.substr(at + 8);
  }
  PtyScreen pty_;
};

TEST_F(ZyboxGetTest, ByteFieldRefusesOutOfRangeAndPrintsTheValue) {
  Start({"--type", "byte", "--value", "7", "Count:"});
  ASSERT_TRUE(pty_.wait_for_text("Count: 7"));
  // One above the largest byte. No Enter is sent: the third digit fills the field and brings up
  // the range message.
  pty_.send("256");
  ASSERT_TRUE(pty_.wait_for_text("Range = 0 to 255   Press any key..."));
  pty_.send("x");
  // The message waits for a key of its own, so typing goes on only after it has left the top line.
  ASSERT_TRUE(pty_.wait_until([&] { return pty_.row_text(0).find("Range") == std::string::npos; }));
  pty_.send("\x19");  // Ctrl-Y clears the field
  pty_.send("42");
  pty_.key("Enter");
  EXPECT_EQ(pty_.wait_exit(), 0);
  // The program ends its line with \n; the terminal driver turns that into \r\n.
  EXPECT_NE(Printed().find("42\r\n"), std::string::npos);
  EXPECT_FALSE(pty_.alt_screen());
}

TEST_F(ZyboxGetTest, EscCancelsWithoutPrinting) {
  Start({"--value", "hello", "Name"});
  ASSERT_TRUE(pty_.wait_for_text("Name hello"));
  pty_.send("XY");
  pty_.key("Esc");
  EXPECT_EQ(pty_.wait_exit(), 2);
  // Looks in Printed() because "hello" was drawn in the field and so does stand in the full
  // output. "XYllo" is what the two typed letters make of it by overwriting.
  EXPECT_EQ(Printed().find("hello"), std::string::npos);
  EXPECT_EQ(Printed().find("XYllo"), std::string::npos);
}

TEST_F(ZyboxGetTest, DateInTheCountrysStyle) {
  // Country 049 gives day, month and year with dots between them, and the blank field already
  // shows the dots.
  Start({"--type", "date", "Due"}, {"COUNTRY=049"});
  ASSERT_TRUE(pty_.wait_for_text("Due   .  .")) << pty_.screen_text();
  pty_.send("300291");  // 30.02.91 does not exist
  // Six digits fill the field, yet the program must still be there with the impossible date on
  // show.
  ASSERT_TRUE(pty_.wait_for_text("Due 30.02.91"));
  // Five digits here and one below make 311291, which is 31.12.91.
  pty_.send("31129");
  pty_.send("1");  // the last digit leaves the field
  EXPECT_EQ(pty_.wait_exit(), 0);
  EXPECT_NE(Printed().find("31.12.91"), std::string::npos);
}

// --value takes ISO dates in any style; --iso prints the date so.
TEST_F(ZyboxGetTest, IsoDatesInAndOut) {
  Start({"--type", "date", "--value", "1999-12-31", "Due"}, {"COUNTRY=049"});
  ASSERT_TRUE(pty_.wait_for_text("Due 31.12.99")) << pty_.screen_text();
  pty_.key("Enter");
  EXPECT_EQ(pty_.wait_exit(), 0);
  EXPECT_NE(Printed().find("31.12.99\r\n"), std::string::npos) << Printed();

  PtyScreen iso;
  // The compact form without hyphens is taken too. With --iso the field still follows the
  // country's style but shows a four-digit year, and only the printed value is in ISO order. 2024
  // is a leap year, so 29 February is valid.
  ASSERT_TRUE(iso.spawn({kZybox, "get", "--type", "date", "--iso", "--value", "20240229", "Due"}, {"COUNTRY=049"}));
  ASSERT_TRUE(iso.wait_for_text("Due 29.02.2024")) << iso.screen_text();
  iso.key("Enter");
  EXPECT_EQ(iso.wait_exit(), 0);
  const std::string out = iso.output();
  EXPECT_NE(out.substr(out.rfind("\x1b[?1049l")).find("2024-02-29\r\n"), std::string::npos) << out;
}

TEST_F(ZyboxGetTest, RealWithDecimalsAndPageKeys) {
  Start({"--type", "real", "--width", "8", "--decimals", "2", "--value", "3.5", "Price"});
  // One space after the prompt, then 3.50 set to the right in 8 columns: four blanks and four
  // characters.
  ASSERT_TRUE(pty_.wait_for_text("Price     3.50"));
  pty_.key("PgDn");
  // A page key accepts the value as Enter does, and the status tells the caller which key it was.
  EXPECT_EQ(pty_.wait_exit(), 253);  // 255 is the failure status
  EXPECT_NE(Printed().find("3.50"), std::string::npos);
}

TEST_F(ZyboxGetTest, BadArgumentsAreReported) {
  Start({"--type", "memo", "X"});
  EXPECT_EQ(pty_.wait_exit(), 255);
  EXPECT_NE(pty_.output().find("unknown type 'memo'"), std::string::npos);

  PtyScreen other;
  // The upper bound "x" is not a number, so it cannot be a bound for a byte field.
  ASSERT_TRUE(other.spawn({kZybox, "get", "--type", "byte", "--range", "1", "x", "N"}));
  EXPECT_EQ(other.wait_exit(), 255);
  EXPECT_NE(other.output().find("Range bound does not fit the field type [Range]"), std::string::npos) << other.output();
}

// Values that would not come back as given, and ranges or menus that leave
// nothing to choose, are usage errors.
TEST_F(ZyboxGetTest, ValuesAreKeptExactlyOrRefused) {
  // The arguments include the command, since the last cases run `menu` and not `get`. The string
  // of 256 letters is just one over the limit.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"get", "--value", "a\tb", "N"}, "--value may not hold a Tab or other control characters"},
      {{"get", "--value", "line\nend", "N"}, "--value may not hold a Tab"},
      {{"get", "--value", std::string(256, 'v'), "N"}, "--value has 256 characters, at most 255"},
      {{"get", "--type", "real", "--value", "nan", "N"}, "is not a valid value of the type"},
      {{"get", "--type", "real", "--value", "-inf", "N"}, "is not a valid value of the type"},
      {{"get", "--type", "integer", "--range", "10", "1", "N"}, "LOW is above HIGH"},
      {{"get", "--range", "b", "a", "N"}, "LOW is above HIGH"},
      {{"menu", ""}, "menu: the menu has no items"},
      {{"menu", "  "}, "menu: the menu has no items"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PtyScreen p;
    std::vector<std::string> argv{kZybox};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ASSERT_TRUE(p.spawn(argv));
    EXPECT_EQ(p.wait_exit(), 255);  // zybox's failure status
    EXPECT_NE(p.output().find(c.message), std::string::npos) << p.output();
  }
}

// The first character typed into a number field replaces the value shown, and
// a Short Int field has room for -128.
TEST_F(ZyboxGetTest, NumberFieldsTakeWhatIsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string shown, typed, printed;
  };
  // `shown` is awaited before typing and so checks the starting value and its alignment. A real
  // field is 12 wide by default: 11 blanks and "0", or 8 blanks and "0.00".
  const Case cases[] = {
      {{"--type", "shortint"}, "N 0", "-128", "-128"},
      {{"--type", "shortint", "--value", "-5"}, "N -5", "-100", "-100"},
      {{"--type", "real"}, "N " + std::string(11, ' ') + "0", "42", "42"},
      {{"--type", "real", "--decimals", "2"}, "N " + std::string(8, ' ') + "0.00", "42", "42.00"},
      {{"--type", "real", "--width", "5", "--decimals", "3", "--value", "1"}, "N 1.000", "2.5", "2.500"},
      {{"--type", "integer", "--value", "5"}, "N 5", "-300", "-300"},
      {{"--type", "byte", "--value", "7"}, "N 7", "9", "9"},
      {{"--type", "word", "--value", "1234"}, "N 1234", "8", "8"},
      {{"--type", "longint", "--value", "99"}, "N 99", "-2147483648", "-2147483648"},
  };
  for (const Case& c : cases) {
    // Every case starts with --type, so args[1] is the name of the type.
    SCOPED_TRACE(c.args[1] + " " + c.typed);
    std::vector<std::string> args = c.args;
    args.push_back("N");
    PtyScreen pty;
    std::vector<std::string> argv = {kZybox, "get"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(pty.spawn(argv));
    ASSERT_TRUE(pty.wait_for_text(c.shown)) << pty.screen_text();
    // Typed without clearing the field first: "8" over 1234 must give 8, not 8234.
    pty.send(c.typed);
    pty.key("Enter");
    ASSERT_EQ(pty.wait_exit(), 0) << pty.screen_text();
    const std::string& out = pty.output();
    // The line end closes the match, so an expected "42" is not met by "42.00". If the leave
    // sequence is missing, substr throws and the test fails.
    EXPECT_NE(out.substr(out.rfind("\x1b[?1049l")).find(c.printed + "\r\n"), std::string::npos) << out;
  }
}

TEST_F(ZyboxGetTest, DecimalsThatLeaveNoDigitBeforeThePointAreRefused) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // The point and one digit before it need two columns, so decimals may be at most the width less
  // 2: 3 for width 5, 0 for width 2. Width 0 is reported as a 1-wide field, and with no width
  // given the 12-wide default rules out 11 decimals.
  const Case cases[] = {
      {{"--type", "real", "--width", "5", "--decimals", "4"}, 255, "at most 3"},
      {{"--type", "real", "--width", "2", "--decimals", "1"}, 255, "at most 0"},
      {{"--type", "real", "--width", "0", "--decimals", "1"}, 255, "1-wide field"},
      {{"--type", "real", "--decimals", "11"}, 255, "12-wide field"},
      {{"--type", "real", "--decimals", "@"}, 255, "--decimals @ is for dates only"},
      {{"--type", "real", "--iso"}, 255, "--iso is for dates only"},
      {{"--type", "date", "--iso", "--width", "8"}, 255, "--iso dates have four-digit years"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    PtyScreen pty;
    std::vector<std::string> argv = {kZybox, "get"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back("N");
    ASSERT_TRUE(pty.spawn(argv));
    EXPECT_EQ(pty.wait_exit(), c.status);
    EXPECT_NE(pty.output().find(c.message), std::string::npos) << pty.output();
  }
  // The widest the rule allows is accepted.
  Start({"--type", "real", "--width", "5", "--decimals", "3", "N"});
  // 0.000 takes up all five columns.
  ASSERT_TRUE(pty_.wait_for_text("N 0.000"));
  pty_.key("Enter");
  EXPECT_EQ(pty_.wait_exit(), 0);
}

// A date or time left blank prints an empty line, not its separators.
TEST_F(ZyboxGetTest, BlankDateAndTimePrintAnEmptyLine) {
  for (const char* type : {"date", "time"}) {
    SCOPED_TRACE(type);
    PtyScreen pty;
    ASSERT_TRUE(pty.spawn({kZybox, "get", "--type", type, "When"}));
    ASSERT_TRUE(pty.wait_for_text("When "));
    pty.key("Enter");
    ASSERT_EQ(pty.wait_exit(), 0) << pty.screen_text();
    const std::string& out = pty.output();
    // Skips the 8 bytes of the sequence, leaving just what was printed.
    const std::string after = out.substr(out.rfind("\x1b[?1049l") + 8);
    // Covers the separators of the different date and time styles, so the test does not depend on
    // the country in force.
    EXPECT_EQ(after.find_first_of("/:.-"), std::string::npos) << after;
    EXPECT_NE(after.find("\r\n"), std::string::npos) << after;
  }
  // A filled-in time is still printed.
  Start({"--type", "time", "When"});
  ASSERT_TRUE(pty_.wait_for_text("When   :"));
  // The fourth digit fills the field and ends it, so no Enter follows.
  pty_.send("1230");
  EXPECT_EQ(pty_.wait_exit(), 0);
  EXPECT_NE(Printed().find("12:30\r\n"), std::string::npos) << Printed();
}

}  // namespace
}  // namespace zynex
