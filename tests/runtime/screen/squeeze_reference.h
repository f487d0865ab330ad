// The squeeze writer written the plain way, one cell at a time: the bytes the
// fast writer must give for every image.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/screen/sqz.h"

namespace zynex::reference {

namespace detail {

constexpr int kMinRun = 3;
constexpr int kNoCell = -1;  // a position outside the image

// Collects the items. A two-byte word with 00h second heads a block of cells, one with FFh heads a
// run, and other words are bare cells.
class Items {
 public:
  std::vector<uint8_t> out;
  void word(uint8_t lo, uint8_t hi) {
    out.push_back(lo);
    out.push_back(hi);
  }
  void literal(const uint8_t* cells, int n) {
    word(static_cast<uint8_t>(n), 0x00);
    out.insert(out.end(), cells, cells + 2 * n);
  }
  void run(const uint8_t* cell, int n) {
    word(static_cast<uint8_t>(n), 0xFF);
    word(cell[0], cell[1]);
  }
  void singles(const uint8_t* cells, int n) {
    for (int k = 0; k < n; ++k) {
      const uint8_t* c = cells + 2 * k;
      // As a bare cell this attribute would read as a block or run header, so the cell goes out as
      // a block of one.
      if (c[1] == 0x00 || c[1] == 0xFF) {
        literal(c, 1);
      } else {
        word(c[0], c[1]);
      }
    }
  }
};

// Cells c(1)..c(n) of one stretch, with kNoCell past either end.
struct Cells {
  const uint8_t* first;
  int n;
  int at(int k) const {
    if (k < 1 || k > n) return kNoCell;
    const uint8_t* c = first + 2 * (k - 1);
    return c[0] | (c[1] << 8);
  }
  // Compares cells k to k+3. Past the end at() gives kNoCell, which no real cell value equals.
  bool four_equal(int k) const {
    const int v = at(k);
    if (v == kNoCell) return false;
    for (int j = 1; j <= kMinRun; ++j) {
      if (at(k + j) != v) return false;
    }
    return true;
  }
  const uint8_t* ptr(int k) const { return first + 2 * (k - 1); }
};

inline void sequence(const Cells& c, Items& w) {
  int p = 1;
  while (p <= c.n) {
    int i = 1;
    bool equal = false;
    while (i < 255 && p + i <= c.n && !equal) {
      equal = c.four_equal(p + i - 1);
      ++i;
    }
    // When four equal cells begin right at p, i ends at 2 and count is 1, so one cell goes out
    // ahead of the run.
    const int count = i - kMinRun + 2;
    if (count > 0) {
      w.literal(c.ptr(p), count);
      p += count;
    }
    // The last cell of the stretch stays out of the run: 127 equal cells left give a run of 126
    // and a single.
    int n = 1;
    while (c.at(p + n) == c.at(p) && p + n < c.n && n < 255) ++n;
    if (n >= kMinRun) {
      w.run(c.ptr(p), n);
    } else {
      w.singles(c.ptr(p), n);
    }
    p += n;
  }
}

inline void row(const Cells& c, Items& w) {
  int f = 1;
  while (f <= c.n) {
    int g = 1;
    bool equal = false;
    while (f + g + 1 <= c.n && !equal) {
      equal = c.four_equal(f + g - 1);
      ++g;
    }
    // One less than in sequence(): ten equal cells give g = 2 and count 0, then a run of 9 and a
    // single.
    const int count = g - kMinRun + 1;
    if (count > 0) {
      w.literal(c.ptr(f), count);
      f += count;
    }
    int n = 1;
    while (c.at(f + n) == c.at(f) && f + n < c.n && n < c.n) ++n;
    if (n >= kMinRun) {
      w.run(c.ptr(f), n);
    } else {
      w.singles(c.ptr(f), n);
    }
    f += n;
  }
}

}  // namespace detail

// Squeeze's items for `rect` (arguments already known to be good).
inline std::vector<uint8_t> Squeeze(CellView screen, const ImageRect& rect, int size_type) {
  auto cell = [&](int col, int r) { return screen.cells + ((r - 1) * kScreenCols + (col - 1)) * 2; };
  detail::Items w;
  // Full screens form one stretch across row ends; sub-screens, and images of the 60-line size, go
  // row by row.
  if (size_type != kFull60 && ScreenTypeFromSize(rect.height(), rect.width(), size_type) != kSubScreen) {
    detail::sequence({cell(1, rect.top), rect.cells()}, w);
  } else {
    for (int r = rect.top; r <= rect.bottom; ++r) detail::row({cell(rect.left, r), rect.width()}, w);
  }
  return w.out;
}

}  // namespace zynex::reference
