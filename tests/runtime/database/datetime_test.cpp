/*
 * Checks date texts, leap years, century and time texts against a clock the tests set themselves.
 * The fixture fixes the wall time and resets the shared year setting; tests then vary the date
 * style, the clock or the tick counter and compare the text and error state.
 */
#include "runtime/database/datetime.h"

#include <gtest/gtest.h>

#include "runtime/database/dbf.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

class DateTimeTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    db::Settings().four_digit_years = false;
    SetHaltOff();
    // The fixed year decides which century two-digit years fall into, so the expected texts do not
    // change with the real date.
    fix_clock({2024, 3, 7, 10, 20, 30, 0});
  }
  void TearDown() override {
    // The setting is global and would otherwise leak into later tests.
    db::Settings().four_digit_years = false;
    HeadlessTest::TearDown();
  }
  void fix_clock(CivilTime t) { console().set_wall_time(t); }
  void style(int s) { Country().date_style = static_cast<uint8_t>(s); }
};

TEST_F(DateTimeTest, DateTextFollowsEveryStyle) {
  struct Case { int style; bool four; const char* want; };
  // With four digits wanted, 99 becomes 2099, because the century is taken from the clock and not
  // guessed from the size of the year.
  const Case cases[] = {
      {0, false, "12/31/99"},   {1, false, "99.12.31"},   {2, false, "31/12/99"},
      {3, false, "31-12-99"},   {4, false, "31.12.99"},   {5, false, "31.12.99"},
      {6, false, "31.12.99"},   {7, false, "31/12/99"},   {8, false, "31.12.99"},
      {0, true, "12/31/2099"},  {1, true, "2099.12.31"},  {3, true, "31-12-2099"},
  };
  for (const auto& c : cases) {
    style(c.style);
    db::Settings().four_digit_years = c.four;
    EXPECT_EQ(DateFrom(99, 12, 31), c.want) << "style " << c.style << " four " << c.four;
    EXPECT_EQ(ErrorNumber(), 0);
  }
}

TEST_F(DateTimeTest, FourDigitYearGivenIsKept) {
  // A year given in full is printed in full even though four-digit years are off.
  EXPECT_EQ(DateFrom(1999, 1, 2), "01/02/1999");
  EXPECT_EQ(DateFrom(5, 1, 2), "01/02/05");
}

TEST_F(DateTimeTest, TodayInStyleThreeWithFourDigitYears) {
  style(3);
  db::Settings().four_digit_years = true;
  EXPECT_EQ(Today(), "07-03-2024");
  db::Settings().four_digit_years = false;
  style(0);
  EXPECT_EQ(Today(), "03/07/24");
}

TEST_F(DateTimeTest, InvalidDatePartsRaise220) {
  struct Case { int y, m, d; const char* context; };
  // The last case is given as 23 but reported as 2023: the century is added before the date is
  // checked.
  const Case cases[] = {
      {2023, 2, 29, "[DateFrom(2023,02,29)]"},
      {1900, 2, 29, "[DateFrom(1900,02,29)]"},
      {2024, 13, 1, "[DateFrom(2024,13,01)]"},
      {2024, 0, 10, "[DateFrom(2024,00,10)]"},
      {2024, 5, 32, "[DateFrom(2024,05,32)]"},
      {23, 2, 30, "[DateFrom(2023,02,30)]"},
  };
  for (const auto& c : cases) {
    ClearError();
    DateFrom(c.y, c.m, c.d);
    EXPECT_EQ(ErrorNumber(), 220);
    EXPECT_EQ(Errors().context, c.context);
  }
  // Plants an old error number to see that a successful call resets it.
  Errors().number = 5;
  EXPECT_EQ(DateFrom(2000, 2, 29), "02/29/2000");
  EXPECT_EQ(ErrorNumber(), 0) << "a valid date clears the error number";
}

TEST_F(DateTimeTest, LeapYearsAndCentury) {
  EXPECT_TRUE(LeapYear(2000));
  EXPECT_TRUE(LeapYear(2024));
  EXPECT_FALSE(LeapYear(1900));
  EXPECT_FALSE(LeapYear(2023));
  EXPECT_EQ(Century(), 2000);
  // Moving the clock to 1999 turns the year 5 from 2005 into 1905, which only the four-digit text
  // can show.
  fix_clock({1999, 12, 31});
  EXPECT_EQ(Century(), 1900);
  EXPECT_EQ(DateFrom(5, 1, 2), "01/02/05");
  db::Settings().four_digit_years = true;
  EXPECT_EQ(DateFrom(5, 1, 2), "01/02/1905");
}

TEST_F(DateTimeTest, TimeTextUnitsAndLimits) {
  struct Case { double amount; int unit; const char* want; };
  // 59.5 seconds round up to 60 and carry into the minutes. 65543 ticks are one hour, about 18.2 a
  // second. 100 hours overflow the field and are cut to eight characters.
  const Case cases[] = {
      {3661, kSeconds, "01:01:01"},   {1.5, kHours, "01:30:00"},
      {61, kMinutes, "01:01:00"},     {0, kSeconds, "00:00:00"},
      {59.5, kSeconds, "00:01:00"},   {65543, kTicks, "01:00:00"},
      {100, kHours, "100:00:0"},      {86399, kSeconds, "23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TimeText(c.amount, c.unit), c.want) << c.amount << " unit " << c.unit;
    EXPECT_EQ(TimeError(), 0);
  }
  Errors().number = 0;
  EXPECT_EQ(TimeText(-1, kSeconds), "  :  :  ");
  EXPECT_EQ(TimeError(), 242);
  EXPECT_EQ(ErrorNumber(), 0) << "the time error is not the library error";
  EXPECT_EQ(TimeText(1, kSeconds), "00:00:01");
  EXPECT_EQ(TimeError(), 0);
  // An absurdly large amount must still give a text of the fixed width.
  EXPECT_EQ(TimeText(1e300, kHours).size(), 8u);
}

TEST_F(DateTimeTest, TimeNowFollowsTheTickCounter) {
  InitDateTime();
  EXPECT_EQ(TimeNow(), "10:20:30");
  // The cast drops a fraction of a tick, yet the text must show the full second.
  machine().pump(static_cast<int32_t>(90 * kTicksPerSecond));  // virtual clock: 90 s
  EXPECT_EQ(TimeNow(), "10:22:00");
}

TEST_F(DateTimeTest, TimeNowWrapsAtMidnight) {
  // The clock is set before InitDateTime, and the 20 seconds pumped afterwards cross midnight, so
  // the hours must restart at 00.
  fix_clock({2024, 3, 7, 23, 59, 50, 0});
  InitDateTime();
  machine().pump(static_cast<int32_t>(20 * kTicksPerSecond));
  EXPECT_EQ(TimeNow(), "00:00:10");
}

}  // namespace
}  // namespace zynex
