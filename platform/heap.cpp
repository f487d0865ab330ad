// Heap budget: the free memory the runtime reports and its test limit.
#include "platform/services.h"

#include <sys/sysinfo.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>

namespace zynex::platform {

// ---- Heap budget -----------------------------------------------------------

HeapBudget& HeapBudget::instance() {
  // The environment is read once, on first use; changing the variable later has no effect until
  // load_from_env() runs again.
  static HeapBudget budget = [] {
    HeapBudget b;
    b.load_from_env();
    return b;
  }();
  return budget;
}

void HeapBudget::set_limit(std::optional<size_t> bytes) { limit_ = bytes; }

void HeapBudget::load_from_env() {
  limit_.reset();
  const char* v = std::getenv("ZYNEX_HEAP_LIMIT");
  if (!v || !*v) return;
  char* end = nullptr;
  errno = 0;
  unsigned long long n = std::strtoull(v, &end, 10);
  // Only a whole decimal number counts: "640" sets the limit, while "64K" stops at the K and
  // leaves it unset.
  if (errno == 0 && end && *end == '\0' && v[0] != '-') limit_ = static_cast<size_t>(n);
}

bool HeapBudget::reserve(size_t bytes) {
  // Comparing with the remainder avoids overflow in used_ + bytes. The first test keeps the
  // subtraction from wrapping when set_limit() went below used_. With limit 100 and 70 used, 30
  // fits and 31 is refused.
  if (limit_ && (used_ > *limit_ || bytes > *limit_ - used_)) return false;
  used_ += bytes;
  return true;
}

// Releasing more than is reserved stops at zero instead of wrapping.
void HeapBudget::release(size_t bytes) { used_ -= bytes < used_ ? bytes : used_; }

size_t HeapBudget::free_bytes() const {
  if (limit_) return used_ >= *limit_ ? 0 : *limit_ - used_;
  constexpr int64_t kFreshMs = 50;
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  // A negative time stamp means nothing is cached yet, so reset() forces a new query.
  if (system_free_at_ms_ >= 0 && now - system_free_at_ms_ < kFreshMs) return system_free_;
  struct sysinfo si {};
  if (sysinfo(&si) != 0) {
    system_free_ = std::numeric_limits<uint32_t>::max();
  } else {
    // sysinfo counts in units of mem_unit bytes.
    const unsigned long long avail = (static_cast<unsigned long long>(si.freeram) + si.bufferram) * si.mem_unit;
    system_free_ = static_cast<size_t>(avail);
  }
  system_free_at_ms_ = now;
  return system_free_;
}

size_t HeapBudget::largest_block() const { return free_bytes(); }

void HeapBudget::reset() {
  limit_.reset();
  used_ = 0;
  system_free_at_ms_ = -1;
}

}  // namespace zynex::platform
