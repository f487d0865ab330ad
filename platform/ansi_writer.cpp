#include "platform/ansi_writer.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace zynex::platform {

namespace {

// The CGA palette by DOS colour number.
constexpr std::array<uint32_t, 16> kCga = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Marks that a terminal too small for the display is clipping it.
constexpr char32_t kClipRight = 0x25BA;   // ►
constexpr char32_t kClipBottom = 0x25BC;  // ▼
constexpr char32_t kClipBoth = 0x25E2;    // ◢
constexpr uint8_t kClipFg = 15, kClipBg = 4;  // bright white on red

int display_rows(const Display& d) { return std::clamp(d.rows, 1, kMaxRows); }

void append_number(std::string& out, int n) { out += std::to_string(n); }

void append_colour(std::string& out, uint8_t dos, bool background, bool truecolor) {
  if (!out.empty()) out += ';';
  if (truecolor) {
    const uint32_t rgb = kCga[dos & 15];
    out += background ? "48;2;" : "38;2;";
    append_number(out, static_cast<int>(rgb >> 16));
    out += ';';
    append_number(out, static_cast<int>((rgb >> 8) & 0xFF));
    out += ';';
    append_number(out, static_cast<int>(rgb & 0xFF));
    return;
  }
  const uint8_t a = AnsiWriter::ansi_colour(dos);
  append_number(out, (a < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + (a & 7));
}

}  // namespace

uint8_t AnsiWriter::ansi_colour(uint8_t dos) {
  return static_cast<uint8_t>((dos & 0x0A) | ((dos & 1) << 2) | ((dos & 4) >> 2));
}

void AnsiWriter::set_options(Options o) {
  opt_ = o;
  invalidate();
}

void AnsiWriter::resize(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  shown_.assign(static_cast<size_t>(rows_) * cols_, Cell{});
  invalidate();
}

void AnsiWriter::invalidate() {
  std::fill(shown_.begin(), shown_.end(), Cell{});
  pen_known_ = false;
  pos_known_ = false;
  cursor_visible_ = -1;
  cursor_style_ = -1;
}

int AnsiWriter::origin_col(const Display&) const {
  return opt_.centre ? std::max(0, (cols_ - kCols) / 2) : 0;
}

int AnsiWriter::origin_row(const Display& d) const {
  return opt_.centre ? std::max(0, (rows_ - display_rows(d)) / 2) : 0;
}

AnsiWriter::Cell AnsiWriter::wanted(const Display& d, int x, int y, int ox, int oy) const {
  const int drows = display_rows(d);
  const bool clip_cols = cols_ < kCols, clip_rows = rows_ < drows;
  const bool right_mark = clip_cols && x == cols_ - 1;
  const bool bottom_mark = clip_rows && y == rows_ - 1 && (x == 0 || x == cols_ - 1);
  if (right_mark || bottom_mark) {
    const char32_t g = right_mark && bottom_mark ? kClipBoth : right_mark ? kClipRight : kClipBottom;
    return Cell{g, kClipFg, kClipBg, 0};
  }
  const bool mono = d.mode == 7;
  const int dx = x - ox, dy = y - oy;
  if (dx < 0 || dx >= kCols || dy < 0 || dy >= drows) {
    return Cell{U' ', 7, static_cast<uint8_t>(mono ? 0 : d.border & 15), 0};
  }
  const uint8_t* c = d.cell(dx, dy);
  const uint8_t attr = c[1];
  Cell out{cp437_to_unicode(c[0]), static_cast<uint8_t>(attr & 15),
           static_cast<uint8_t>((attr >> 4) & 7), 0};
  if (mono) {
    // Monochrome display: reverse, invisible, underline or normal, each
    // with its intensity bit.
    const int fore = attr & 7, back = (attr >> 4) & 7;
    if (back == 7 && fore == 0) {
      out.fg = attr & 8;
      out.bg = 7;
    } else if (back == 0 && fore == 0) {
      out.fg = out.bg = 0;
    } else {
      out.fg = static_cast<uint8_t>(7 | (attr & 8));
      out.bg = 0;
      if (fore == 1) out.flags |= kUnderline;
    }
  }
  if (attr & 0x80) {
    if (d.blink) out.flags |= kBlink;
    else out.bg |= 8;
  }
  return out;
}

void AnsiWriter::move_to(std::string& out, int x, int y) {
  if (pos_known_ && cy_ == y && cx_ == x) return;
  if (pos_known_ && cy_ == y && x > cx_) {
    // A short gap of plain cells in the current pen is cheaper to write
    // again than to jump over.
    const int gap = x - cx_;
    bool rewrite = gap <= 3 && pen_known_;
    for (int i = cx_; rewrite && i < x; ++i) {
      const Cell& s = shown(i, y);
      rewrite = s.glyph < 0x80 && s.fg == pen_.fg && s.bg == pen_.bg && s.flags == pen_.flags;
    }
    if (rewrite) {
      for (int i = cx_; i < x; ++i) out.push_back(static_cast<char>(shown(i, y).glyph));
    } else {
      out += "\x1b[";
      if (gap > 1) append_number(out, gap);
      out += 'C';
    }
  } else {
    out += "\x1b[";
    if (y > 0 || x > 0) append_number(out, y + 1);
    if (x > 0) {
      out += ';';
      append_number(out, x + 1);
    }
    out += 'H';
  }
  pos_known_ = true;
  cx_ = x;
  cy_ = y;
}

void AnsiWriter::set_pen(std::string& out, const Cell& c) {
  std::string p;
  if (!pen_known_) {
    p = "0";
    if (c.flags & kBlink) p += ";5";
    if (c.flags & kUnderline) p += ";4";
    append_colour(p, c.fg, false, opt_.truecolor);
    append_colour(p, c.bg, true, opt_.truecolor);
  } else {
    const uint8_t changed = c.flags ^ pen_.flags;
    if (changed & kBlink) p += (c.flags & kBlink) ? "5" : "25";
    if (changed & kUnderline) {
      if (!p.empty()) p += ';';
      p += (c.flags & kUnderline) ? "4" : "24";
    }
    if (c.fg != pen_.fg) append_colour(p, c.fg, false, opt_.truecolor);
    if (c.bg != pen_.bg) append_colour(p, c.bg, true, opt_.truecolor);
  }
  pen_known_ = true;
  pen_.fg = c.fg;
  pen_.bg = c.bg;
  pen_.flags = c.flags;
  if (p.empty()) return;
  out += "\x1b[";
  out += p;
  out += 'm';
}

void AnsiWriter::put_cursor(std::string& out, const Display& d, int ox, int oy) {
  const uint16_t shape = d.cursor_shape;
  const bool hidden = shape == kCursorHidden || ((shape >> 8) & 0x20);
  const int tx = ox + d.cursor_col, ty = oy + d.cursor_row;
  const bool inside = d.cursor_col >= 0 && d.cursor_col < kCols && d.cursor_row >= 0 &&
                      d.cursor_row < display_rows(d) && tx < cols_ && ty < rows_ &&
                      !(cols_ < kCols && tx == cols_ - 1);
  if (hidden || !inside) {
    if (cursor_visible_ != 0) out += "\x1b[?25l";
    cursor_visible_ = 0;
    return;
  }
  // Scan lines: a cursor of three or more lines (or a split one) is a block,
  // anything thinner the usual underline. Both blink as the PC's does.
  const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
  const int style = (end - start >= 3 || start > end) ? 1 : 3;
  if (style != cursor_style_) {
    out += "\x1b[";
    append_number(out, style);
    out += " q";
    cursor_style_ = style;
  }
  move_to(out, tx, ty);
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

std::string AnsiWriter::frame(const Display& d) {
  std::string out;
  if (rows_ <= 0 || cols_ <= 0) return out;
  const int ox = origin_col(d), oy = origin_row(d);
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < cols_; ++x) {
      const Cell w = wanted(d, x, y, ox, oy);
      Cell& s = shown_[static_cast<size_t>(y) * cols_ + x];
      if (w == s) continue;
      move_to(out, x, y);
      set_pen(out, w);
      append_utf8(out, w.glyph);
      s = w;
      cx_ = x + 1;
      // At the last column the terminal's cursor position is not certain.
      if (cx_ >= cols_) pos_known_ = false;
    }
  }
  put_cursor(out, d, ox, oy);
  return out;
}

}  // namespace zynex::platform
