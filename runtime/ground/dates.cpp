/*
 * Converts dates between the stored form, eight digits YYYYMMDD, and the text of a numbered
 * display format. DateOrderOf and DateSeparator give each format its order and separator, and the
 * joining, splitting and parsing functions build on these two. Most conversions only move digits
 * around; RealDay is the calendar check, applied by IsoDateToStored and InputDateToStored. "No
 * date" is eight blanks in stored form, while the ISO functions return an empty string for text
 * they refuse.
 */
#include "runtime/ground/dates.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>

#include "platform/clock.h"
#include "runtime/ground/strutil.h"

namespace zynex {
namespace {

using Order = DateOrder;

// The parts start as day, month, year; the month is already in the middle for year-first order, so
// only the outer two change.
std::string Join(Order order, std::string_view y, std::string_view m, std::string_view d, char sep) {
  std::string_view parts[3] = {d, m, y};
  if (order == Order::kMonthDayYear) parts[0] = m, parts[1] = d;
  if (order == Order::kYearMonthDay) parts[0] = y, parts[2] = d;
  std::string out(parts[0]);
  for (int i = 1; i < 3; ++i) (out += sep) += parts[i];
  return out;
}

std::string Digits(int value, int width) {
  char buf[16];
  // A value wider than the width is kept whole: Digits(123, 2) gives "123". Zero counts no digits
  // in the loop, and the width then supplies them, "00" for width 2. The other cases, negative
  // values among them, go to snprintf.
  if (value >= 0 && width >= 1 && width <= 10) {
    // The common case without printf: `width` digits with leading zeros.
    int n = 0;
    for (int v = value; v > 0; v /= 10) ++n;
    n = std::max(n, width);
    for (int i = n - 1, v = value; i >= 0; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
    return std::string(buf, static_cast<size_t>(n));
  }
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Looks at eight characters without a length check, so callers test the size first.
bool EightDigits(const char* p) { return detail::AllDigitsWord(detail::TextWord(p)); }

// substr throws when the position lies past the end; this gives an empty part instead, so short
// input can be parsed.
std::string_view Part(std::string_view text, size_t pos, size_t len) {
  if (pos >= text.size()) return {};
  return text.substr(pos, len);
}

}  // namespace

// Any number other than 0 and 1 is day first, and DateSeparator falls back to "/", so an unlisted
// format still works, as 15/03/2024.
DateOrder DateOrderOf(int date_format) {
  if (date_format == 0) return Order::kMonthDayYear;
  if (date_format == 1) return Order::kYearMonthDay;
  return Order::kDayMonthYear;
}

char DateSeparator(int date_format) {
  switch (date_format) {
    case 1: case 4: case 5: case 6: case 8: return '.';
    case 3: return '-';
    default: return '/';
  }
}

std::string JoinDate(int date_format, std::string_view year, std::string_view month, std::string_view day) {
  return Join(DateOrderOf(date_format), year, month, day, DateSeparator(date_format));
}

bool SplitDateText(std::string_view text, int date_format, DateTextParts& p) {
  if (text.size() != 8 && text.size() != 10) return false;
  // Month, day and two separators take six characters, which leaves 2 or 4 for the year.
  const size_t yl = text.size() - 6;
  switch (DateOrderOf(date_format)) {
    case Order::kMonthDayYear: p = {text.substr(6, yl), text.substr(0, 2), text.substr(3, 2)}; break;
    case Order::kYearMonthDay: p = {text.substr(0, yl), text.substr(yl + 1, 2), text.substr(yl + 4, 2)}; break;
    case Order::kDayMonthYear: p = {text.substr(6, yl), text.substr(3, 2), text.substr(0, 2)}; break;
  }
  return true;
}

bool LeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

std::string FormatDate(int year, int month, int day, int date_format, bool four_digit_years) {
  // The remainder of a negative number is negative in C++, so the modulus is added and taken
  // again: year -1 gives 99 with two digits, and 2024 gives 24.
  const std::string y = four_digit_years ? Digits(((year % 10000) + 10000) % 10000, 4)
                                         : Digits(((year % 100) + 100) % 100, 2);
  return Join(DateOrderOf(date_format), y, Digits(month % 100, 2), Digits(day % 100, 2),
              DateSeparator(date_format));
}

std::string BlankDate(int date_format, bool four_digit_years) {
  return Join(DateOrderOf(date_format), std::string(four_digit_years ? 4 : 2, ' '), "  ", "  ",
              DateSeparator(date_format));
}

bool IsBlankDateText(std::string_view text) {
  static constexpr std::string_view kBlank[] = {
      "",         "        ",   "          ", "  /  /  ", "  /  /    ",
      "  -  -  ", "  -  -    ", "  .  .  ",   "  .  .    "};
  for (auto b : kBlank)
    if (text == b) return true;
  return false;
}

namespace {

// Writes 8 or 10 bytes and no terminator; the caller's buffer must have room for them.
[[gnu::noinline]] size_t BlankDateTo(int date_format, bool four_digit_years, uint8_t* out) {
  const std::string blank = BlankDate(date_format, four_digit_years);
  std::memcpy(out, blank.data(), blank.size());
  return blank.size();
}

}  // namespace

// Uses the first eight characters and ignores the rest. Only digits are required, not a real day:
// "20240315" in format 4 with four-digit years gives "15.03.2024", and "20241399" would be
// rearranged just the same.
size_t DateFromStoredTo(std::string_view stored, int date_format, bool four_digit_years, uint8_t* out) {
  if (stored.size() < 8 || !EightDigits(stored.data())) return BlankDateTo(date_format, four_digit_years, out);
  // Every D field of a scan comes through here: the parts are copied in
  // place, two characters at a time.
  const char* s = stored.data();
  const auto sep = static_cast<uint8_t>(DateSeparator(date_format));
  uint8_t* o = out;
  auto two = [&](const char* p) {
    std::memcpy(o, p, 2);
    o += 2;
  };
  auto year = [&] {
    if (four_digit_years) two(s);
    two(s + 2);
  };
  switch (DateOrderOf(date_format)) {
    case Order::kMonthDayYear: two(s + 4); *o++ = sep; two(s + 6); *o++ = sep; year(); break;
    case Order::kYearMonthDay: year(); *o++ = sep; two(s + 4); *o++ = sep; two(s + 6); break;
    case Order::kDayMonthYear: two(s + 6); *o++ = sep; two(s + 4); *o++ = sep; year(); break;
  }
  return static_cast<size_t>(o - out);
}

std::string DateFromStored(std::string_view stored, int date_format, bool four_digit_years) {
  uint8_t buf[16];
  return std::string(reinterpret_cast<const char*>(buf), DateFromStoredTo(stored, date_format, four_digit_years, buf));
}

// Picks the digits by position and does not look at the separators. In format 0 with century 20,
// "03/15/24" splits into 24, 03 and 15 and gives "20240315".
std::string DateToStored(std::string_view text, int date_format, bool four_digit_years, int century) {
  const std::string blank(8, ' ');
  if (text.find_first_of("0123456789") == std::string_view::npos) return blank;  // blank or no date at all
  const size_t yl = four_digit_years ? 4 : 2;
  std::string_view y, m, d;
  switch (DateOrderOf(date_format)) {
    case Order::kMonthDayYear: y = Part(text, 6, yl); m = Part(text, 0, 2); d = Part(text, 3, 2); break;
    case Order::kYearMonthDay: y = Part(text, 0, yl); m = Part(text, yl + 1, 2); d = Part(text, yl + 4, 2); break;
    case Order::kDayMonthYear: y = Part(text, 6, yl); m = Part(text, 3, 2); d = Part(text, 0, 2); break;
  }
  // Cannot overflow: the parts hold at most 4 + 2 + 2 characters, and the century is added only
  // when they total six.
  char out[16];
  size_t n = 0;
  if (y.size() + m.size() + d.size() == 6) {
    const int c = ((century % 100) + 100) % 100;
    out[n++] = static_cast<char>('0' + c / 10);
    out[n++] = static_cast<char>('0' + c % 10);
  }
  for (std::string_view part : {y, m, d}) {
    std::memcpy(out + n, part.data(), part.size());
    n += part.size();
  }
  // Anything but eight digits becomes blanks; month and day ranges are not checked, so a caller
  // that needs a real date must test the result.
  if (n != 8 || !AllDigits(std::string_view(out, n))) return blank;
  return std::string(out, n);
}

namespace {

// A month outside 1 to 12 has 0 days, so no day passes. "20230229" fails because that February has
// 28 days, while "20240229" passes.
bool RealDay(std::string_view stored) {
  if (stored.size() != 8 || !AllDigits(stored)) return false;
  const auto num = [&](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (stored[i] - '0');
    return v;
  };
  const int month = num(4, 2), day = num(6, 2);
  return day >= 1 && day <= DaysInMonth(num(0, 4), month);
}

}  // namespace

std::string IsoDateToStored(std::string_view text) {
  std::string stored;
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    stored = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2));
  else if (text.size() == 8)
    stored = std::string(text);
  // Text of any other shape leaves stored empty, which RealDay refuses by its length.
  return RealDay(stored) ? stored : std::string();
}

std::string IsoDateFromStored(std::string_view stored) {
  if (stored.size() < 8 || !EightDigits(stored.data())) return {};
  std::string out(stored.substr(0, 4));
  ((out += '-') += stored.substr(4, 2)) += '-';
  return out += stored.substr(6, 2);
}

bool InputDateToStored(std::string_view text, int date_format, int century, std::string& stored) {
  const std::string_view t = TrimView(text);
  // Empty text also lands here and counts as a valid entry without a date: true with eight blanks.
  if (t.find_first_not_of(" /.-") == std::string_view::npos) {  // blanks and separators: no date
    stored.assign(8, ' ');
    return true;
  }
  // The ISO and stored forms are tried before the display format, so they are accepted whatever
  // the format is.
  stored = IsoDateToStored(t);
  if (!stored.empty()) return true;
  // A two-digit year needs a century from 0 to 99; a value outside that range turns the short form
  // off.
  const bool four = t.size() == 10, two = t.size() == 8 && century >= 0 && century <= 99;
  if (four || two) {
    // The text must be the date's own form, separators included.
    stored = DateToStored(t, date_format, four, century);
    // Formatting the result again and comparing it catches what DateToStored overlooks:
    // "03-15-2024" in format 0 comes back as "03/15/2024" and is refused.
    if (RealDay(stored) && DateFromStored(stored, date_format, four) == t) return true;
  }
  // Drops the candidate left by the failed attempt, so a false result comes with an empty string.
  stored.clear();
  return false;
}

int CurrentCentury() { return platform::wall_clock().year / 100; }

Date Date::Today() {
  const platform::CivilTime now = platform::wall_clock();
  return Date{now.year, now.month, now.day};
}

// Unlike RealDay this checks digits only, so month 13 passes through; other text gives a default
// Date.
Date DateOfStored(std::string_view stored) {
  if (stored.size() != 8 || !AllDigits(stored)) return {};
  auto number = [&](size_t at, size_t len) {
    int v = 0;
    for (size_t i = at; i < at + len; ++i) v = v * 10 + (stored[i] - '0');
    return v;
  };
  return Date{number(0, 4), number(4, 2), number(6, 2)};
}

std::string StoredOfDate(const Date& date) {
  // These ranges keep the printed text at exactly eight characters; a month of 100 would make
  // nine, and the cut below would lose a digit of the day.
  const bool fits = date.year >= 0 && date.year <= 9999 && date.month >= 0 && date.month <= 99 &&
                    date.day >= 0 && date.day <= 99;
  if (date.empty() || !fits) return std::string(8, ' ');
  char out[16];
  std::snprintf(out, sizeof out, "%04d%02d%02d", date.year, date.month, date.day);
  return std::string(out, 8);
}

}  // namespace zynex
