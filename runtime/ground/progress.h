// Progress of long operations (packing, importing, appending): a line with
// a bar, the percentage, the records done and the rate, shown once the work
// has taken a second and redrawn at most ten times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zynex {

// The line for `fraction` of the work done (0 to 1; below 0: not known, no
// bar and no percentage), `records` done in `seconds`, within `width` columns.
std::string ProgressLine(double fraction, int64_t records, double seconds, int width);

class ProgressMeter {
 public:
  // `show` draws a line of at most `width()` columns; an empty line clears.
  ProgressMeter(std::function<void(const std::string& line)> show, std::function<int()> width);
  ~ProgressMeter() { Done(); }
  void Step(int64_t records, double fraction);
  // Clears the line if it was shown.
  void Done();

 private:
  std::function<void(const std::string&)> show_;
  std::function<int()> width_;
  std::chrono::steady_clock::time_point start_, last_;
  bool shown_ = false;
};

}  // namespace zynex
