/*
 * Checks calendar arithmetic on plain time values, then the wall clock as read through an
 * installed machine whose headless console supplies the time.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/console.h"
#include "platform/machine.h"

namespace zynex::platform {
namespace {

bool Same(const CivilTime& a, const CivilTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second && a.hundredths == b.hundredths;
}

TEST(Clock, AdvancesAcrossTheCalendar) {
  struct Case { CivilTime from; unsigned long long ms; CivilTime to; };
  // Carries ripple upwards: 95 hundredths plus 50 ms make 100, so second 30 becomes 31 with 0
  // hundredths.
  const Case cases[] = {
      {{2024, 3, 7, 10, 20, 30, 95}, 50, {2024, 3, 7, 10, 20, 31, 0}},
      {{2024, 2, 28, 23, 59, 59, 0}, 1000, {2024, 2, 29, 0, 0, 0, 0}},
      {{2023, 2, 28, 23, 59, 59, 0}, 1000, {2023, 3, 1, 0, 0, 0, 0}},
      {{1999, 12, 31, 23, 59, 50, 0}, 20000, {2000, 1, 1, 0, 0, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to.year * 10000 + c.to.month * 100 + c.to.day);
    EXPECT_TRUE(Same(advanced(c.from, c.ms), c.to));
  }
}

TEST(Clock, HeadlessWallTimeFollowsTheVirtualClock) {
  auto owned = std::make_unique<HeadlessConsole>();
  // Ownership moves into the machine below, so this reference is the way left to set the time.
  HeadlessConsole& console = *owned;
  install_machine(std::make_unique<Machine>(std::move(owned)));
  console.set_wall_time({2024, 3, 7, 23, 59, 50, 0});
  EXPECT_TRUE(Same(wall_clock(), {2024, 3, 7, 23, 59, 50, 0}));
  machine().pump(static_cast<int32_t>(20 * 18.2));  // about 20 s of waiting
  const CivilTime later = wall_clock();
  EXPECT_EQ(later.day, 8);
  // The 364 passed to pump falls just short of 20 s, so 23:59:50 reaches second 9, not 10.
  EXPECT_EQ(later.hour * 3600 + later.minute * 60 + later.second, 9);
  remove_machine();
}

}  // namespace
}  // namespace zynex::platform
