/*
 * Checks the screen size types and their descriptions, the attribute rules for monochrome display,
 * the row offset of a 24-line screen and the adapter queries. The size and description tests pass
 * values straight in and compare the answers. The attribute and status line tests change settings
 * that outlast a call, so their fixture resets them before and after. The adapter tests write into
 * the headless machine's display and then ask.
 */
#include "runtime/screen/image.h"

#include <gtest/gtest.h>

#include "tests/support/headless.h"

namespace zynex {
namespace {

TEST(ScreenTypes, FromSize) {
  const struct {
    int rows, cols, working, type;
  } cases[] = {
      {24, 80, 1, 1}, {25, 80, 2, 2}, {43, 80, 3, 3}, {50, 80, 4, 4}, {60, 80, 5, 5}, {66, 80, 6, 6},
      {24, 80, 2, 0},  // 1920 cells of a 25-line working screen: a sub-screen
      {25, 80, 1, 0}, {25, 80, 3, 0}, {10, 20, 2, 0}, {0, 80, 1, 0}, {24, 80, 0, 0}, {24, 80, 7, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenTypeFromSize(c.rows, c.cols, c.working), c.type) << c.rows << " " << c.working;
  EXPECT_EQ(ScreenTypeCells(1), 1920);
  EXPECT_EQ(ScreenTypeCells(6), 5280);
  EXPECT_EQ(ScreenTypeCells(0), 0);
  // Sub-screens (type 0) and 24-line screens (type 1) both answer 25; from type 2 on the answer is
  // the type's own row count.
  const int line_bytes[] = {25, 25, 25, 43, 50, 60, 66};
  for (int t = 0; t <= 6; ++t) EXPECT_EQ(LineByteForType(t), line_bytes[t]) << t;
}

TEST(ScreenTypes, Descriptions) {
  EXPECT_EQ(DescribeImage(1, 24, 80), "24 line Full Screen");
  EXPECT_EQ(DescribeImage(6, 66, 80, true), "66 line Full Screen with Menu");
  EXPECT_EQ(DescribeImage(0, 5, 10), "Sub-Screen (5 Rows by 10 Cols)");
  EXPECT_EQ(DescribeImage(0, 24, 80, true), "Sub-Screen (24 Rows by 80 Cols) with Menu");
}

class ImageStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetImageState(); }
  void TearDown() override { ResetImageState(); }
};

TEST_F(ImageStateTest, ReductionRules) {
  EXPECT_EQ(ReductionTable(), nullptr);
  EXPECT_EQ(ReduceAttribute(0x1E), 0x1E);
  SetForceMonochrome(true);
  ASSERT_NE(ReductionTable(), nullptr);
  // A background colour turns into 70h and the blink bit is carried over: 9Eh is 80h plus 1Eh and
  // gives F0h. On black, 07h and 0Fh stay, while 00h becomes 07h.
  const uint8_t mono[][2] = {{0x8F, 0x8F}, {0x1E, 0x70}, {0x07, 0x07}, {0x0F, 0x0F}, {0x9E, 0xF0}, {0x00, 0x07}};
  for (const auto& c : mono) EXPECT_EQ(ReduceAttribute(c[0]), c[1]) << int(c[0]);
  EXPECT_EQ(MapColor(0x1E), 0x1E);  // light bars only see the colour map table

  InstallColorMap(MonochromeColorMap());
  // An installed map takes over from that rule even while monochrome is forced: 1Eh now gives 0Fh,
  // and 00h stays 00h.
  const uint8_t table[][2] = {{0x11, 0x00}, {0x9E, 0x8F}, {0x1E, 0x0F}, {0x17, 0x07}, {0x70, 0x70}, {0x7F, 0x70},
                              {0x6F, 0x0F}, {0xF0, 0xF0}, {0x00, 0x00}, {0x88, 0x8F}};
  for (const auto& c : table) EXPECT_EQ(ReduceAttribute(c[0]), c[1]) << int(c[0]);
  EXPECT_EQ(MapColor(0x9E), 0x8F);
  RemoveColorMap();
  EXPECT_EQ(ReduceAttribute(0x1E), 0x70);  // back to the rule
  SetForceMonochrome(false);
  EXPECT_EQ(ReductionTable(), nullptr);
}

TEST_F(ImageStateTest, StatusLineSwitch) {
  EXPECT_TRUE(StatusLineOnTop());
  EXPECT_EQ(FullScreenRowOffset(kFull24), 1);
  EXPECT_EQ(FullScreenRowOffset(kFull25), 0);
  ClearStatusLineOnTop();
  EXPECT_EQ(FullScreenRowOffset(kFull24), 0);
  SetStatusLineOnTop();
  EXPECT_EQ(FullScreenRowOffset(kFull24), 1);
}

class AdapterTest : public test::HeadlessTest {};

TEST_F(AdapterTest, ColourAndLineQueries) {
  const struct {
    uint16_t adapter;
    uint8_t mode;
    bool color;
    int max;
  } cases[] = {
      {0x100, 7, false, 25}, {0x200, 7, false, 25}, {0x201, 7, false, 25}, {0x300, 3, true, 25},
      {0x400, 3, true, 43},  {0x401, 7, false, 43}, {0x401, 3, false, 43}, {0x500, 3, true, 50},
      {0x500, 7, false, 50}, {0x501, 3, false, 50}, {0x600, 3, true, 50},  {0x601, 3, false, 50},
  };
  // Mode 7 or an odd adapter number means no colour here: 401h answers false even in mode 3.
  for (const auto& c : cases) {
    machine().display.adapter = c.adapter;
    machine().display.mode = c.mode;
    machine().display.max_rows = 50;
    EXPECT_EQ(IsColorDisplay(), c.color) << std::hex << c.adapter;
    EXPECT_EQ(AdapterMaxLines(), c.max) << std::hex << c.adapter;
    EXPECT_EQ(AdapterClass(), c.adapter);
  }
  // The smaller limit wins: adapter 500h allows 50 lines, the display 43.
  machine().display.adapter = 0x500;
  machine().display.max_rows = 43;  // a terminal of 43 rows
  EXPECT_EQ(AdapterMaxLines(), 43);

  // 26 rows still count as 25; 27 is passed through.
  const int rows[][2] = {{25, 25}, {24, 25}, {26, 25}, {27, 27}, {43, 43}, {50, 50}};
  for (const auto& r : rows) {
    machine().display.rows = r[0];
    EXPECT_EQ(CurrentLines(), r[1]) << r[0];
  }
}

}  // namespace
}  // namespace zynex
