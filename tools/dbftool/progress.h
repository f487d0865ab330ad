// The progress bar of dbftool's long commands on standard error: drawn when
// standard error is a terminal and the work has taken a second, redrawn at
// most ten times a second, and cleared at the end. Nothing otherwise.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace dbftool {

class Progress {
 public:
  explicit Progress(std::string label);
  ~Progress() { Done(); }
  // `records` done so far; `part` of `whole` gives the percentage (whole 0:
  // not known).
  void Step(int64_t records, int64_t part, int64_t whole);
  // Clears the bar, if one is shown.
  void Done();
  // Makes the engine's Pack and AppendFrom report to this bar while it lives.
  void Follow();

 private:
  std::string label_;
  bool terminal_;
  bool shown_ = false, following_ = false;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace dbftool
