// The squeeze writer and the version 4 file it goes into.
//
// The writer looks only at the cells of the saved rectangle: a cell past the
// last one counts as "not equal", so the bytes written
// depend on the image alone and a decoded image squeezes back to the same
// bytes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/screen/bytes.h"
#include "runtime/screen/cell_copy.h"
#include "runtime/screen/sqz.h"

namespace zynex {

namespace {

constexpr int kMinRun = 3;

class ItemWriter {
 public:
  // Room for the worst case: every cell a one-cell literal block (4 bytes),
  // left uninitialised.
  explicit ItemWriter(size_t cells) : buf_(new uint8_t[4 * cells + 16]), p_(buf_.get()) {}
  std::vector<uint8_t> finish() const { return std::vector<uint8_t>(buf_.get(), p_); }
  void word(uint8_t lo, uint8_t hi) {
    p_[0] = lo;
    p_[1] = hi;
    p_ += 2;
  }
  void literal(const uint8_t* cells, int n) {
    word(static_cast<uint8_t>(n), 0x00);
    copy_cells(p_, cells, static_cast<size_t>(n));
    p_ += 2 * n;
  }
  void run(const uint8_t* cell, int n) {
    word(static_cast<uint8_t>(n), 0xFF);
    word(cell[0], cell[1]);
  }
  // Cells too short for a run: each on its own, inside a one-cell literal
  // block when its attribute would read as an item kind.
  void singles(const uint8_t* cells, int n) {
    for (int k = 0; k < n; ++k) {
      const uint8_t* c = cells + 2 * k;
      if (c[1] == 0x00 || c[1] == 0xFF) {
        literal(c, 1);
      } else {
        word(c[0], c[1]);
      }
    }
  }

 private:
  std::unique_ptr<uint8_t[]> buf_;
  uint8_t* p_;
};

// Cells c(1)..c(n) of one stretch as two bit sets over 0-based positions:
// `next_` has bit j when cell j equals cell j + 1, `four_` when cells j to
// j + 3 are all equal. A position past the last cell is never equal, so
// what the writer produces depends on the stretch alone.
class Stretch {
 public:
  Stretch(const uint8_t* first, int n, std::vector<uint64_t>& bits) : first_(first) {
    const size_t words = static_cast<size_t>(n) / 64 + 2;
    bits.assign(2 * words, 0);
    next_ = bits.data();
    four_ = next_ + words;
    int j = 0;
#if defined(__SSE2__)
    // Sixteen neighbours at a time, each word of bits stored once.
    uint64_t acc = 0;
    auto load = [first](int cell) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * cell)); };
    for (; j + 17 <= n; j += 16) {
      const __m128i eq = _mm_packs_epi16(_mm_cmpeq_epi16(load(j), load(j + 1)),
                                         _mm_cmpeq_epi16(load(j + 8), load(j + 9)));
      acc |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(eq))) << (j % 64);
      if (j % 64 == 48) {
        next_[j / 64] = acc;
        acc = 0;
      }
    }
    if (j % 64 != 0) next_[j / 64] = acc;
#endif
    for (; j + 1 < n; ++j) {
      const uint8_t* c = first + 2 * j;
      if (c[0] == c[2] && c[1] == c[3]) next_[j / 64] |= uint64_t{1} << (j % 64);
    }
    for (size_t w = 0; w + 1 < words; ++w) {
      const uint64_t d = next_[w], e = next_[w + 1];
      four_[w] = d & ((d >> 1) | (e << 63)) & ((d >> 2) | (e << 62));
    }
  }
  // c(k) .. c(k + kMinRun) all present and equal, for the first k in
  // [lo, hi] (1-based); 0 when there is none.
  int first_four(int lo, int hi) const {
    if (lo > hi) return 0;
    const int a = lo - 1, b = hi - 1;
    int w = a / 64;
    uint64_t x = four_[w] & (~uint64_t{0} << (a % 64));
    while (x == 0) {
      if (++w > b / 64) return 0;
      x = four_[w];
    }
    const int j = w * 64 + std::countr_zero(x);
    return j <= b ? j + 1 : 0;
  }
  // How many cells from c(k) on are equal to c(k), counting at most `cap`.
  int same(int k, int cap) const {
    int j = k - 1, count = 1;
    while (count < cap) {
      const uint64_t x = ~next_[j / 64] >> (j % 64);
      const int ones = x == 0 ? 64 - j % 64 : std::countr_zero(x);
      count += ones;
      j += ones;
      if (x != 0) break;
    }
    return std::min(count, cap);
  }
  const uint8_t* ptr(int k) const { return first_ + 2 * (k - 1); }

 private:
  const uint8_t* first_;
  uint64_t* next_;
  uint64_t* four_;
};

void squeeze_sequence(const Stretch& c, int n_cells, ItemWriter& w) {
  int p = 1;
  while (p <= n_cells) {
    // Literal cells up to the first run of four (at most 254 looked at).
    const int k = c.first_four(p, std::min(p + 253, n_cells - 1));
    const int i = k ? k - p + 2 : std::max(1, std::min(255, n_cells - p + 1));
    const int count = i - kMinRun + 2;
    if (count > 0) {
      w.literal(c.ptr(p), count);
      p += count;
    }
    // The run goes on while the cells are equal, short of the last cell.
    const int n = std::max(1, c.same(p, std::min(n_cells - p, 255)));
    if (n >= kMinRun) {
      w.run(c.ptr(p), n);
    } else {
      w.singles(c.ptr(p), n);
    }
    p += n;
  }
}

