/*
 * Runs the date helpers over tables of known answers: month lengths, the ten numbered date styles,
 * and the century. Each style row is joined and then split with the same style number, so the two
 * functions must agree with the table and with each other.
 */
#include "runtime/ground/dates.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zynex {
namespace {

TEST(Dates, MonthLengthsAndLeapYears) {
  struct Case { int year, month, days; };
  const Case cases[] = {{2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2100, 2, 28},
                        {1999, 4, 30}, {1999, 12, 31}, {1999, 0, 0},  {1999, 13, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year * 100 + c.month);
    EXPECT_EQ(DaysInMonth(c.year, c.month), c.days);
  }
}

// Styles 4, 5, 6 and 8 all write DD.MM.YY; every style splits what it joins.
TEST(Dates, StylesJoinAndSplit) {
  struct Case { int style; const char* text; };
  const Case cases[] = {{0, "12/31/99"}, {1, "99.12.31"}, {2, "31/12/99"}, {3, "31-12-99"}, {4, "31.12.99"},
                        {5, "31.12.99"}, {6, "31.12.99"}, {7, "31/12/99"}, {8, "31.12.99"}, {9, "31/12/99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(JoinDate(c.style, "99", "12", "31"), c.text);
    DateTextParts p;
    ASSERT_TRUE(SplitDateText(c.text, c.style, p));
    EXPECT_EQ((std::string(p.year) += p.month) += p.day, "991231");
  }
  // The separators fit style 0, but the fields have one digit each, so the split must refuse the
  // text.
  DateTextParts p;
  EXPECT_FALSE(SplitDateText("1/2/3", 0, p));
}

TEST(Dates, CurrentCentury) {
  // tm_year counts from 1900: a value of 124 gives 2024 / 100 = 20, the leading digits of the
  // year.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  EXPECT_EQ(CurrentCentury(), (tm.tm_year + 1900) / 100);
}

}  // namespace
}  // namespace zynex
