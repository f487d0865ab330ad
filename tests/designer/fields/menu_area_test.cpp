// The menu area commands: defining, redefining and switching off the area
// with the question box kept clear of it, the first light-bar proposal,
// Quiz, Show, Test Menu's report for each way out and its seed, and the
// empty-menu check the save commands call.
#include <gtest/gtest.h>

#include <string>

#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "designer/fields/menu_area.h"
#include "designer/fields/register.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/window.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class MenuAreaTest : public test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterMenuAreaCommands(designer);
    // The Color Chart stands in as a routine that notes the attribute it is
    // given and picks 4Fh.
    designer.commands.Register(kColorChart, [this](Designer& d) {
      chart_saw = d.screen.attr;
      if (d.screen.status_visible()) chart_status = Row(d.screen.status_row);
      d.screen.attr = 0x4F;
    });
  }

  // A three-choice menu with its area defined straight in the state.
  void ThreeChoices() {
    design::Write(20, 6, " Alpha ", 0x1F);
    design::Write(20, 7, " Beta  ", 0x1F);
    design::Write(20, 8, " Gamma ", 0x1F);
    designer.screen.menu_defined = true;
    designer.screen.menu = {20, 6, 26, 8};
    designer.screen.bar_attr = 0x70;
  }

  // Marks (10,5)-(15,7) for Define Menu Area and answers the question.
  bool DefineWith(const char* answer) {
    At(10, 5);
    Repeat("right", 5);
    Repeat("down", 2);
    Key("enter");
    if (answer) Key(answer);
    return Run(kDefineMenu);
  }

  // Runs `f`; false when the script ran out in the middle. What the
  // interrupted command left on the window stack is put back.
  template <typename F>
  bool Completes(F f) {
    const size_t depth = zynex::WindowDepth();
    try {
      f();
    } catch (const zynex::platform::ScriptExhausted&) {
      shown.clear();
      for (int r = 1; r <= 25; ++r) shown.push_back(Row(r));
      while (zynex::WindowDepth() > depth) zynex::PopWindow();
      return false;
    }
    return true;
  }

  // Screen row holding `text`, 0 for none.
  int RowOf(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (Row(r).find(text) != std::string::npos) return r;
    return 0;
  }
  // The same on the view shown when the script ran out in Completes.
  int ShownRowOf(const std::string& text) const {
    for (int r = 1; r <= static_cast<int>(shown.size()); ++r)
      if (Shown(r).find(text) != std::string::npos) return r;
    return 0;
  }
  std::string Shown(int row) const { return row >= 1 && row <= static_cast<int>(shown.size()) ? shown[row - 1] : ""; }

  int chart_saw = -1;
  std::vector<std::string> shown;  // the view's rows when the script ran out
  std::string chart_status;  // the status row while the chart ran
};

TEST_F(MenuAreaTest, DefineAsksAwayFromTheArea) {
  EXPECT_FALSE(DefineWith(nullptr));  // the question is open
  EXPECT_EQ(RowOf("Menu Area OK?"), 20);  // the box's top frame on row 19
  EXPECT_EQ(At8(10, 5), Reversed(0x07));  // the area in reverse video meanwhile
  EXPECT_EQ(At8(15, 7), Reversed(0x07));
  EXPECT_EQ(At8(16, 7), 0x07);
}

