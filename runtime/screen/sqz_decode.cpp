// Reading SQZ images: header checks and the cell stream decoder. The same
// walker checks a stream (no destination) and decodes it into a canvas.
#include <algorithm>
#include <cstring>

#include "runtime/ground/bytes.h"
#include "runtime/screen/cell_copy.h"
#include "runtime/screen/sqz.h"

namespace zynex {

namespace {

// Writes the cells of one stretch (a sub-screen row, or a full screen's whole
// sequence) into a destination; cells outside the visible window
// [skip, skip + visible) of the stretch are dropped. A null destination only
// counts.
class StretchWriter {
 public:
  StretchWriter(uint8_t* dst, size_t skip, size_t visible, const uint8_t* reduce)
      : dst_(dst), lo_(skip), hi_(skip + visible), reduce_(reduce) {}

  void run(const uint8_t* cell, size_t n) {
    const size_t a = clip_lo(pos_), b = clip_hi(pos_ + n);
    if (dst_ && a < b) fill_cells(dst_ + (a - lo_) * 2, cell[0], reduce_ ? reduce_[cell[1]] : cell[1], b - a);
    pos_ += n;
  }

  void literal(const uint8_t* src, size_t n) {
    const size_t a = clip_lo(pos_), b = clip_hi(pos_ + n);
    if (dst_ && a < b) {
      const uint8_t* s = src + (a - pos_) * 2;
      uint8_t* p = dst_ + (a - lo_) * 2;
      if (!reduce_) {
        std::memcpy(p, s, (b - a) * 2);
      } else {
        for (size_t i = a; i < b; ++i, p += 2, s += 2) {
          p[0] = s[0];
          p[1] = reduce_[s[1]];
        }
      }
    }
    pos_ += n;
  }

 private:
  size_t clip_lo(size_t v) const { return v < lo_ ? lo_ : (v > hi_ ? hi_ : v); }
  size_t clip_hi(size_t v) const { return v > hi_ ? hi_ : (v < lo_ ? lo_ : v); }

  uint8_t* dst_;
  size_t lo_, hi_;
  const uint8_t* reduce_;
  size_t pos_ = 0;
};

// The common case: the whole stretch lands on the canvas unreduced, so each
// item goes straight to its place.
class DirectWriter {
 public:
  explicit DirectWriter(uint8_t* dst) : p_(dst) {}
  void run(const uint8_t* cell, size_t n) {
    fill_cells(p_, cell[0], cell[1], n);
    p_ += 2 * n;
  }
  void literal(const uint8_t* src, size_t n) {
    copy_cells(p_, src, n);
    p_ += 2 * n;
  }

