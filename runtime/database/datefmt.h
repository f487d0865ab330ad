// Pure date-text helpers shared by the DBF engine and the date unit: the
// country date formats (0 MM/DD/YY, 1 YY.MM.DD, 3 DD-MM-YY, 4 to 6 DD.MM.YY,
// every other value DD/MM/YY) with two- or four-digit years, and the stored
// DBF form YYYYMMDD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zynex::db {

// Separator of a date format: "/", "." or "-".
char DateSeparator(int date_format);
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
// First two digits of the current year (20 in 2024).
int CurrentCentury();

}  // namespace zynex::db
