// Dates and times as display texts: today's date in the country's date style,
// the time of day from the tick counter, durations as HH:MM:SS, leap years.
#pragma once

#include <cstdint>
#include <string>

#include <zynex/platform/clock.h>
#include <zynex/runtime/ground/dates.h>
#include <zynex/runtime/ground/keys.h>

namespace zynex {

// A moment of the wall clock, as DOS reports date and time.
using CivilTime = platform::CivilTime;

// Units of TimeText.
enum TimeUnit : int { kHours = 0, kMinutes = 1, kSeconds = 2, kTicks = 3 };


struct DateTimeState {
  // Error of the last TimeText call: 0, or 242 for a negative amount (241 for
  // an amount that is not a finite number). Not the library error state.
  int16_t time_error = 0;
  // Ticks added to the machine's tick counter so that it counts from
  // midnight (set by InitDateTime).
  int64_t tick_offset = 0;
  bool aligned = false;
};

DateTimeState& DateTime();
void ResetDateTime();

// Start-up: reads the time of day and aligns the tick count with it.
void InitDateTime();

// The current wall-clock time (the platform's wall clock).
CivilTime Now();

// Today's date in the date style: 8 characters, or 10 with four-digit years.
std::string Today();
// The time of day as HH:MM:SS from the tick count.
std::string TimeNow();
// HH:MM:SS for an amount in hours, minutes, seconds or ticks (TimeUnit).
// A negative amount gives "  :  :  " and sets the time error to 242.
std::string TimeText(double amount, int unit);
int TimeError();
// The current year rounded down to a multiple of 100.
int Century();

// The date text of (year, month, day) in the country's date style (with four
// digits for the year when the engine's four-digit years are on). A year below 100
// gets the current century. Invalid parts raise 220 "[DateFrom(y,m,d)]";
// valid ones clear the error number.
std::string DateFrom(int year, int month, int day);

}  // namespace zynex
