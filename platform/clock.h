// The wall clock beside the tick counter: local date and time as DOS reports
// them. A headless console keeps a virtual one that tests set.
#pragma once

#include <ctime>

namespace zynex::platform {

struct CivilTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The system's local time.
CivilTime system_time();
// `t` moved on by `ms` milliseconds, across midnight, months and years.
CivilTime advanced(const CivilTime& t, unsigned long long ms);
// The wall clock the runtime reads: the installed machine's console clock,
// or the system's when no machine is installed.
CivilTime wall_clock();
// `t` as the C library's broken-down time (seconds precision).
std::tm to_tm(const CivilTime& t);

}  // namespace zynex::platform
