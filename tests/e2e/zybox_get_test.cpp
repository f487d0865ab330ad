// The real `zybox get` under a pseudo-terminal: keys in, the field on the
// screen, the value printed and the exit status out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pty_screen.h"

namespace zynex {
namespace {

using test::PtyScreen;

const std::string kZybox = std::string(ZYNEX_BINARY_DIR) + "/tools/zybox/zybox";

class ZyboxGetTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {kZybox, "get"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(pty_.spawn(argv, env));
  }
  // What the program printed after it left the alternate screen.
  std::string Printed() const {
    const std::string& out = pty_.output();
    const size_t at = out.rfind("\x1b[?1049l");
    return at == std::string::npos ? out : out.substr(at + 8);
  }
  PtyScreen pty_;
};

TEST_F(ZyboxGetTest, ByteFieldRefusesOutOfRangeAndPrintsTheValue) {
  Start({"--type", "byte", "--value", "7", "Count:"});
  ASSERT_TRUE(pty_.wait_for_text("Count: 7"));
  pty_.send("256");
  ASSERT_TRUE(pty_.wait_for_text("Range = 0 to 255   Press any key..."));
  pty_.send("x");
  ASSERT_TRUE(pty_.wait_until([&] { return pty_.row_text(0).find("Range") == std::string::npos; }));
  pty_.send("\x19");  // Ctrl-Y clears the field
  pty_.send("42");
  pty_.key("Enter");
  EXPECT_EQ(pty_.wait_exit(), 0);
  EXPECT_NE(Printed().find("42\r\n"), std::string::npos);
  EXPECT_FALSE(pty_.alt_screen());
}

TEST_F(ZyboxGetTest, EscCancelsWithoutPrinting) {
  Start({"--value", "hello", "Name"});
  ASSERT_TRUE(pty_.wait_for_text("Name hello"));
  pty_.send("XY");
  pty_.key("Esc");
  EXPECT_EQ(pty_.wait_exit(), 2);
  EXPECT_EQ(Printed().find("hello"), std::string::npos);
  EXPECT_EQ(Printed().find("XYllo"), std::string::npos);
}

TEST_F(ZyboxGetTest, DateInTheCountrysStyle) {
  Start({"--type", "date", "Due"}, {"COUNTRY=049"});
  ASSERT_TRUE(pty_.wait_for_text("Due   .  .")) << pty_.screen_text();
  pty_.send("300291");  // 30.02.91 does not exist
  ASSERT_TRUE(pty_.wait_for_text("Due 30.02.91"));
  pty_.send("31129");
  pty_.send("1");  // the last digit leaves the field
  EXPECT_EQ(pty_.wait_exit(), 0);
  EXPECT_NE(Printed().find("31.12.91"), std::string::npos);
}

TEST_F(ZyboxGetTest, RealWithDecimalsAndPageKeys) {
  Start({"--type", "real", "--width", "8", "--decimals", "2", "--value", "3.5", "Price"});
  ASSERT_TRUE(pty_.wait_for_text("Price     3.50"));
  pty_.key("PgDn");
  EXPECT_EQ(pty_.wait_exit(), 255);
  EXPECT_NE(Printed().find("3.50"), std::string::npos);
}

TEST_F(ZyboxGetTest, BadArgumentsAreReported) {
  Start({"--type", "memo", "X"});
  EXPECT_EQ(pty_.wait_exit(), 2);
  EXPECT_NE(pty_.output().find("unknown type 'memo'"), std::string::npos);

  PtyScreen other;
  ASSERT_TRUE(other.spawn({kZybox, "get", "--type", "byte", "--range", "1", "x", "N"}));
  EXPECT_EQ(other.wait_exit(), 2);
  EXPECT_NE(other.output().find("Range bound does not fit the field type [Range]"), std::string::npos) << other.output();
}

}  // namespace
}  // namespace zynex
