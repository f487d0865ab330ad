// The colour commands: the toggle steps and menus of F3 to F5 with the
// black-on-black rules, F6 to F8, Current Color, the border row of the
// 24-line screen, Mono Emulation and the Color Chart.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/tools/colors.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

namespace platform = zynex::platform;

class ColorsTest : public test::ToolsTest {
 protected:
  void Toggle() { designer.settings.set_byte(kOffFKeyMenu, 0); }
  // Runs a command through the loop's own path (so Shift reaches it).
  void Press(uint8_t scan, bool shift = false) {
    console().ext(shift ? static_cast<uint8_t>(scan + 0x19) : scan, shift ? platform::kShiftLeft : 0);
    RunCommand(designer, Next());
  }
  uint8_t Attr() const { return designer.screen.attr; }
};

TEST_F(ColorsTest, ToggleStepsNeverReachBlackOnBlack) {
  Toggle();
  designer.screen.attr = 0x0E;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    Press(61);
    seen.push_back(Attr() & 15);
  }
  EXPECT_EQ(seen, (std::vector<int>{15, 1, 2, 3}));
  designer.screen.attr = 0x01;
  Press(61, true);  // Shift-F3 steps down from 1 to 15, not 0
  EXPECT_EQ(Attr(), 0x0F);
  // Background with a black foreground: 6, 7, then 1.
  designer.screen.attr = 0x50;
  Press(62);
  Press(62);
  EXPECT_EQ(Attr(), 0x70);
  Press(62);
  EXPECT_EQ(Attr(), 0x10);
  Press(62, true);
  EXPECT_EQ(Attr(), 0x70);
  // The blink bit stays with the attribute.
  designer.screen.attr = 0x9E;
  Press(62);
  EXPECT_EQ(Attr(), 0x9E + 0x10);
}

TEST_F(ColorsTest, StepTables) {
  EXPECT_EQ(StepForeground(15, 0, false), 1);
  EXPECT_EQ(StepForeground(15, 1, false), 0);
  EXPECT_EQ(StepForeground(1, 0, true), 15);
  EXPECT_EQ(StepForeground(0, 3, true), 15);
  EXPECT_EQ(StepBackground(7, 0, false), 1);
  EXPECT_EQ(StepBackground(7, 4, false), 0);
  EXPECT_EQ(StepBackground(1, 0, true), 7);
  EXPECT_EQ(BorderRowAttr(0), 0x07);
  EXPECT_EQ(BorderRowAttr(1), 0x17);
  EXPECT_EQ(BorderRowAttr(7), 0x70);
}

TEST_F(ColorsTest, MenuRefusesBlackOnBlackAndAsksAgain) {
  designer.screen.attr = 0x07;
  for (int i = 0; i < 7; ++i) console().ext(72);  // up from Light Gray to Black
  console().key(13, 0x1C);  // chosen: refused
  EXPECT_FALSE(Run(kForeground));
  EXPECT_TRUE(ScreenHas("You cannot set the attribute to Black on Black"));
  EXPECT_TRUE(ScreenHas("Please choose a different Foreground color"));
  EXPECT_EQ(Attr(), 0x07);
}

TEST_F(ColorsTest, MenuChoosesAfterARefusal) {
  designer.screen.attr = 0x07;
  for (int i = 0; i < 7; ++i) console().ext(72);
  console().key(13, 0x1C);
  console().key(13, 0x1C);  // the notice
  for (int i = 0; i < 6; ++i) console().ext(72);  // the menu again, from Light Gray: Blue
  console().key(13, 0x1C);
  ASSERT_TRUE(Run(kForeground));
  EXPECT_EQ(Attr(), 0x01);
  // Background menu: Esc keeps the colour.
  console().key(27, 1);
  ASSERT_TRUE(Run(kBackground));
  EXPECT_EQ(Attr(), 0x01);
}

TEST_F(ColorsTest, BrightBlinkAndCurrentColor) {
  designer.screen.attr = 0x1E;
  ASSERT_TRUE(Run(kBrightDim));
  EXPECT_EQ(Attr(), 0x16);
  ASSERT_TRUE(Run(kBrightBlinkOnOff));
  EXPECT_EQ(Attr(), 0x96);
  // Dark grey on black does not dim to black on black.
  designer.screen.attr = 0x08;
  ASSERT_TRUE(Run(kBrightDim));
  EXPECT_EQ(Attr(), 0x08);
  EXPECT_EQ(console().beeps, 1);
  designer.screen.attr = 0x96;
  ASSERT_TRUE(Run(kBrightBlinkMode));
  EXPECT_TRUE(designer.current.bright_backgrounds);
  EXPECT_FALSE(machine().display.blink);
  design::Put(5, 5, 'x', 0xCB);
  At(5, 5);
  ASSERT_TRUE(Run(kCurrentColor));
  EXPECT_EQ(Attr(), 0xCB);
  // The status line's sample shows it.
  EXPECT_EQ(At8(28, 1), 0xCB);
}

TEST_F(ColorsTest, BorderGoesToTheDisplayAndTheReservedRow) {
  Toggle();
  designer.screen.size_state = 1;
  Press(63);
  EXPECT_EQ(designer.current.border, 1);
  EXPECT_EQ(machine().display.border, 1);
  EXPECT_EQ(designer.screen.Char(1, 1), ' ');
  EXPECT_EQ(designer.screen.Attr(1, 1), 0x17);
  Press(63, true);
  Press(63, true);
  EXPECT_EQ(machine().display.border, 15);
}

TEST_F(ColorsTest, MonoEmulationShowsMonoAndPutsTheScreenBack) {
  design::Put(3, 4, 'a', 0x70);
  design::Put(4, 4, 'b', 0x9C);
  const std::string before = Design();
  console().key('x');
  ASSERT_TRUE(Run(kMonoEmulation));
  EXPECT_EQ(Design(), before);
  // While it waits: 70h gets the mono colours swapped, others keep bits 3, 7.
  EXPECT_FALSE(Run(kMonoEmulation));
  EXPECT_EQ(At8(3, 4), 0x20);
  EXPECT_EQ(At8(4, 4), 0x8A);
  EXPECT_EQ(At8(1, 10), 0x02);
}

TEST_F(ColorsTest, ChartPreviewsEveryMoveAndNamesIt) {
  designer.screen.attr = 0x1E;
  At(30, 12);
  Keys({"right", "down"});
  EXPECT_FALSE(Run(kColorChart));
  EXPECT_EQ(Attr(), 0x2F);
  EXPECT_TRUE(ScreenHas("\xCD White on Green \xCD"));
  // The selected swatch is marked with bit 7.
  EXPECT_EQ(At8(17 + 3 * 15, 8 + 2), 0xAF);
}

TEST_F(ColorsTest, ChartClosesOnAnotherCommandAndPutsTheScreenBack) {
  designer.screen.attr = 0x1E;
  const std::string before = Design();
  At(30, 12);
  Keys({"left", "b"});
  ASSERT_TRUE(Run(kColorChart));
  EXPECT_EQ(Attr(), 0x1D);
  EXPECT_EQ(Design(), before);
  EXPECT_EQ(Cursor(), (Point{30, 12}));
}

TEST_F(ColorsTest, ChartDoubleClickSelectsAndCloses) {
  designer.screen.attr = 0x07;
  // Swatch 4 on 3: columns 29..31 of row 11 (0-based 28, 10).
  console().click(29, 10);
  console().click(29, 10);
  ASSERT_TRUE(Run(kColorChart));
  EXPECT_EQ(Attr(), 0x34);
}

}  // namespace
}  // namespace tessora