void squeeze_row(const Stretch& c, int width, ItemWriter& w) {
  int f = 1;
  while (f <= width) {
    const int k = c.first_four(f, width - 2);
    const int g = k ? k - f + 2 : std::max(1, width - f);
    const int count = g - kMinRun + 1;
    if (count > 0) {
      w.literal(c.ptr(f), count);
      f += count;
    }
    const int n = std::max(1, c.same(f, width - f));
    if (n >= kMinRun) {
      w.run(c.ptr(f), n);
    } else {
      w.singles(c.ptr(f), n);
    }
    f += n;
  }
}

bool sequence_squeeze(const ImageRect& rect, int size_type) {
  return size_type != kFull60 && ScreenTypeFromSize(rect.height(), rect.width(), size_type) != kSubScreen;
}

void check_args(CellView screen, const ImageRect& rect, int size_type) {
  if (!screen.cells || rect.left < 1 || rect.left > rect.right || rect.right > kScreenCols || rect.top < 1 ||
      rect.top > rect.bottom || rect.bottom > screen.rows) {
    throw std::invalid_argument("rectangle not on the working screen");
  }
  if (size_type < 1 || size_type > 6) throw std::invalid_argument("screen size type must be 1 to 6");
}

bool inside(const ImageRect& outer, const ImageRect& r) {
  return r.left >= outer.left && r.right <= outer.right && r.top >= outer.top && r.bottom <= outer.bottom;
}

}  // namespace

std::vector<uint8_t> Squeeze(CellView screen, const ImageRect& rect, int size_type) {
  check_args(screen, rect, size_type);
  ItemWriter w(static_cast<size_t>(rect.cells()));
  std::vector<uint64_t> bits;
  auto cell = [&](int col, int row) {
    return screen.cells + (static_cast<size_t>(row - 1) * kScreenCols + static_cast<size_t>(col - 1)) * 2;
  };
  if (sequence_squeeze(rect, size_type)) {
    const int n = rect.cells();
    squeeze_sequence(Stretch(cell(1, rect.top), n, bits), n, w);
  } else {
    for (int row = rect.top; row <= rect.bottom; ++row) {
      squeeze_row(Stretch(cell(rect.left, row), rect.width(), bits), rect.width(), w);
    }
  }
  return w.finish();
}

std::vector<uint8_t> BuildSqzFile(CellView screen, const ImageRect& rect, int size_type,
                                  std::span<const FieldBytes> fields, const SqzSaveOptions& opts) {
  const std::vector<uint8_t> stream = Squeeze(screen, rect, size_type);
  const int type = ScreenTypeFromSize(rect.height(), rect.width(), size_type);

  std::vector<const FieldBytes*> kept;
  for (const FieldBytes& f : fields) {
    const int col = FieldColumn(f), row = FieldRow(f);
    if (type != kSubScreen || (col >= rect.left && col <= rect.right && row >= rect.top && row <= rect.bottom)) {
      kept.push_back(&f);
    }
  }
  if (stream.size() > 0xFFFF - kSqzHeaderSize || kept.size() * kFieldRecordSize > 0xFFFF) {
    throw std::invalid_argument("screen too large for an SQZ file");
  }

  std::vector<uint8_t> file(kSqzHeaderSize, 0);
  std::span<uint8_t> h(file);
  h[0] = 'S';
  h[1] = 4;
  bytes::put16(h, 2, kSqzHeaderSize);
  bytes::put16(h, 4, static_cast<uint16_t>(stream.size()));
  if (!fields.empty()) {
    bytes::put16(h, 6, static_cast<uint16_t>(kSqzHeaderSize + stream.size()));
    bytes::put16(h, 8, static_cast<uint16_t>(kept.size() * kFieldRecordSize));
  }
  h[21] = static_cast<uint8_t>(type);
  h[22] = static_cast<uint8_t>(rect.top);
  h[23] = static_cast<uint8_t>(rect.left);
  h[24] = static_cast<uint8_t>(rect.bottom);
  h[25] = static_cast<uint8_t>(rect.right);
  h[26] = opts.border;
  h[27] = opts.bright ? 1 : 0;
  if (opts.has_menu && inside(rect, opts.menu)) {
    h[28] = static_cast<uint8_t>(opts.menu.top);
    h[29] = static_cast<uint8_t>(opts.menu.left);
    h[30] = static_cast<uint8_t>(opts.menu.bottom);
    h[31] = static_cast<uint8_t>(opts.menu.right);
    h[32] = 1;
  }
  h[33] = opts.bar;
  h[34] = static_cast<uint8_t>(LineByteForType(size_type));
  h[35] = 0xFF;

  file.insert(file.end(), stream.begin(), stream.end());
  for (const FieldBytes* f : kept) file.insert(file.end(), f->begin(), f->end());
  return file;
}

}  // namespace zynex
