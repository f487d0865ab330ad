#include "tools/dbftool/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "runtime/database/bulk.h"
#include "runtime/ground/progress.h"

namespace dbftool {

Progress::Progress(std::string label)
    : label_(std::move(label)), terminal_(::isatty(STDERR_FILENO) == 1), start_(std::chrono::steady_clock::now()) {}

void Progress::Step(int64_t records, int64_t part, int64_t whole) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < std::chrono::seconds(1) || (shown_ && now - last_ < std::chrono::milliseconds(100))) return;
  last_ = now;
  int width = 80;
  winsize ws{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) width = ws.ws_col;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double fraction = whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : -1;
  const int room = width - 1 - static_cast<int>(label_.size()) - 1;  // the last column stays free
  const std::string line = label_ + " " + zynex::ProgressLine(fraction, records, seconds, room);
  std::fprintf(stderr, "\r%s\033[K", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void Progress::Done() {
  if (following_) {
    zynex::db::Bulk().progress = nullptr;
    following_ = false;
  }
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void Progress::Follow() {
  following_ = true;
  zynex::db::Bulk().progress = [this](int64_t done, int64_t total) { Step(done, done, total); };
}

}  // namespace dbftool
