// The progress bar of dbftool's long commands on standard error, when that
// is a terminal (see zynex::ProgressMeter); nothing otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/ground/progress.h"

namespace dbftool {

class Progress {
 public:
  explicit Progress(std::string label);
  ~Progress() { Done(); }
  // `records` done so far; `part` of `whole` gives the percentage (whole 0:
  // not known).
  void Step(int64_t records, int64_t part, int64_t whole);
  // Clears the bar, if one is shown, and stops following the engine.
  void Done();
  // Makes the engine's Pack and AppendFrom report to this bar until Done.
  void Follow();

 private:
  std::string label_;
  std::unique_ptr<zynex::ProgressMeter> meter_;  // none when not a terminal
  bool following_ = false;
};

}  // namespace dbftool
