/*
 * Turns wall-clock readings and the tick counter into display texts for dates, times of day and
 * durations. One shared state holds the offset from machine ticks to midnight and the error of the
 * last TimeText call. With a machine, TimeNow aligns that offset if needed, wraps the sum to one
 * day and formats it through TimeText, so it overwrites that error too. Today goes through
 * DateFrom, which reports through the library error state instead.
 */
#include "runtime/database/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/machine.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

DateTimeState g_state;

bool four_digit_years() { return db::Settings().four_digit_years; }

constexpr int64_t kTicksPerDay = 0x1800B0;  // the BIOS counter wraps at midnight

// Pascal's Str(n:width): right-aligned in at least `width` characters.
std::string padded(long long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, n);
  return buf;
}

std::string zero_filled(long long n, int width) {
  // The width is a minimum: 7 at width 2 gives "07", while 123 stays "123".
  std::string s = padded(n, width);
  for (char& c : s)
    if (c == ' ') c = '0';
  return s;
}

}  // namespace

DateTimeState& DateTime() { return g_state; }
void ResetDateTime() { g_state = DateTimeState{}; }

CivilTime Now() { return platform::wall_clock(); }

void InitDateTime() {
  CivilTime t = Now();
  double secs = t.hundredths / 100.0 + t.second + t.minute * 60.0 + t.hour * 3600.0;
  auto ticks = static_cast<int64_t>(std::trunc(secs * kTicksPerSecond));
  // The machine's counter runs from program start; the offset makes it
  // count from midnight as the BIOS counter does.
  int64_t machine_ticks = platform::has_machine() ? platform::machine().ticks() : 0;
  g_state.tick_offset = ticks - machine_ticks;
  g_state.aligned = true;
}

int Century() { return CurrentCentury() * 100; }

std::string DateFrom(int year, int month, int day) {
  const bool two_digit = year >= 0 && year < 100;
  int full_year = two_digit ? year + Century() : year;
  std::string y = zero_filled(full_year, 4);
  // Shortened only when the caller passed a year below 100; 1999 goes on with four digits even
  // when the setting is off.
  if (two_digit && !four_digit_years()) y = y.substr(y.size() - 2);
  std::string m = zero_filled(month, 2);
  std::string d = zero_filled(day, 2);

  const std::string text = JoinDate(zynex::DateStyle(), y, m, d);

  const bool valid = day >= 1 && day <= DaysInMonth(full_year, month);
  if (valid) {
    Errors().number = 0;
  } else {
    RaiseError(220, "[DateFrom(" + zero_filled(full_year, 4) + "," + m + "," + d + ")]");
  }
  return text;
}

std::string Today() {
  CivilTime t = Now();
  // A year cut to two digits makes DateFrom take its short form; it adds the century back to check
  // the day.
  return DateFrom(four_digit_years() ? t.year : t.year % 100, t.month, t.day);
}

std::string TimeText(double amount, int unit) {
  if (!std::isfinite(amount)) {
    g_state.time_error = 241;
    return "  :  :  ";
  }
  if (amount < 0) {
    g_state.time_error = 242;
    return "  :  :  ";
  }
  double secs;
  switch (unit) {
    case kHours: secs = amount * 3600; break;
    case kMinutes: secs = amount * 60; break;
    case kTicks: secs = amount / kTicksPerSecond; break;
    default: secs = amount; break;
  }
  // Beyond this the hours no longer fit the eight characters anyway.
  constexpr double kMaxSeconds = 1e15;
  // Rounding the total before splitting it lets the carry through: 59.6 seconds become 60 and show
  // as "00:01:00". The cap also catches a product that overflowed to infinity, which llround
  // cannot convert.
  long long s = std::llround(std::fmin(secs, kMaxSeconds));
  long long h = s / 3600;
  long long m = (s - h * 3600) / 60;
  s -= h * 3600 + m * 60;
  std::string text = zero_filled(h, 2) + ":" + zero_filled(m, 2) + ":" + zero_filled(s, 2);
  g_state.time_error = 0;
  return text.substr(0, 8);
}

int TimeError() { return g_state.time_error; }

std::string TimeNow() {
  int64_t ticks;
  if (platform::has_machine()) {
    // ResetDateTime clears the flag, so the next call aligns again.
    if (!g_state.aligned) InitDateTime();
    ticks = platform::machine().ticks() + g_state.tick_offset;
  } else {
    CivilTime t = Now();
    ticks = static_cast<int64_t>((t.second + t.minute * 60.0 + t.hour * 3600.0) * kTicksPerSecond);
  }
  // The % operator keeps the sign, so the second step lifts a negative sum into the day: -10
  // becomes 1573030.
  ticks = ((ticks % kTicksPerDay) + kTicksPerDay) % kTicksPerDay;
  return TimeText(static_cast<double>(ticks), kTicks);
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetDateTime(UnitFloor::kDatabase, 20, ResetDateTime);

}  // namespace zynex
