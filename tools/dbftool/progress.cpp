/*
 * Draws a one-line progress bar on standard error, but only where that is a terminal: otherwise
 * the constructor makes no meter, and Step, Follow and Done find it null and do nothing.
 */
#include "tools/dbftool/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "runtime/database/bulk.h"

namespace dbftool {

Progress::Progress(std::string label) : label_(std::move(label)) {
  if (::isatty(STDERR_FILENO) != 1) return;
  meter_ = std::make_unique<zynex::ProgressMeter>(
      [this](const std::string& line) {
        if (line.empty()) std::fputs("\r\033[K", stderr);
        else std::fprintf(stderr, "\r%s %s\033[K", label_.c_str(), line.c_str());
        std::fflush(stderr);
      },
      [this] {
        winsize ws{};
        const int cols = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 ? ws.ws_col : 80;
        return cols - 2 - static_cast<int>(label_.size());  // the last column stays free
      });
}

void Progress::Step(int64_t records, int64_t part, int64_t whole) {
  // A negative share tells the meter that the whole is unknown, which also avoids dividing by 0.
  if (meter_) meter_->Step(records, whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : -1);
}

void Progress::Done() {
  if (following_) {
    zynex::db::Bulk().progress = nullptr;
    following_ = false;
  }
  if (meter_) meter_->Done();
}

void Progress::Follow() {
  if (!meter_) return;
  following_ = true;
  // The hook holds this object's address, so Done has to clear it before the object goes; the
  // destructor sees to that.
  zynex::db::Bulk().progress = [this](int64_t done, int64_t total) { Step(done, done, total); };
}

}  // namespace dbftool