 private:
  uint8_t* p_;
};

// Decodes items from [*p, end) until exactly `cells` cells are written.
// False when an item needs bytes past `end` or would write past the stretch.
template <class Writer>
bool walk_stretch(const uint8_t*& pos, const uint8_t* end, size_t cells, Writer& w) {
  // A local cursor: stores of cells through byte pointers could alias `pos`.
  const uint8_t* p = pos;
  size_t done = 0;
  bool ok = true;
  while (done < cells) {
    if (end - p < 2) {
      ok = false;
      break;
    }
    const uint8_t n = p[0], kind = p[1];
    if (kind == 0xFF) {
      if (end - p < 4 || n > cells - done) {
        ok = false;
        break;
      }
      w.run(p + 2, n);
      p += 4;
      done += n;
    } else if (kind == 0x00) {
      if (static_cast<size_t>(end - p - 2) < 2u * n || n > cells - done) {
        ok = false;
        break;
      }
      w.literal(p + 2, n);
      p += 2 + 2 * static_cast<size_t>(n);
      done += n;
    } else {
      w.literal(p, 1);
      p += 2;
      done += 1;
    }
  }
  pos = p;
  return ok;
}

// Walks one stretch with the direct writer when it can, else the clipping one.
bool walk(const uint8_t*& p, const uint8_t* end, size_t cells, uint8_t* dst, size_t skip, size_t visible,
          const uint8_t* reduce) {
  if (dst && skip == 0 && visible == cells && !reduce) {
    DirectWriter w(dst);
    return walk_stretch(p, end, cells, w);
  }
  StretchWriter w(dst, skip, visible, reduce);
  return walk_stretch(p, end, cells, w);
}

// Full screens except the 60-line one are coded as one sequence of cells.
bool coded_as_sequence(int type) { return type >= 1 && type <= 6 && type != kFull60; }

bool valid_rect(const ImageRect& r) {
  return r.left >= 1 && r.left <= r.right && r.right <= kScreenCols && r.top >= 1 && r.top <= r.bottom &&
         r.bottom <= kMaxScreenRows;
}

// Walks (and with a canvas, writes) the image's cells placed with the cell
// rectangle's top-left at (left, top). Returns the stream bytes used, or
// nothing when the stream is corrupt.
std::optional<size_t> decode(std::span<const uint8_t> data, const SqzImage& img, int left, int top,
                             Canvas canvas, const uint8_t* reduce) {
  if (img.cells_offset > data.size() || img.cells_length > data.size() - img.cells_offset) return std::nullopt;
  const uint8_t* begin = data.data() + img.cells_offset;
  const uint8_t* p = begin;
  const uint8_t* end = begin + img.cells_length;
  const ImageRect cr = SqzCellRect(img);
  const auto rows = static_cast<long>(canvas.mem ? canvas.rows : 0);
  if (coded_as_sequence(img.type)) {
    // One sequence over whole rows: visible rows are those on the canvas.
    const long first = top - 1, count = cr.height();
    const long vis_lo = first < 0 ? -first : 0;
    const long vis_hi = first + count > rows ? rows - first : count;
    uint8_t* dst = nullptr;
    size_t skip = 0, visible = 0;
    if (canvas.mem && vis_hi > vis_lo) {
      dst = canvas.mem + static_cast<size_t>(first + vis_lo) * kScreenCols * 2;
      skip = static_cast<size_t>(vis_lo) * kScreenCols;
      visible = static_cast<size_t>(vis_hi - vis_lo) * kScreenCols;
    }
    if (!walk(p, end, static_cast<size_t>(count) * kScreenCols, dst, skip, visible, reduce)) return std::nullopt;
  } else {
    const long width = cr.width();
    const long col0 = left - 1;
    const long skip = col0 < 0 ? -col0 : 0;
    const long vis_end = col0 + width > kScreenCols ? kScreenCols - col0 : width;
    for (int r = 0; r < cr.height(); ++r) {
      const long row = top - 1 + r;
      uint8_t* dst = nullptr;
      size_t visible = 0;
      if (canvas.mem && row >= 0 && row < rows && vis_end > skip) {
        dst = canvas.mem + (static_cast<size_t>(row) * kScreenCols + static_cast<size_t>(col0 + skip)) * 2;
        visible = static_cast<size_t>(vis_end - skip);
      }
      if (!walk(p, end, static_cast<size_t>(width), dst, static_cast<size_t>(skip), visible, reduce))
        return std::nullopt;
    }
  }
  return static_cast<size_t>(p - begin);
}

SqzStatus parse_v4(std::span<const uint8_t> d, SqzImage& img, bool accept_type5) {
  using namespace bytes;
  if (d.size() < kSqzHeaderSize) return SqzStatus::kInvalid;
  img.version = 4;
  img.cells_offset = get16(d, 2);
  img.cells_length = get16(d, 4);
  img.fields_offset = get16(d, 6);
  img.fields_length = get16(d, 8);
  img.type = d[21];
  img.rect = {d[23], d[22], d[25], d[24]};
  img.border = d[26];
  img.bright = d[27];
  img.blink = d[27] ? 9 : 41;
  img.has_menu = d[32] != 0;
  img.menu = {d[29], d[28], d[31], d[30]};
  img.bar = d[33];
  const uint8_t lb = d[34];
  img.line_byte = (lb == 43 || lb == 50 || lb == 60 || lb == 66) ? lb : 25;
  if (!valid_rect(img.rect) || (img.has_menu && !valid_rect(img.menu))) return SqzStatus::kInvalid;
  if (img.cells_offset > d.size() || img.cells_length > d.size() - img.cells_offset) return SqzStatus::kInvalid;
  img.end = img.cells_offset + img.cells_length;
  if (img.fields_length != 0) {
    if (img.fields_offset > d.size() || img.fields_length > d.size() - img.fields_offset) return SqzStatus::kInvalid;
    img.end = std::max(img.end, img.fields_offset + img.fields_length);
  }
  if (img.type > kFull66 || (img.type == kFull60 && !accept_type5)) return SqzStatus::kUnknownType;
  const auto used = decode(d, img, 1, 1, Canvas{}, nullptr);
  if (!used) return SqzStatus::kInvalid;
  img.cells_used = *used;
  return SqzStatus::kOk;
}

SqzStatus parse_v3(std::span<const uint8_t> d, SqzImage& img) {
  if (d.size() < kSqzV3HeaderSize) return SqzStatus::kInvalid;
  img.version = 3;
  img.rect = {d[3], d[2], d[5], d[4]};
  img.border = d[6];
  img.bar = d[7];
  img.blink = d[8];
  img.bright = d[8] == 9 ? 1 : 0;
  img.has_menu = (d[11] & 1) != 0;
  img.line_byte = 25;
  if (!valid_rect(img.rect)) return SqzStatus::kInvalid;
  const int cells = img.rect.cells();
  img.type = cells == 1920 ? kFull24 : cells == 2000 ? kFull25 : kSubScreen;
  img.cells_offset = kSqzV3HeaderSize;
  img.cells_length = d.size() - kSqzV3HeaderSize;
  const auto used = decode(d, img, 1, 1, Canvas{}, nullptr);
  if (!used) return SqzStatus::kInvalid;
  img.cells_used = *used;
  img.end = img.cells_offset + img.cells_used;
  if (img.has_menu) {
    if (d.size() - img.end < 4) return SqzStatus::kInvalid;
    img.menu = {d[img.end + 1], d[img.end], d[img.end + 3], d[img.end + 2]};
    if (!valid_rect(img.menu)) return SqzStatus::kInvalid;
    img.end += 4;
  }
  return SqzStatus::kOk;
}

}  // namespace

SqzStatus ParseSqz(std::span<const uint8_t> data, SqzImage& out, bool accept_type5) {
  out = SqzImage{};
  if (data.size() < 2 || data[0] != 'S') return SqzStatus::kInvalid;
  if (data[1] == 4) return parse_v4(data, out, accept_type5);
  if (data[1] == 3) return parse_v3(data, out);
  return SqzStatus::kInvalid;
}

ImageRect SqzCellRect(const SqzImage& img) {
  if (!coded_as_sequence(img.type)) return img.rect;
  const int lines = ScreenTypeLines(img.type);
  const bool shaped = img.rect.left == 1 && img.rect.right == kScreenCols && img.rect.height() == lines;
  const int top = shaped ? img.rect.top : 1;
  return {1, top, kScreenCols, top + lines - 1};
}

bool DecodeSqzCells(std::span<const uint8_t> data, const SqzImage& img, int left, int top, Canvas canvas,
                    const uint8_t* reduce) {
  if (img.type > kFull66) return false;
  return decode(data, img, left, top, canvas, reduce).has_value();
}

}  // namespace zynex
