// The date rules every floor shares (the DBF engine, the date unit, GET
// fields, the tools): the country date styles (0 MM/DD/YY, 1 YY.MM.DD,
// 3 DD-MM-YY, 4, 5, 6 and 8 DD.MM.YY, every other value DD/MM/YY) with two- or
// four-digit years, blank dates, leap years, the current century and the
// stored DBF form YYYYMMDD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zynex {

enum class DateOrder { kMonthDayYear, kYearMonthDay, kDayMonthYear };
DateOrder DateOrderOf(int date_format);
// Separator of a date format: "/", "." or "-".
char DateSeparator(int date_format);
// The three parts in the format's order with its separator between them.
std::string JoinDate(int date_format, std::string_view year, std::string_view month, std::string_view day);
// The year, month and day parts of an 8- or 10-character date text (two- or
// four-digit year) by their positions in the format; false for other lengths.
struct DateTextParts {
  std::string_view year, month, day;
};
bool SplitDateText(std::string_view text, int date_format, DateTextParts& parts);

bool LeapYear(int year);
// Days of a month (1 to 12) of a full year; 0 for a month out of range.
int DaysInMonth(int year, int month);
// Date text for a full year (e.g. 1999), month and day; two-digit years show
// the year modulo 100. Each part has two (or four) digits with leading zeros.
std::string FormatDate(int year, int month, int day, int date_format, bool four_digit_years);
// The empty date: blanks with the separators in place ("  /  /  ").
std::string BlankDate(int date_format, bool four_digit_years);
// True for the texts that mean "no date": empty, all blanks (8 or 10), or the
// blank date of any separator with two- or four-digit years.
bool IsBlankDateText(std::string_view text);
// Stored YYYYMMDD to date text; blanks or anything that is not eight digits
// give the blank date.
std::string DateFromStored(std::string_view stored, int date_format, bool four_digit_years);
// The same written to `out` (room for 10 characters); returns the length.
size_t DateFromStoredTo(std::string_view stored, int date_format, bool four_digit_years, uint8_t* out);
// Date text to stored YYYYMMDD: parts taken by position in the date format, a
// two-digit year gets `century` (e.g. 20) in front. A blank date, or parts
// that are not digits, give eight blanks.
std::string DateToStored(std::string_view text, int date_format, bool four_digit_years, int century);
// A date typed as YYYY-MM-DD or YYYYMMDD (ISO 8601) that names a real day,
// as stored YYYYMMDD; empty for any other text.
std::string IsoDateToStored(std::string_view text);
// Stored YYYYMMDD as YYYY-MM-DD; empty for a blank or malformed stored date.
std::string IsoDateFromStored(std::string_view stored);
// The date forms people type: YYYY-MM-DD, YYYYMMDD, or the country's form
// (four-digit year; a two-digit one too when `century` is 0 to 99, which goes
// in front of it). The day must exist. True with `stored` as YYYYMMDD, or
// eight blanks for an empty or blank date; false for anything else.
bool InputDateToStored(std::string_view text, int date_format, int century, std::string& stored);

// First two digits of the current year (20 in 2024), from the wall clock.
int CurrentCentury();

// A calendar date as a program holds it; all parts 0 means no date.
struct Date {
  int year = 0, month = 0, day = 0;
  bool empty() const { return year == 0 && month == 0 && day == 0; }
  // Today's date from the wall clock.
  static Date Today();
  friend bool operator==(const Date&, const Date&) = default;
};
// A date of the stored form YYYYMMDD (anything else: no date) and back
// (eight blanks for no date, or parts too large for it). Neither checks that the day exists.
Date DateOfStored(std::string_view stored);
std::string StoredOfDate(const Date& date);

}  // namespace zynex