TEST_F(MenuAreaTest, YesStoresTheAreaAndChoosesTheBar) {
  design::PutAttr(15, 7, 0x1E);  // the free corner, under the cursor when the bar is proposed
  const std::string before = Design();
  ASSERT_TRUE(DefineWith("Y"));
  const ScreenState& s = designer.screen;
  EXPECT_TRUE(s.menu_defined);
  EXPECT_EQ(s.menu, (zynex::ImageRect{10, 5, 15, 7}));
  EXPECT_EQ(chart_saw, 0x61);  // 1Eh with bits 0-2 and 4-6 exchanged
  EXPECT_EQ(chart_status.substr(0, 46), " Select attribute for light bars... Attribute ");
  EXPECT_EQ(s.bar_attr, 0x4F);
  EXPECT_EQ(s.attr, 0x07);     // the current attribute is back
  EXPECT_TRUE(HasSnapshot(designer));
  EXPECT_TRUE(designer.loop.main_modified);
  EXPECT_EQ(At8(10, 5), 0x07);  // reverse video and the quiz's bar are gone
  EXPECT_EQ(At8(15, 7), 0x1E);
  EXPECT_EQ(Text(73, 1, 4), "Menu");
  EXPECT_FALSE(designer.undo.screen.menu_defined);  // the snapshot is from before
  EXPECT_TRUE(Design() == before);
}

TEST_F(MenuAreaTest, SameCornersOrNoSwitchTheMenuOff) {
  // With no menu, both corners on one cell change nothing.
  At(30, 10);
  Key("enter");
  ASSERT_TRUE(Run(kDefineMenu));
  EXPECT_FALSE(HasSnapshot(designer));
  EXPECT_FALSE(designer.screen.menu_defined);

  ThreeChoices();
  At(30, 10);
  Key("enter");
  ASSERT_TRUE(Run(kDefineMenu));
  EXPECT_FALSE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.menu, (zynex::ImageRect{0, 0, 0, 0}));
  EXPECT_EQ(designer.screen.bar_attr, 0);
  ASSERT_TRUE(HasSnapshot(designer));
  EXPECT_TRUE(designer.undo.screen.menu_defined);

  // No to the question removes the menu defined before; Undo brings it back.
  ThreeChoices();
  designer.undo.present = false;
  ASSERT_TRUE(DefineWith("N"));
  EXPECT_FALSE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.bar_attr, 0);
  ASSERT_TRUE(Run(kUndo));
  EXPECT_TRUE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.menu, (zynex::ImageRect{20, 6, 26, 8}));

  // Esc while marking leaves everything as it was.
  Key("esc");
  ASSERT_TRUE(Run(kDefineMenu));
  EXPECT_TRUE(designer.screen.menu_defined);
}

TEST_F(MenuAreaTest, MessagePlacementAwayFromTheArea) {
  struct Case {
    zynex::ImageRect area;
    int last_row, room, top;
  };
  const Case cases[] = {
      {{1, 7, 80, 25}, 25, 6, 1},     // starts below the room: at the top
      {{1, 6, 80, 19}, 25, 6, 19},    // ends above the last rows: at row 19
      {{1, 6, 80, 20}, 25, 6, zynex::kDialogCentre},
      {{1, 9, 80, 9}, 25, 8, 1},
      {{1, 8, 80, 17}, 25, 8, 19},
      {{1, 8, 80, 18}, 25, 8, zynex::kDialogCentre},
      {{1, 2, 80, 40}, 50, 6, 19},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageTopAwayFrom(c.area, c.last_row, c.room), c.top) << c.area.top << "-" << c.area.bottom;
}

TEST_F(MenuAreaTest, TestMenuReportsEachWayOut) {
  struct Case {
    std::vector<const char*> keys;
    std::string choice, ch, seed, key, text;
  };
  const Case cases[] = {
      {{"down", "enter"}, "2", "B", "2", "<Enter Key>", "BETA"},
      {{"esc"}, "0", " ", "2", "<ESCape Key>", ""},  // the seed stays
      {{"g"}, "3", "G", "3", "<G>", "GAMMA"},
      {{"left"}, "3", "G", "3", "<Left Arrow>", "GAMMA"},  // starts on the seed
      {{"up", "right"}, "2", "B", "2", "<Right Arrow>", "BETA"},
  };
  ThreeChoices();
  const std::string before = Design();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (const char* k : c.keys) Key(k);
    int r = 0;
    EXPECT_FALSE(Completes([&] {
      designer.commands.Run(designer, kTestMenu);  // the report waits for a key
    }));
    r = ShownRowOf("The Menu variables returned with these values:");
    EXPECT_EQ(r, 19);  // kept below the area, the box moved up to end on the last row
    EXPECT_NE(Shown(r + 1).find("Menu Choice: " + c.choice), std::string::npos);
    EXPECT_NE(Shown(r + 2).find("Menu Char  : " + c.ch), std::string::npos);
    EXPECT_NE(Shown(r + 3).find("Menu Seed  : " + c.seed), std::string::npos);
    EXPECT_NE(Shown(r + 4).find("Menu Key   : " + c.key), std::string::npos);
    EXPECT_NE(Shown(r + 5).find("Menu String: " + c.text), std::string::npos);
    SetDesign(before);
  }
  // Run to its end, the screen is as it was.
  Keys({"enter", "enter"});
  ASSERT_TRUE(Run(kTestMenu));
  EXPECT_TRUE(Design() == before);
}

