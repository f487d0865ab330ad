/*
 * Converts dates between numbers, the stored form of eight digits (year, month, day) and text in a
 * country format. The format number selects a part order and, separately, a separator, which Join
 * combines for each text built here. DateToStored goes back by fixed positions. Input that cannot
 * be converted gives blanks instead of an error, and calendar ranges are not checked.
 */
#include "runtime/database/datefmt.h"

#include <cstdio>
#include <ctime>

namespace zynex::db {
namespace {

enum class Order { MDY, YMD, DMY };

// Numbers other than 0 and 1, unknown ones included, mean day first.
Order OrderOf(int date_format) {
  if (date_format == 0) return Order::MDY;
  if (date_format == 1) return Order::YMD;
  return Order::DMY;
}

std::string Join(Order order, const std::string& y, const std::string& m, const std::string& d, char sep) {
  switch (order) {
    case Order::MDY: return m + sep + d + sep + y;
    case Order::YMD: return y + sep + m + sep + d;
    case Order::DMY: break;
  }
  return d + sep + m + sep + y;
}

std::string Digits(int value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// True for empty text, so callers must check the length as well.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The test keeps substr from throwing on a short text; a missing part comes back empty.
std::string_view Part(std::string_view text, size_t pos, size_t len) {
  if (pos >= text.size()) return {};
  return text.substr(pos, len);
}

}  // namespace

char DateSeparator(int date_format) {
  switch (date_format) {
    case 1: case 4: case 5: case 6: return '.';
    case 3: return '-';
    default: return '/';
  }
}

std::string FormatDate(int year, int month, int day, int date_format, bool four_digit_years) {
  // The second remainder brings negative years into range: -1 becomes 9999, or 99 with two digits.
  const std::string y = four_digit_years ? Digits(((year % 10000) + 10000) % 10000, 4)
                                         : Digits(((year % 100) + 100) % 100, 2);
  return Join(OrderOf(date_format), y, Digits(month % 100, 2), Digits(day % 100, 2),
              DateSeparator(date_format));
}

std::string BlankDate(int date_format, bool four_digit_years) {
  return Join(OrderOf(date_format), std::string(four_digit_years ? 4 : 2, ' '), "  ", "  ",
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

std::string DateFromStored(std::string_view stored, int date_format, bool four_digit_years) {
  if (stored.size() < 8 || !AllDigits(stored.substr(0, 8))) return BlankDate(date_format, four_digit_years);
  const std::string y(four_digit_years ? stored.substr(0, 4) : stored.substr(2, 2));
  return Join(OrderOf(date_format), y, std::string(stored.substr(4, 2)), std::string(stored.substr(6, 2)),
              DateSeparator(date_format));
}

std::string DateToStored(std::string_view text, int date_format, bool four_digit_years, int century) {
  const std::string blank(8, ' ');
  if (IsBlankDateText(text)) return blank;
  const size_t yl = four_digit_years ? 4 : 2;
  std::string_view y, m, d;
  switch (OrderOf(date_format)) {
    // Separators are skipped unread, so any character may stand there. With a four-digit year
    // first, the month starts at 5 and the day at 8.
    case Order::MDY: y = Part(text, 6, yl); m = Part(text, 0, 2); d = Part(text, 3, 2); break;
    case Order::YMD: y = Part(text, 0, yl); m = Part(text, yl + 1, 2); d = Part(text, yl + 4, 2); break;
    case Order::DMY: y = Part(text, 6, yl); m = Part(text, 3, 2); d = Part(text, 0, 2); break;
  }
  std::string out = std::string(y) + std::string(m) + std::string(d);
  // Six characters mean a two-digit year, even when four were asked for: "12/31/99" in month-first
  // order gives 991231, and century 19 makes it 19991231.
  if (out.size() == 6) out = Digits(((century % 100) + 100) % 100, 2) + out;
  if (out.size() != 8 || !AllDigits(out)) return blank;
  return out;
}

// The leading digits of the local year, so 2024 gives 20, as DateToStored expects.
int CurrentCentury() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return (tm.tm_year + 1900) / 100;
}

}  // namespace zynex::db
