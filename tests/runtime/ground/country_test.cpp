/*
 * Checks how a country code is found and what it sets: the date style and the two number
 * separators. The code comes from the COUNTRY variable or else from the locale, and
 * InitKeyboardLayer reads both, so it has to run again after each change of the environment. Two
 * smaller tests cover the reported hardware and the screen rows.
 */
#include "runtime/ground/country.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/ground/keys.h"
#include "runtime/ground/units.h"
#include "tests/support/headless.h"
#include "tests/support/scoped_env.h"

namespace zynex {
namespace {

using test::ScopedEnv;

class CountryTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetRuntime();  // each test starts the keyboard layer under its own COUNTRY
  }
};

TEST(CountryValue, ParsingRule) {
  struct Case { const char* value; int code; };
  // Spaces go before the cut to three characters: " 0 4 9 " becomes "049" and gives 49, whereas
  // cutting first would leave just a 0.
  const Case cases[] = {
      {"049", 49}, {"49", 49}, {" 0 4 9 ", 49}, {"7", 7}, {"007", 7},
      {"0049", 4},    // only three characters count
      {"49,437", 0},  // "49," is not a number
      {"", 0}, {"000", 0}, {"abc", 0}, {"4x", 0}, {"-49", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCountryValue(c.value), c.code) << '"' << c.value << '"';
}

TEST_F(CountryTest, StylesAndSeparators) {
  struct Case { int code; uint8_t style; char decimal, thousands; };
  // Codes 0 and 31 get the same values as code 1. The order matters as well: 44 follows 39, so the
  // separators must be set back and not just left alone.
  const Case cases[] = {
      {7, 8, '.', ' '},  {33, 4, ',', '.'}, {34, 6, ',', '.'}, {39, 3, ',', '.'},
      {44, 2, '.', ','}, {49, 5, ',', '.'}, {1, 0, '.', ','},  {0, 0, '.', ','},
      {31, 0, '.', ','},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ApplyCountryCode(c.code);
    EXPECT_EQ(DateStyle(), c.style);
    EXPECT_EQ(DecimalSeparator(), c.decimal);
    EXPECT_EQ(ThousandsSeparator(), c.thousands);
  }
}

TEST_F(CountryTest, CountryVariableOverridesTheDosCode) {
  // This locale stands for code 44, the value expected whenever COUNTRY does not decide.
  ScopedEnv lang("LC_ALL", "en_GB.UTF-8");
  {
    ScopedEnv country("COUNTRY", "049");
    InitKeyboardLayer();
    EXPECT_EQ(Country().code, 49);
    EXPECT_EQ(DateStyle(), 5);
    EXPECT_EQ(DecimalSeparator(), ',');
  }
  {
    ScopedEnv country("COUNTRY", nullptr);
    InitKeyboardLayer();
    EXPECT_EQ(Country().code, 44);
    EXPECT_EQ(DateStyle(), 2);
  }
  {
    ScopedEnv country("COUNTRY", "");  // as unset, the way DOS has it
    InitKeyboardLayer();
    EXPECT_EQ(Country().code, 44);
    EXPECT_EQ(DateStyle(), 2);
  }
  {
    // A value that is set but is no number does not fall back to the locale: the style is 0, not
    // the 2 of code 44.
    ScopedEnv country("COUNTRY", "germany");
    InitKeyboardLayer();
    EXPECT_EQ(DateStyle(), 0);
    EXPECT_EQ(DecimalSeparator(), '.');
  }
}

TEST_F(CountryTest, HardwareFacts) {
  InitKeyboardLayer();
  EXPECT_EQ(Hardware().dos_version, "6.22");
  EXPECT_EQ(Hardware().memory_kb, 640);
}

TEST_F(CountryTest, ScreenRowsFollowTheBiosRowByte) {
  struct Case { int rows, expected; };
  // 24 rows are reported as 25; the other sizes pass through.
  for (const Case c : {Case{25, 25}, Case{43, 43}, Case{50, 50}, Case{24, 25}}) {
    machine().display.rows = c.rows;
    EXPECT_EQ(ScreenRows(), c.expected) << c.rows;
  }
}

}  // namespace
}  // namespace zynex