TEST_F(MenuAreaTest, AnAreaOfBoxCharactersAndSpacesHasNothingInIt) {
  Frame(20, 6, 30, 9, 1);
  designer.screen.menu_defined = true;
  designer.screen.menu = {20, 6, 30, 9};
  designer.screen.bar_attr = 0x70;
  EXPECT_FALSE(MenuAreaHasText(designer));
  const std::string before = Design();
  EXPECT_FALSE(Completes([&] { designer.commands.Run(designer, kTestMenu); }));
  EXPECT_GT(ShownRowOf("The Menu Area has nothing in it!"), 0);
  SetDesign(before);

  // Saving asks; No refuses with the advice, Yes saves.
  ASSERT_TRUE(designer.hooks.empty_menu_check);
  const zynex::ImageRect whole{1, 1, 80, 25};
  Key("n");
  EXPECT_FALSE(Completes([&] { designer.hooks.empty_menu_check(designer, whole); }));
  EXPECT_GT(ShownRowOf("You can \"Turn Off\" the menu by selecting a menu area"), 0);
  SetDesign(before);
  Keys({"n", "enter"});
  EXPECT_FALSE(designer.hooks.empty_menu_check(designer, whole));
  Key("y");
  EXPECT_TRUE(designer.hooks.empty_menu_check(designer, whole));
  // A menu outside the saved rectangle, a menu with text and no menu: no question.
  EXPECT_TRUE(designer.hooks.empty_menu_check(designer, {1, 1, 25, 25}));
  design::Put(25, 7, 'x', 0x07);
  EXPECT_TRUE(designer.hooks.empty_menu_check(designer, whole));
  SwitchMenuOff(designer.screen);
  EXPECT_TRUE(designer.hooks.empty_menu_check(designer, whole));
}

TEST_F(MenuAreaTest, QuizAndShowLeaveTheScreenAsItWas) {
  ThreeChoices();
  const std::string before = Design();
  const uint64_t start = console().now_ms();
  ASSERT_TRUE(Run(kQuizBar));
  EXPECT_GE(console().now_ms() - start, 300u);  // 100 ms on each of the three rows
  EXPECT_TRUE(Design() == before);

  EXPECT_FALSE(Completes([&] { designer.commands.Run(designer, kShowMenuArea); }));  // waiting for a key
  EXPECT_EQ(At8(20, 6), Reversed(0x1F));
  EXPECT_EQ(At8(26, 8), Reversed(0x1F));
  EXPECT_EQ(At8(27, 8), 0x07);
  SetDesign(before);
  Key("x");
  ASSERT_TRUE(Run(kShowMenuArea));
  EXPECT_TRUE(Design() == before);

  // Without a menu none of them does anything.
  SwitchMenuOff(designer.screen);
  ASSERT_TRUE(Run(kQuizBar));
  ASSERT_TRUE(Run(kShowMenuArea));
  ASSERT_TRUE(Run(kTestMenu));
  ASSERT_TRUE(Run(kNewBarColor));
  EXPECT_EQ(chart_saw, -1);
}

}  // namespace
}  // namespace tessora
