#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

#include "platform/console.h"
#include "platform/machine.h"

namespace zynex::platform {

CivilTime system_time() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // Dates are asked for every record written; the local time is looked up
  // once a second.
  static thread_local time_t looked_up = -1;
  static thread_local tm local{};
  if (tv.tv_sec != looked_up) {
    const time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    looked_up = secs;
  }
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min,         local.tm_sec,     static_cast<int>(tv.tv_usec / 10000)};
}

std::tm to_tm(const CivilTime& t) {
  std::tm u{};
  u.tm_year = t.year - 1900;
  u.tm_mon = t.month - 1;
  u.tm_mday = t.day;
  u.tm_hour = t.hour;
  u.tm_min = t.minute;
  u.tm_sec = t.second;
  return u;
}

CivilTime advanced(const CivilTime& t, unsigned long long ms) {
  const unsigned long long hundredths = t.hundredths + ms / 10;
  // Calendar arithmetic in UTC, where no day is longer or shorter than another.
  tm u = to_tm(t);
  const time_t secs = timegm(&u) + static_cast<time_t>(hundredths / 100);
  gmtime_r(&secs, &u);
  return {u.tm_year + 1900, u.tm_mon + 1, u.tm_mday, u.tm_hour, u.tm_min, u.tm_sec, static_cast<int>(hundredths % 100)};
}

CivilTime wall_clock() { return has_machine() ? machine().console().wall_time() : system_time(); }

}  // namespace zynex::platform
