/*
 * Formats a one-line progress text and limits how often it is drawn. Step returns early for calls
 * that come too soon, then passes a line built from the time since construction to the callback;
 * Done sends an empty line if one was shown.
 */
#include "runtime/ground/progress.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zynex {

std::string ProgressLine(double fraction, int64_t records, double seconds, int width) {
  char tail[96];
  const double rate = seconds > 0 ? static_cast<double>(records) / seconds : 0;
  std::snprintf(tail, sizeof tail, "%lld records  %.0f/s", static_cast<long long>(records), rate);
  std::string line;
  if (fraction >= 0) {
    fraction = std::min(fraction, 1.0);
    char pct[8];
    std::snprintf(pct, sizeof pct, "%3d%%  ", static_cast<int>(fraction * 100));
    // The brackets and blank take 3 columns, the percentage 6: width 80 with a 19-character tail
    // leaves 52, capped to a bar of 40.
    const int room = width - 3 - static_cast<int>(std::string(tail).size() + 6);
    const int bar = std::min(40, room);
    if (bar >= 10) {
      const int filled = static_cast<int>(fraction * bar);
      line = "[" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(bar - filled), ' ') +
             "] ";
    }
    line += pct;
  }
  line += tail;
  if (width > 0 && static_cast<int>(line.size()) > width) line.resize(static_cast<size_t>(width));
  return line;
}

}  // namespace zynex

namespace zynex {

ProgressMeter::ProgressMeter(std::function<void(const std::string& line)> show, std::function<int()> width)
    : show_(std::move(show)), width_(std::move(width)), start_(std::chrono::steady_clock::now()) {}

void ProgressMeter::Step(int64_t records, double fraction) {
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < std::chrono::milliseconds(100))) return;
  last_ = now;
  shown_ = true;
  show_(ProgressLine(fraction, records, std::chrono::duration<double>(now - start_).count(), width_()));
}

void ProgressMeter::Done() {
  if (!shown_) return;
  // Keeps the destructor's call from clearing again after an explicit Done.
  shown_ = false;
  show_("");
}

}  // namespace zynex
