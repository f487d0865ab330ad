#include "runtime/database/browse/start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/database/dbf.h"
#include "runtime/database/output.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/popseam.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

using StartTest = test::HeadlessTest;

// Units known only to this test: the registry resets them like any other,
// in floor order.
int g_probe = 0;
std::vector<std::string> g_order;
void ResetProbe() { g_probe = 0; }
[[maybe_unused]] const UnitReset kResetProbe(UnitFloor::kInteract, 1000, ResetProbe);
[[maybe_unused]] const UnitReset kTopProbe(UnitFloor::kDatabase, 0, [] { g_order.push_back("database"); });
[[maybe_unused]] const UnitReset kGroundProbe(UnitFloor::kGround, 0, [] {
  // The units above are already back when the ground floor is reset.
  g_order.push_back(Menu().esc_enable ? "ground after screen" : "ground before screen");
});

TEST_F(StartTest, AUnitRegisteredInTheTestIsResetInFloorOrder) {
  g_probe = 7;
  g_order.clear();
  Menu().esc_enable = false;
  ResetRuntime();
  EXPECT_EQ(g_probe, 0);
  EXPECT_EQ(g_order, (std::vector<std::string>{"database", "ground after screen"}));
}

// State left behind in a unit of every floor is gone after one reset.
TEST_F(StartTest, OneResetBringsEveryFloorBack) {
  RaiseError(0, "");
  SetHaltOff();
  RaiseError(2, "x");
  Mouse().enabled = !Mouse().enabled;
  Menu().esc_enable = false;
  SayGetEngine().settings.insert = true;
  Output().console_echo = true;
  db::Settings().four_digit_years = true;
  PopHooks().menus_on_pop = [] { return false; };

  ResetRuntime();
  EXPECT_EQ(Errors().number, 0);
  EXPECT_TRUE(Errors().halt);
  EXPECT_EQ(Mouse().enabled, MouseState{}.enabled);
  EXPECT_TRUE(Menu().esc_enable);
  EXPECT_FALSE(SayGetEngine().settings.insert);
  EXPECT_FALSE(Output().console_echo);
  EXPECT_FALSE(db::Settings().four_digit_years);
  EXPECT_FALSE(PopHooks().menus_on_pop);
}

// Data entry and the DBF engine take the date style of the country the
// keyboard layer read, whichever of them the program starts.
TEST_F(StartTest, UnitsStartAfterTheCountryIsRead) {
  setenv("COUNTRY", "049", 1);
  StartSet units;
  units.display = true;
  units.dbf = true;
  units.data_entry = true;
  StartUnits(units);
  unsetenv("COUNTRY");
  EXPECT_EQ(db::Settings().date_format, DateStyle());
  EXPECT_EQ(SayGetEngine().settings.date_format, DateStyle());
  EXPECT_NE(DateStyle(), 0);
}

}  // namespace
}  // namespace zynex
