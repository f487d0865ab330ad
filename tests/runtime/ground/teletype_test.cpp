#include "runtime/ground/teletype.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless.h"

namespace zynex {
namespace {

class TeletypeTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) {
        machine().display.cell(c, r)[0] = 'x';
        machine().display.cell(c, r)[1] = 0x17;
      }
  }
  std::string row(int r) const {
    std::string s = row_text(r);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};

// Lines wrap at the last column and scroll within the window; rows outside
// it keep what they held.
TEST_F(TeletypeTest, WrapsAndScrollsInsideItsWindow) {
  Teletype t(machine(), 2, 4, 0x0E, Teletype::Controls::kLines);
  t.Clear();
  t.Write("one\ntwo\n" + std::string(80, 'w') + "tail");
  EXPECT_EQ(row(1), std::string(80, 'x'));
  EXPECT_EQ(row(2), "two");
  EXPECT_EQ(row(3), std::string(80, 'w'));
  EXPECT_EQ(row(4), "tail");
  EXPECT_EQ(row(5), std::string(80, 'x'));
  EXPECT_EQ(attr_at(79, 4), 0x0E);
  EXPECT_EQ(attr_at(0, 5), 0x17);
  EXPECT_EQ(t.col(), 4);
  EXPECT_EQ(t.row(), 4);
}

// The bell and backspace act only on the console; elsewhere they are shown.
TEST_F(TeletypeTest, BellAndBackspaceActOnlyOnTheConsole) {
  struct Case {
    Teletype::Controls controls;
    const char* shown;
    int beeps;
  } cases[] = {
      {Teletype::Controls::kConsole, "aZ", 1},
      {Teletype::Controls::kLines, "ab\a\bZ", 0},
  };
  for (const Case& c : cases) {
    const int before = console().beeps;
    Teletype t(machine(), 0, 24, 0x07, c.controls);
    t.Clear();
    t.Write("ab\a\bZ\rA");
    std::string expected = c.shown;
    expected[0] = 'A';
    EXPECT_EQ(row(0), expected);
    EXPECT_EQ(console().beeps - before, c.beeps);
  }
}

}  // namespace
}  // namespace zynex
