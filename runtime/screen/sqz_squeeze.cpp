// The squeeze writer and the version 4 file it goes into.
//
// The writer looks only at the cells of the saved rectangle: a cell past the
// last one counts as "not equal", so the bytes written
// depend on the image alone and a decoded image squeezes back to the same
// bytes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/ground/bytes.h"
#include "runtime/screen/cell_copy.h"
#include "runtime/screen/sqz.h"

namespace zynex {

namespace {

constexpr int kMinRun = 3;

// Room for the items of `cells` cells in the worst case (every cell a
// one-cell literal block, 4 bytes) and for the last wide move of a literal,
// left uninitialised: on the stack for every working screen size.
class ItemBuffer {
 public:
  explicit ItemBuffer(size_t cells) : start_(local_) {
    if (4 * cells + 16 > sizeof local_) {
      large_.reset(new uint8_t[4 * cells + 16]);
      start_ = large_.get();
    }
  }
  ItemBuffer(const ItemBuffer&) = delete;
  ItemBuffer& operator=(const ItemBuffer&) = delete;
  uint8_t* start() const { return start_; }

 private:
  uint8_t local_[4 * kScreenCols * kMaxScreenRows + 16];
  std::unique_ptr<uint8_t[]> large_;
  uint8_t* start_;
};

// Writes items at `p`. Held by value in the loops that write, so that the
// place stays in a register across the byte stores. Cells up to
// `readable_end` may be read past a literal's end.
struct ItemWriter {
  uint8_t* p;
  const uint8_t* readable_end;

  void literal(const uint8_t* cells, int n) {
    p[0] = static_cast<uint8_t>(n);
    p[1] = 0x00;
    const size_t bytes = 2 * static_cast<size_t>(n);
    if (static_cast<size_t>(readable_end - cells) >= bytes + 14) {
      // Sixteen bytes a move, the last one running over the end.
      for (size_t i = 0; i < bytes; i += 16) std::memcpy(p + 2 + i, cells + i, 16);
    } else {
      copy_cells(p + 2, cells, static_cast<size_t>(n));
    }
    p += 2 + bytes;
  }
  void run(const uint8_t* cell, int n) {
    p[0] = static_cast<uint8_t>(n);
    p[1] = 0xFF;
    p[2] = cell[0];
    p[3] = cell[1];
    p += 4;
  }
  // Cells too short for a run: each on its own, inside a one-cell literal
  // block when its attribute would read as an item kind.
  void singles(const uint8_t* cells, int n) {
    for (int k = 0; k < n; ++k) {
      const uint8_t* c = cells + 2 * k;
      if (c[1] == 0x00 || c[1] == 0xFF) {
        literal(c, 1);
      } else {
        p[0] = c[0];
        p[1] = c[1];
        p += 2;
      }
    }
  }
};

// Words of bits the stretch of `cells` cells needs, per bit set.
constexpr size_t stretch_words(int cells) { return static_cast<size_t>(cells) / 64 + 2; }
constexpr int kBitSets = 3;

// The cells of one stretch, 0-based, as bit sets: `next_` has bit j when
// cell j equals cell j + 1, `four_` when cells j to j + 3 are all equal,
// `last_` when j is the last such j of a run (cell j + 3 ends the run). A
// position past the last cell is never equal, so what the writer produces
// depends on the stretch alone.
class Stretch {
 public:
  // `bits` has room for kBitSets * stretch_words(n).
  Stretch(const uint8_t* first, int n, uint64_t* bits) : first_(first) {
    const size_t words = stretch_words(n);
    next_ = bits;
    four_ = bits + words;
    last_ = bits + 2 * words;
    int j = 0;
#if defined(__SSE2__)
    // Sixteen neighbours to a compare, a word of bits to a store.
    auto sixteen = [first](int cell) {
      auto load = [first](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * at)); };
      const __m128i eq = _mm_packs_epi16(_mm_cmpeq_epi16(load(cell), load(cell + 1)),
                                         _mm_cmpeq_epi16(load(cell + 8), load(cell + 9)));
      return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(eq)));
    };
    for (; j + 65 <= n; j += 64) {
      next_[static_cast<unsigned>(j) / 64] =
          sixteen(j) | sixteen(j + 16) << 16 | sixteen(j + 32) << 32 | sixteen(j + 48) << 48;
    }
    std::fill(next_ + static_cast<unsigned>(j) / 64, next_ + words, 0);
    for (; j + 17 <= n; j += 16) next_[static_cast<unsigned>(j) / 64] |= sixteen(j) << (j % 64);
#else
    std::fill(next_, next_ + words, 0);
