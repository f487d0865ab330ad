#include "runtime/screen/cell_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace zynex {
namespace {

// Every run length up to five wide moves: the cells written are the run's,
// and the bytes on either side of it stay as they were.
TEST(CellCopy, FillAndCopyWriteExactlyTheirCells) {
  constexpr size_t kGuard = 32;
  for (size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::vector<uint8_t> src(2 * n);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 1);
    std::vector<uint8_t> filled(2 * n + 2 * kGuard, 0xEE), copied = filled;
    fill_cells(filled.data() + kGuard, 'x', 0x1F, n);
    copy_cells(copied.data() + kGuard, src.data(), n);
    for (size_t i = 0; i < filled.size(); ++i) {
      const bool inside = i >= kGuard && i < kGuard + 2 * n;
      ASSERT_EQ(filled[i], inside ? ((i - kGuard) % 2 ? 0x1F : 'x') : 0xEE) << i;
      ASSERT_EQ(copied[i], inside ? src[i - kGuard] : 0xEE) << i;
    }
  }
}

}  // namespace
}  // namespace zynex
