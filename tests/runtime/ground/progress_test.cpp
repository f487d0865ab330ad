#include "runtime/ground/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace zynex {
namespace {

TEST(Progress, LineFitsItsWidth) {
  EXPECT_EQ(ProgressLine(0.5, 500, 2.0, 80), "[####################                    ]  50%  500 records  250/s");
  EXPECT_EQ(ProgressLine(1.5, 10, 0, 80), "[########################################] 100%  10 records  0/s");
  EXPECT_EQ(ProgressLine(0.25, 1234, 1.0, 40), "[##         ]  25%  1234 records  1234/s") << "the bar narrows";
  EXPECT_EQ(ProgressLine(0.25, 1234, 1.0, 30), " 25%  1234 records  1234/s") << "then goes";
  EXPECT_EQ(ProgressLine(-1, 7, 1.0, 80), "7 records  7/s") << "no percentage when not known";
  EXPECT_EQ(ProgressLine(0.5, 1, 1, 10).size(), 10u);
}

// Nothing in the first second; then the line, and at the end an empty one
// that clears it. A meter never shown clears nothing.
TEST(Progress, MeterWaitsASecondAndClearsWhatItShowed) {
  std::vector<std::string> shown;
  {
    ProgressMeter quick([&](const std::string& line) { shown.push_back(line); }, [] { return 60; });
    quick.Step(10, 0.1);
  }
  EXPECT_TRUE(shown.empty());
  ProgressMeter slow([&](const std::string& line) { shown.push_back(line); }, [] { return 60; });
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));
  slow.Step(10, 0.5);
  slow.Step(11, 0.6);  // within a tenth of a second: not redrawn
  slow.Done();
  slow.Done();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find(" 50%  10 records"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1], "");
}

}  // namespace
}  // namespace zynex