#endif
    for (; j + 1 < n; ++j) {
      const uint8_t* c = first + 2 * j;
      if (c[0] == c[2] && c[1] == c[3]) next_[static_cast<unsigned>(j) / 64] |= uint64_t{1} << (j % 64);
    }
    for (size_t w = 0; w + 1 < words; ++w) {
      const uint64_t d = next_[w], e = next_[w + 1];
      four_[w] = d & ((d >> 1) | (e << 63)) & ((d >> 2) | (e << 62));
    }
    four_[words - 1] = 0;
    for (size_t w = 0; w + 1 < words; ++w) last_[w] = four_[w] & ~((four_[w] >> 1) | (four_[w + 1] << 63));
    last_[words - 1] = 0;
  }
  // The first j in [lo, hi] where cells j to j + kMinRun are equal; -1 when
  // there is none. `hi` is short of the last cell.
  int first_four(int lo, int hi) const {
    if (lo > hi) return -1;
    unsigned w = static_cast<unsigned>(lo) / 64;
    uint64_t x = four_[w] >> (lo % 64);
    int base = lo;
    while (x == 0) {
      base = static_cast<int>(++w * 64);
      if (base > hi) return -1;
      x = four_[w];
    }
    const int k = base + std::countr_zero(x);
    return k <= hi ? k : -1;
  }
  // The last cell of the first run of four or more that ends at or after
  // cell q, looking at most `span` cells on (q + span short of the last
  // cell); past that, a cell beyond q + span. Found from q rather than from
  // the run's first cell, so that the two look-ups do not wait on each other.
  int run_end(int q, int span) const {
    const int hi = q + span;
    unsigned w = static_cast<unsigned>(q) / 64;
    uint64_t x = last_[w] >> (q % 64);
    int base = q;
    while (x == 0) {
      base = static_cast<int>(++w * 64);
      if (base > hi) return hi + kMinRun + 1;
      x = last_[w];
    }
    return base + std::countr_zero(x) + kMinRun;
  }
  // How many cells from cell q on are equal to it, counting at most `cap`
  // and at least one.
  int same(int q, int cap) const {
    unsigned w = static_cast<unsigned>(q) / 64;
    // Bit j of `x`: cell j differs from cell j + 1 (or is the last).
    uint64_t x = (~next_[w] >> (q % 64)) << (q % 64);
    while (x == 0) {
      if (static_cast<int>(++w * 64) - q >= cap) return std::max(1, cap);
      x = ~next_[w];
    }
    const int count = static_cast<int>(w * 64) + std::countr_zero(x) - q + 1;
    return std::max(1, std::min(count, cap));
  }
  const uint8_t* cell(int q) const { return first_ + 2 * q; }

 private:
  const uint8_t* first_;
  uint64_t* next_;
  uint64_t* four_;
  uint64_t* last_;
};

// A run of n cells from cell q, or its cells one by one when it is too short.
void run_or_singles(const Stretch& c, int q, int n, ItemWriter& w) {
  if (n >= kMinRun) {
    w.run(c.cell(q), n);
  } else {
    w.singles(c.cell(q), n);
  }
}

// The whole rectangle as one stretch: a literal ends with the first cell of
// the run that follows it.
ItemWriter squeeze_sequence(const Stretch c, int n_cells, ItemWriter w) {
  constexpr int kMaxLiteral = 254, kMaxRun = 255;
  int q = 0;
  while (q < n_cells) {
    // Literal cells up to the first run of four (at most 254 looked at).
    const int a = c.first_four(q, std::min(q + kMaxLiteral - 1, n_cells - 2));
    const int b = c.run_end(q, std::min(kMaxLiteral + kMaxRun, n_cells - 1 - q));
    if (a >= 0) {
      w.literal(c.cell(q), a - q + 1);
      // The run goes on to its last equal cell, short of the last cell.
      const int n = std::max(1, std::min({b - a, n_cells - 2 - a, kMaxRun}));
      run_or_singles(c, a + 1, n, w);
      q = a + 1 + n;
    } else {
      const int count = std::min(kMaxLiteral, n_cells - 1 - q);
      if (count > 0) {
        w.literal(c.cell(q), count);
        q += count;
      }
      const int n = c.same(q, std::min(n_cells - 1 - q, kMaxRun));
      run_or_singles(c, q, n, w);
      q += n;
    }
  }
  return w;
}

// One row of a sub-screen: a literal ends before the run that follows it.
ItemWriter squeeze_row(const Stretch c, int width, ItemWriter w) {
  int f = 0;
  while (f < width) {
    const int a = c.first_four(f, width - 3);
    const int b = c.run_end(f, width - 1 - f);
    if (a >= 0) {
      if (a > f) w.literal(c.cell(f), a - f);
      // The run goes on to its last equal cell, short of the row's last.
      const int n = std::max(1, std::min(b - a + 1, width - 1 - a));
      run_or_singles(c, a, n, w);
      f = a + n;
    } else {
      const int count = width - f - 3;
      if (count > 0) {
        w.literal(c.cell(f), count);
        f += count;
      }
      const int n = c.same(f, width - 1 - f);
      run_or_singles(c, f, n, w);
      f += n;
    }
  }
  return w;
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
  const uint8_t* end = screen.cells + static_cast<size_t>(screen.rows) * kScreenCols * 2;
  ItemBuffer items(static_cast<size_t>(rect.cells()));
  ItemWriter w{items.start(), end};
  auto cell = [&](int col, int row) {
    return screen.cells + (static_cast<size_t>(row - 1) * kScreenCols + static_cast<size_t>(col - 1)) * 2;
  };
  const bool sequence = sequence_squeeze(rect, size_type);
  const int stretch = sequence ? rect.cells() : rect.width();
  // The bit sets live on the stack for every working screen size.
  std::array<uint64_t, kBitSets * stretch_words(kScreenCols * kMaxScreenRows)> local;
  std::vector<uint64_t> large;
  uint64_t* bits = local.data();
  if (kBitSets * stretch_words(stretch) > local.size()) {
    large.resize(kBitSets * stretch_words(stretch));
    bits = large.data();
  }
  if (sequence) {
    w = squeeze_sequence(Stretch(cell(1, rect.top), stretch, bits), stretch, w);
  } else {
    for (int row = rect.top; row <= rect.bottom; ++row) {
      w = squeeze_row(Stretch(cell(rect.left, row), stretch, bits), stretch, w);
    }
  }
  return std::vector<uint8_t>(items.start(), w.p);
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
