// The command rows: every row reachable by its keys, its menu item and its
// Mouse Mode Settings entry; a row added here shows in the key reader, the
// menus, their hot keys, the mouse-mode lists and the help pages.
#include <gtest/gtest.h>

#include <string>

#include "designer/core/commands.h"
#include "designer/core/help.h"
#include "designer/core/keyreader.h"
#include "designer/core/menus.h"
#include "runtime/ground/strutil.h"
#include "platform/machine.h"
#include "tests/keys/key_table.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

constexpr uint8_t kShiftKey = zynex::platform::kShiftLeft;
constexpr uint8_t kRight = 77, kDown = 80;

// The information screens open inside the key reader and give no code.
bool ShownByTheReader(int code) { return code == kHelp || code == kStatusScreen || code == kMiscInfo; }

class CommandRowsTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Start();
  }
  void Press(const CommandKey& k) {
    const uint8_t shift = k.shifted ? kShiftKey : 0;
    if (k.ch) console().key(k.ch, 0, shift);
    else console().ext(k.scan, shift);
  }
  // F10, the menu's title, its list, and Down to the item (its place among
  // the items that can be chosen).
  bool OpenAt(Menu menu, const std::string& text) {
    const PullDownMenus m = BuildMenus(designer);
    int steps = 0;
    for (const PullItem& it : m.menus[static_cast<size_t>(menu)].items) {
      if (it.text.rfind(text, 0) == 0) {
        if (!it.enabled) return false;
        console().ext(68);
        for (int i = 0; i < menu; ++i) console().ext(kRight);
        console().key(13);
        for (int i = 0; i < steps; ++i) console().ext(kDown);
        return true;
      }
      if (it.number != 0 && it.enabled) ++steps;
    }
    ADD_FAILURE() << text << " is not in menu " << int(menu);
    return false;
  }
};

TEST_F(CommandRowsTest, EveryRowIsReachedByEachOfItsKeys) {
  int keys = 0;
  for (const CommandRow& r : CommandRows()) {
    if (ShownByTheReader(r.code)) continue;
    for (const CommandKey& k : r.keys) {
      Press(k);
      EXPECT_EQ(Next(), r.code) << r.name << " by ch " << int(k.ch) << " scan " << int(k.scan);
      ++keys;
    }
  }
  EXPECT_GT(keys, 90);
}

TEST_F(CommandRowsTest, EveryMenuRowIsReachedByItsItem) {
  int items = 0;
  for (const CommandRow& r : CommandRows()) {
    if (r.menu.menu == kNoMenu || ShownByTheReader(r.code)) continue;
    if (!OpenAt(r.menu.menu, r.menu_name ? r.menu_name : r.name)) continue;  // off a field: disabled
    console().key(13);
    EXPECT_EQ(Next(), r.menu_runs >= 0 ? r.menu_runs : r.code) << r.name;
    ++items;
  }
  EXPECT_GT(items, 80);
}

TEST_F(CommandRowsTest, EveryMouseModeRowArmsItsMode) {
  for (const CommandRow& r : CommandRows()) {
    if (r.mouse_slot < 0) continue;
    EXPECT_TRUE(IsMouseModeCommand(static_cast<uint8_t>(r.code))) << r.name;
    ASSERT_TRUE(OpenAt(kCursorMenu, "Mouse Mode Settings"));
    console().key(13);  // open the submenu
    for (int i = 0; i < r.mouse_slot; ++i) console().ext(kDown);
    console().key(13);
    console().key('u');
    EXPECT_EQ(Next(), kUndo) << r.name;
    EXPECT_EQ(designer.mouse.mode, r.code == kEscape ? kNoCommand : r.code) << r.name;
  }
}

// docs/keys.md (made from the key table) has a row for every key of every
// command, so it says for each terminal whether the command's key gets through.
TEST_F(CommandRowsTest, EveryKeyOfEveryRowIsInTheTerminalKeyTable) {
  auto listed = [](const CommandKey& k) {
    for (const zynex::keys::Key& key : zynex::keys::Keys()) {
      const zynex::keys::Bios b = zynex::keys::BiosOf(key);
      const bool shift = b.mods & zynex::keys::kShift;
      if (k.ch ? (zynex::AsciiUpper(static_cast<char>(b.ch)) == static_cast<char>(k.ch) && b.ch != 0 &&
                  (!k.shifted || shift))
               : (b.ch == 0 && b.scan == k.scan && (!k.shifted || shift)))
        return true;
    }
    return false;
  };
  for (const CommandRow& r : CommandRows())
    for (const CommandKey& k : r.keys) EXPECT_TRUE(listed(k)) << r.name << " ch " << int(k.ch) << " scan " << int(k.scan);
}

TEST_F(CommandRowsTest, ARowAddedAppearsInKeysMenusMouseModesAndHelp) {
  constexpr int kEcho = 120;
  CommandRow echo;
  echo.code = kEcho;
  echo.key = "Ctrl-E";
  echo.name = "Echo Area";
  echo.group = Group::Text;
  echo.keys = {Ctrl('E')};
  echo.menu = {kTextMenu, 12};
  echo.help = "Echo an area (a test's command)";
  echo.arming = Arming::kMouseMode;
  echo.mouse_slot = 15;
  echo.mouse_name = "Echo an Area";
  echo.mouse_help = "Set Mouse Mode to \"Echo\"";
  AddCommandRow(echo);
  RecordCode(kEcho);
  console().key(5);  // Ctrl-E
  const uint8_t code = Next();
  EXPECT_EQ(code, kEcho);
  designer.commands.Run(designer, code);
  EXPECT_EQ(ran, std::vector<int>{kEcho});

  const PullDownMenus m = BuildMenus(designer);
  const PullItem& item = m.menus[kTextMenu].items.back();
  EXPECT_EQ(item.text, "Echo Area" + std::string(15, ' ') + "Ctrl-E");  // the Text menu's width, 30
  EXPECT_EQ(item.help, "Echo an area (a test's command)");
  EXPECT_EQ(MenuItemByNumber(m.HotKeyOwner(5))->code, kEcho);
  EXPECT_EQ(m.submenus[0].items.back().text, "Echo an Area" + std::string(11, ' ') + "Ctrl-E");
  EXPECT_TRUE(IsMouseModeCommand(kEcho));
  std::string page;
  for (const std::string& row : HelpPageRows(3)) page += row + "\n";
  EXPECT_NE(page.find("Ctrl-E      Echo Area"), std::string::npos) << page;

  RemoveCommandRow(kEcho);
  console().key(5);
  console().key('u');
  EXPECT_EQ(Next(), kUndo);
  EXPECT_EQ(BuildMenus(designer).menus[kTextMenu].items.back().text.rfind("Cover Area", 0), 0u);
}

}  // namespace
}  // namespace tessora
