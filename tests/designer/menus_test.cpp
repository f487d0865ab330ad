// The F10 menus: item texts and widths, hot keys, mouse arming, the field
// dependent items, and the help screens.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/help.h"
#include "designer/core/menus.h"
#include "designer/core/video.h"
#include "platform/machine.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

namespace platform = zynex::platform;

class MenusTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Start();
  }
  void F10() { console().ext(68); }
  // Row (1-based) of the text on screen, 0 when absent.
  int RowOf(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (Row(r).find(text) != std::string::npos) return r;
    return 0;
  }
};

TEST_F(MenusTest, ItemsAreAsListedAndFitTheirMenus) {
  const PullDownMenus m = BuildMenus(designer);
  ASSERT_EQ(m.menus.size(), 9u);
  EXPECT_EQ(MenuItemCount(), 112);
  const int widths[] = {27, 25, 24, 23, 27, 26, 30, 23, 27};
  const int cols[] = {2, 9, 18, 30, 38, 46, 53, 60, 69};
  for (size_t i = 0; i < m.menus.size(); ++i) {
    EXPECT_EQ(m.menus[i].bar_col, cols[i]);
    for (const PullItem& it : m.menus[i].items) EXPECT_EQ(static_cast<int>(it.text.size()), widths[i]) << it.text;
  }
  for (const PullItem& it : m.submenus[0].items) EXPECT_EQ(it.text.size(), 29u) << it.text;
  EXPECT_EQ(m.menus[0].items[0].text, "Load SQZ File             L");
  EXPECT_EQ(m.menus[0].items[10].text, "EXIT Tessora              X");
  EXPECT_EQ(m.menus[1].items[0].text, "Help              ? or F1");
  EXPECT_EQ(m.menus[4].items[4].text, "Lines w/o Color  Shft-Alt-L");
  EXPECT_EQ(m.menus[6].items[11].text, "Cover Area w/Character   Alt-W");
  EXPECT_EQ(m.menus[7].items[0].text, "Mouse Mode Settings   \x10");
  EXPECT_EQ(m.menus[7].items[1].text, "Screen Top       Shft-\x18");
  EXPECT_EQ(m.menus[7].items[5].text, "UL Corner          Home");
  EXPECT_EQ(m.menus[7].items[9].text, "Next Item        Ctrl-\x1a");
  EXPECT_EQ(m.submenus[0].items[7].text, "Lines w/o Color    Shft-Alt-L");
  EXPECT_EQ(m.menus[5].items[0].help, "Place a new data field (GET or SAY) at the cursor");
}

TEST_F(MenusTest, HotKeys) {
  const PullDownMenus m = BuildMenus(designer);
  struct Case {
    uint8_t key;
    uint8_t code;
  };
  const Case cases[] = {
      {'L', kLoadSqz}, {'l', kLoadSqz}, {'n', kNonAsciiChart}, {128 + 66, kBrightBlinkOnOff},
      {'?', kHelp}, {128 + 59, kHelp}, {'P', kPaintArea}, {'B', kBox}, {128 + 38, kLineDraw},
      {19, kSaveFormat}, {11, kCreateDbf}, {128 + 116, kNextItem}, {128 + 113, kStatusScreen},
      {9, kTabRight}, {128 + 15, kTabLeft}, {'X', kExitNow},
  };
  for (const Case& c : cases) {
    const MenuItemDef* it = MenuItemByNumber(m.HotKeyOwner(c.key));
    ASSERT_NE(it, nullptr) << int(c.key);
    EXPECT_EQ(it->code, c.code) << int(c.key);
    EXPECT_FALSE(it->mouse_mode_item) << int(c.key);
  }
  EXPECT_EQ(m.HotKeyOwner(27), 0);  // Esc leaves the menu
}

TEST_F(MenusTest, LetterInTheOpenMenuRunsItsCommand) {
  F10();
  console().key('l');
  EXPECT_EQ(Next(), kLoadSqz);
  // Enter on the bar drops the File list; Enter again runs its first item.
  F10();
  console().key(13);
  console().key(13);
  EXPECT_EQ(Next(), kLoadSqz);
  // Esc leaves the list, then the menu: nothing is run.
  F10();
  console().key(13);
  console().key(27);
  console().key(27);
  console().key('u');
  EXPECT_EQ(Next(), kUndo);
}

