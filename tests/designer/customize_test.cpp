// Customize Tessora: the form's settings, the colour refusals, Abandon and
// Save with the values applied at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "designer/core/commands.h"
#include "designer/core/customize.h"
#include "designer/core/settings.h"
#include "runtime/interact/dialog.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

class CustomizeTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    // Saved settings go to a scratch settings file.
    setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    Start();
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    DesignerTest::TearDown();
  }
  zynex::test::TempDir dir;
};

TEST_F(CustomizeTest, TwentySixSettingsWithTheirHelp) {
  ASSERT_EQ(CustomFields().size(), 26u);
  EXPECT_STREQ(CustomFields()[0].help,
               "REVERSE highlights areas, OUTLINE outlines areas, ANCHOR shows the start point");
  EXPECT_EQ(CustomFields()[0].show(BuiltInArea()), "Reverse");
  EXPECT_EQ(CustomFields()[23].show(BuiltInArea()), "LISTGETS.TQT");
}

TEST_F(CustomizeTest, BlackOnBlackIsRefused) {
  AreaBytes a = BuiltInArea();
  EXPECT_EQ(ColorRefusal(a), "");
  a[kOffInitialFg] = 0;
  EXPECT_EQ(ColorRefusal(a),
            "You cannot set the attribute to Black on Black;Please choose different \"Initial\" colors");
  a[kOffInitialFg] = 7;
  a[kOffStatusFg] = 0;
  EXPECT_NE(ColorRefusal(a).find("\"Status Line\" colors"), std::string::npos);
}

TEST_F(CustomizeTest, AbandonChangesNothing) {
  const AreaBytes before = designer.settings.bytes();
  console().key(13);        // Area Definition Method: menu
  console().key('o');       // Outline
  console().key(27);        // leave the form
  console().key('a');       // Abandon
  Customize(designer);
  EXPECT_EQ(designer.settings.bytes(), before);
}

TEST_F(CustomizeTest, EachListOpensOnTheCurrentValue) {
  // Whatever the last menu was set to open on, Down from the current value
  // gives the next one: Reverse, Down is Outline; Top, Down is Bottom.
  zynex::SetMenuInitialChoice(3);
  console().key(13);        // Area Definition Method (Reverse)
  console().ext(80);
  console().key(13);
  for (int i = 0; i < 22; ++i) console().ext(80);  // Status Line Location (Top)
  console().key(13);
  console().ext(80);
  console().key(13);
  console().ext(72);        // Status Line Foreground (Lt Gray): Down is Dk Gray
  console().key(13);
  console().ext(80);
  console().key(13);
  console().key(27);
  console().key('s');
  console().key(' ');       // the note where the settings went
  Customize(designer);
  EXPECT_EQ(designer.settings.area_method(), 0);
  EXPECT_GT(designer.settings.status_row(), 1);
  EXPECT_EQ(designer.settings.byte(kOffStatusFg), 8);
}

TEST_F(CustomizeTest, AClickChoosesASettingAndADoubleClickOpensItsList) {
  const auto choose_no = [&] {  // the second line of "[Y]es;[N]o"
    console().ext(80);
    console().key(13);
  };
  // The second column's values are in columns 66..79: Template File on
  // row 13, Use Mouse on row 14, Use Real Data on row 15.
  console().click(70, 13);  // one click: Enter now changes Use Mouse
  console().key(13);
  choose_no();
  console().delay_ms(1000);
  console().click(70, 14);  // a double click on Use Real Data opens its list
  console().click(70, 14);
  choose_no();
  console().delay_ms(1000);
  console().click(70, 12);  // the template name is typed: a double click opens nothing
  console().click(70, 12);
  console().key(27);
  console().key('s');
  console().key(' ');       // the note where the settings went
  Customize(designer);
  EXPECT_FALSE(designer.settings.use_mouse());
  EXPECT_FALSE(designer.settings.real_data());
  EXPECT_EQ(designer.settings.template_name(), "LISTGETS.TQT");
  EXPECT_EQ(console().pending(), 0u);
}

TEST_F(CustomizeTest, SaveAppliesAndWrites) {
  console().ext(80);        // Type-ahead
  console().ext(80);        // Backup
  console().ext(80);        // Initial Background
  console().key(13);
  console().key(13);        // Black (first in the list)
  console().ext(80);        // Border
  console().key(13);
  for (int i = 0; i < 12; ++i) console().ext(80);
  console().key(13);        // Light Red (13th)
  console().key(27);
  console().key('s');
  console().key(' ');       // the note where the settings went
  Customize(designer);
  EXPECT_EQ(designer.settings.border(), 12);
  EXPECT_EQ(designer.current.border, 12);
  EXPECT_EQ(machine().display.border, 12);
  Settings reread;
  ASSERT_TRUE(reread.LoadUserFile());
  EXPECT_EQ(reread.border(), 12);
}

}  // namespace
}  // namespace tessora
