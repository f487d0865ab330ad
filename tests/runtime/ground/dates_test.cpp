/*
 * Checks the date helpers: month lengths, joining and splitting dates in the numbered styles, and
 * turning typed text into the stored form of eight digits, YYYYMMDD. The style number fixes both
 * the order of the parts and the separator, so the same text can be valid in one style and refused
 * in another.
 */
#include "runtime/ground/dates.h"

#include <gtest/gtest.h>

#include <ctime>

namespace zynex {
namespace {

TEST(Dates, MonthLengthsAndLeapYears) {
  struct Case { int year, month, days; };
  // 1900 and 2100 divide by 100 but not by 400 and are no leap years; 2000 is one. Months outside
  // 1 to 12 have 0 days.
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
    // The parts are passed as year, month, day whatever order the style writes them in.
    EXPECT_EQ(JoinDate(c.style, "99", "12", "31"), c.text);
    DateTextParts p;
    ASSERT_TRUE(SplitDateText(c.text, c.style, p));
    EXPECT_EQ((std::string(p.year) += p.month) += p.day, "991231");
  }
  DateTextParts p;
  // One-digit parts are refused.
  EXPECT_FALSE(SplitDateText("1/2/3", 0, p));
}

// The typed forms: ISO with and without dashes in every style, the style's
// own form, blanks; nothing else, and no day that does not exist.
TEST(Dates, InputFormsGiveTheStoredDate) {
  // A century of -1 means that none is assumed, so "12/31/99" is refused, while "31/12/99" with
  // century 19 gives 19991231. A null stored value marks text that must be refused.
  struct Case { std::string_view text; int style, century; const char* stored; };
  const Case cases[] = {
      {"1999-12-31", 0, -1, "19991231"}, {"19991231", 2, -1, "19991231"}, {" 2024-02-29 ", 4, -1, "20240229"},
      {"12/31/1999", 0, -1, "19991231"}, {"31.12.1999", 4, -1, "19991231"}, {"1999.12.31", 1, -1, "19991231"},
      {"31/12/99", 2, 19, "19991231"},   {"", 0, -1, "        "},          {"  /  /    ", 0, -1, "        "},
      {"2023-02-29", 0, -1, nullptr},    {"19991301", 0, -1, nullptr},      {"1999-1-31", 0, -1, nullptr},
      {"12/31/99", 0, -1, nullptr},      {"31.12.1999", 0, -1, nullptr},   {"12-31-1999", 0, -1, nullptr},
      {"1999/12/31", 0, -1, nullptr},    {"02/30/2024", 0, -1, nullptr},   {"1999-12-31x", 0, -1, nullptr},
      {"00000000", 0, -1, nullptr},      {"x", 0, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::string stored;
    EXPECT_EQ(InputDateToStored(c.text, c.style, c.century, stored), c.stored != nullptr);
    // Blank text is accepted and stored as eight spaces. The check is skipped for refused text,
    // where there is no expected string to compare.
    if (c.stored) {
      EXPECT_EQ(stored, c.stored);
    }
  }
  EXPECT_EQ(IsoDateFromStored("19991231"), "1999-12-31");
  EXPECT_EQ(IsoDateFromStored("        "), "");
}

TEST(Dates, CurrentCentury) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900, so a value of 124 gives 2024 / 100 = 20.
  EXPECT_EQ(CurrentCentury(), (tm.tm_year + 1900) / 100);
}

}  // namespace
}  // namespace zynex
