// The squeeze writer and the version 4 file it goes into.
//
// The writer looks only at the cells of the saved rectangle: a probe that
// reaches past the last cell counts as "not equal", so the bytes written
// depend on the image alone and a decoded image squeezes back to the same
// bytes.
#include <stdexcept>

#include "runtime/screen/bytes.h"
#include "runtime/screen/sqz.h"

namespace zynex {

namespace {

constexpr int kMinRun = 3;
constexpr int kNoCell = -1;  // a position outside the image

class ItemWriter {
 public:
  explicit ItemWriter(std::vector<uint8_t>& out) : out_(out) {}
  void word(uint8_t lo, uint8_t hi) {
    out_.push_back(lo);
    out_.push_back(hi);
  }
  void literal(const uint8_t* cells, int n) {
    word(static_cast<uint8_t>(n), 0x00);
    out_.insert(out_.end(), cells, cells + 2 * n);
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
  std::vector<uint8_t>& out_;
};

// Cells c(1)..c(n) of one stretch, with kNoCell past either end.
class Stretch {
 public:
  Stretch(const uint8_t* first, int n) : first_(first), n_(n) {}
  int at(int k) const {
    if (k < 1 || k > n_) return kNoCell;
    const uint8_t* c = first_ + 2 * (k - 1);
    return c[0] | (c[1] << 8);
  }
  // c(k) .. c(k + kMinRun) all present and equal.
  bool four_equal(int k) const {
    const int v = at(k);
    if (v == kNoCell) return false;
    for (int j = 1; j <= kMinRun; ++j) {
      if (at(k + j) != v) return false;
    }
    return true;
  }
  const uint8_t* ptr(int k) const { return first_ + 2 * (k - 1); }

 private:
  const uint8_t* first_;
  int n_;
};

void squeeze_sequence(const Stretch& c, int n_cells, ItemWriter& w) {
  int p = 1;
  while (p <= n_cells) {
    int i = 1;
    bool equal = false;
    while (i < 255 && p + i <= n_cells && !equal) {
      equal = c.four_equal(p + i - 1);
      ++i;
    }
    const int count = i - kMinRun + 2;
    if (count > 0) {
      w.literal(c.ptr(p), count);
      p += count;
    }
    int n = 1;
    while (c.at(p + n) == c.at(p) && p + n < n_cells && n < 255) ++n;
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
    int g = 1;
    bool equal = false;
    while (f + g + 1 <= width && !equal) {
      equal = c.four_equal(f + g - 1);
      ++g;
    }
    const int count = g - kMinRun + 1;
    if (count > 0) {
      w.literal(c.ptr(f), count);
      f += count;
    }
    int n = 1;
    while (c.at(f + n) == c.at(f) && f + n < width && n < width) ++n;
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
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(rect.cells()) * 2 + 64);
  ItemWriter w(out);
  auto cell = [&](int col, int row) {
    return screen.cells + (static_cast<size_t>(row - 1) * kScreenCols + static_cast<size_t>(col - 1)) * 2;
  };
  if (sequence_squeeze(rect, size_type)) {
    const int n = rect.cells();
    squeeze_sequence(Stretch(cell(1, rect.top), n), n, w);
  } else {
    for (int row = rect.top; row <= rect.bottom; ++row) {
      squeeze_row(Stretch(cell(rect.left, row), rect.width()), rect.width(), w);
    }
  }
  return out;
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