TEST_F(MenusTest, ClickArmsTheMouseModeEnterRunsTheCommand) {
  // Lines is the fifth title (column 38); Box is its first item on row 3.
  F10();
  console().click(38, 0);
  console().click(40, 2);
  console().key('u');
  EXPECT_EQ(Next(), kUndo);  // the click only armed the mode
  EXPECT_EQ(designer.mouse.mode, kBox);
  EXPECT_FALSE(designer.mouse.one_shot);
  F10();
  console().click(38, 0);
  console().key(13);
  EXPECT_EQ(Next(), kBox);
  // Join Intersections by click: a one-shot mode.
  F10();
  console().click(38, 0);
  console().click(40, 7);
  console().key('u');
  EXPECT_EQ(Next(), kUndo);
  EXPECT_EQ(designer.mouse.mode, kJoin);
  EXPECT_TRUE(designer.mouse.one_shot);
}

TEST_F(MenusTest, MouseModeSettingsArmAndClear) {
  // Cursor menu, first item opens the submenu; its third entry arms Erase.
  F10();
  for (int i = 0; i < 7; ++i) console().ext(77);
  console().key(13);  // drop Cursor
  console().key(13);  // open Mouse Mode Settings
  console().ext(80);
  console().ext(80);
  console().key(13);  // Erase an Area
  console().key('u');
  EXPECT_EQ(Next(), kUndo);
  EXPECT_EQ(designer.mouse.mode, kEraseArea);
  F10();
  for (int i = 0; i < 7; ++i) console().ext(77);
  console().key(13);
  console().key(13);
  console().key(13);  // Clear Mouse Mode
  console().key('u');
  EXPECT_EQ(Next(), kUndo);
  EXPECT_EQ(designer.mouse.mode, kNoCommand);
}

TEST_F(MenusTest, WithoutAMouseTheCursorMenuStartsWithScreenTop) {
  designer.mouse.enabled = false;
  const PullDownMenus m = BuildMenus(designer);
  EXPECT_EQ(m.menus[7].items[0].text.substr(0, 10), "Screen Top");
}

TEST_F(MenusTest, FieldDependentItems) {
  PullDownMenus m = BuildMenus(designer);
  EXPECT_FALSE(m.menus[5].items[1].enabled);  // Delete Data Field
  // With Delete Data Field disabled, Del belongs to Delete Char.
  EXPECT_EQ(MenuItemByNumber(m.HotKeyOwner(128 + 83))->code, kDelete);
  EXPECT_EQ(m.menus[5].items[0].text, "New Data Field           G");
  zynex::FieldRecord f;
  f.col = static_cast<int16_t>(designer.screen.cursor_col);
  f.row = static_cast<int16_t>(designer.screen.cursor_row);
  designer.screen.fields.push_back(f);
  design::Put(f.col, f.row, kFieldSymbol, 0x07);
  m = BuildMenus(designer);
  EXPECT_TRUE(m.menus[5].items[1].enabled);
  EXPECT_EQ(m.menus[5].items[0].text, "Edit Data Field          G");
}

TEST_F(MenusTest, RightButtonOpensTheMenu) {
  console().mouse(10, 10, 2);  // right button down
  console().mouse(10, 10, 0);
  console().key('l');
  EXPECT_EQ(Next(), kLoadSqz);
}

TEST_F(MenusTest, HelpPagesCycleAndEscCloses) {
  const std::string before = Row(10);
  console().ext(59);  // F1: page 1
  console().ext(59);  // F1 again: page 2
  console().key('a'); // 3
  console().key('a'); // 4
  console().key('a'); // 5
  console().key('a'); // 1 again
  console().key(27);
  console().key('u');
  EXPECT_EQ(Next(), kUndo);
  EXPECT_EQ(Row(10), before);
  EXPECT_FALSE(designer.loop.help_on_display);
}

TEST_F(MenusTest, HelpPagesListEveryCommandKey) {
  std::string all;
  for (int p = 1; p <= kHelpPages; ++p)
    for (const std::string& r : HelpPageRows(p)) all += r + "\n";
  for (int code = 0; code < kCommandCodes; ++code) {
    const CommandInfo& info = Info(code);
    if (info.group == Group::None) continue;
    EXPECT_NE(all.find(info.name), std::string::npos) << info.name;
  }
}

TEST_F(MenusTest, HelpTextKeepsABlankColumnInsideTheFrame) {
  for (int p = 1; p <= kHelpPages; ++p) {
    const std::vector<std::string> rows = HelpPageRows(p);
    for (size_t r = 1; r + 1 < rows.size(); ++r) {
      EXPECT_EQ(rows[r][1], ' ') << "page " << p << ": " << rows[r];
      EXPECT_EQ(rows[r][kScreenWidth - 2], ' ') << "page " << p << ": " << rows[r];
    }
  }
}

}  // namespace
}  // namespace tessora
