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

// Glyphs a terminal without UTF-8 draws from its line-drawing set (letters
// of the VT100 set, best first) or, lacking that, as an ASCII stand-in.
// Double lines use the single-line shapes: the set has no double ones.
struct StandIn {
  char32_t glyph;
  const char* acs;
  char ascii;
};
constexpr StandIn kStandIns[] = {
    {0x2500, "q", '-'}, {0x2550, "q", '-'}, {0x2502, "x", '|'}, {0x2551, "x", '|'},
    {0x250C, "l", '+'}, {0x2552, "l", '+'}, {0x2553, "l", '+'}, {0x2554, "l", '+'},
    {0x2510, "k", '+'}, {0x2555, "k", '+'}, {0x2556, "k", '+'}, {0x2557, "k", '+'},
    {0x2514, "m", '+'}, {0x2558, "m", '+'}, {0x2559, "m", '+'}, {0x255A, "m", '+'},
    {0x2518, "j", '+'}, {0x255B, "j", '+'}, {0x255C, "j", '+'}, {0x255D, "j", '+'},
    {0x251C, "t", '+'}, {0x255E, "t", '+'}, {0x255F, "t", '+'}, {0x2560, "t", '+'},
    {0x2524, "u", '+'}, {0x2561, "u", '+'}, {0x2562, "u", '+'}, {0x2563, "u", '+'},
    {0x252C, "w", '+'}, {0x2564, "w", '+'}, {0x2565, "w", '+'}, {0x2566, "w", '+'},
    {0x2534, "v", '+'}, {0x2567, "v", '+'}, {0x2568, "v", '+'}, {0x2569, "v", '+'},
    {0x253C, "n", '+'}, {0x256A, "n", '+'}, {0x256B, "n", '+'}, {0x256C, "n", '+'},
    {0x2591, "ha", '#'}, {0x2592, "a", '#'}, {0x2593, "a", '#'}, {0x2588, "0", '#'},
    {0x2584, "", '#'}, {0x2580, "", '#'}, {0x258C, "", '#'}, {0x2590, "", '#'},
    {0x25A0, "0", '#'}, {0x25E2, "", '#'},
    {0x25BA, "+", '>'}, {0x25C4, ",", '<'}, {0x25B2, "-", '^'}, {0x25BC, ".", 'v'},
    {0x2192, "+", '>'}, {0x2190, ",", '<'}, {0x2191, "-", '^'}, {0x2193, ".", 'v'},
    {0x2666, "`", '*'}, {0x2022, "~", '*'}, {0x2219, "~", '.'}, {0x00B7, "~", '.'},
    {0x00B0, "f", 'o'}, {0x00B1, "g", '?'}, {0x2264, "y", '<'}, {0x2265, "z", '>'},
    {0x03C0, "{", '?'}, {0x00A3, "}", '?'}, {0x2195, "", '|'}, {0x2194, "", '-'},
};

int display_rows(const Display& d) { return std::clamp(d.rows, 1, kMaxRows); }

void append_number(std::string& out, int n) {
  char buf[12];
  int len = 0;
  do {
    buf[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len > 0) out.push_back(buf[--len]);
}

void append_colour(std::string& out, uint8_t dos, bool background, ColourMode mode) {
  if (!out.empty()) out += ';';
  if (mode == ColourMode::Direct) {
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

// SGR number that switches an attribute flag on or off.
struct FlagCode {
  uint8_t flag;
  const char *on, *off;
};
constexpr FlagCode kFlagCodes[] = {
    {AnsiWriter::kBold, "1", "22"},
    {AnsiWriter::kUnderline, "4", "24"},
    {AnsiWriter::kBlink, "5", "25"},
    {AnsiWriter::kReverse, "7", "27"},
};

}  // namespace

const char* colour_mode_name(ColourMode m) {
  switch (m) {
    case ColourMode::None: return "none";
    case ColourMode::Eight: return "8";
    case ColourMode::Sixteen: return "16";
    case ColourMode::Direct: return "direct";
  }
  return "16";
}

uint8_t monochrome_map_entry(uint8_t attr) {
  attr &= 0x7F;
  if (attr >= 0x70) return 0x70;
  if ((attr & 0x0F) == ((attr >> 4) & 0x07)) return 0x00;
  return (attr & 0x08) ? 0x0F : 0x07;
}

uint8_t AnsiWriter::ansi_colour(uint8_t dos) {
  return static_cast<uint8_t>((dos & 0x0A) | ((dos & 1) << 2) | ((dos & 4) >> 2));
}

uint32_t AnsiWriter::cga_rgb(uint8_t dos) { return kCga[dos & 15]; }

void AnsiWriter::set_options(Options o) {
  opt_ = std::move(o);
  acs_map_.fill(0);
  if (opt_.charset != Charset::Utf8 && !opt_.smacs.empty()) {
    const std::string& a = opt_.acsc;
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
      const auto from = static_cast<uint8_t>(a[i]);
      if (from < 128) acs_map_[from] = a[i + 1];
    }
  }
  invalidate();
}

AnsiWriter::Glyph AnsiWriter::encode(char32_t glyph) const {
  Glyph g;
  if (opt_.charset == Charset::Utf8) {
    append_utf8(g.bytes, glyph);
    return g;
  }
  if (const int b = charset_encode(opt_.charset, glyph); b >= 0x20 && b != 0x7F) {
    g.bytes.push_back(static_cast<char>(b));
    return g;
  }
  for (const StandIn& s : kStandIns) {
    if (s.glyph != glyph) continue;
    for (const char* p = s.acs; *p; ++p) {
      if (const char t = acs_map_[static_cast<uint8_t>(*p)]) {
        g.bytes.push_back(t);
        g.acs = true;
        return g;
      }
    }
    g.bytes.push_back(s.ascii);
    return g;
  }
  g.bytes.push_back('?');
  return g;
}

void AnsiWriter::resize(int rows, int cols) {
  rows_ = std::max(rows, 0);
  cols_ = std::max(cols, 0);
  shown_.assign(static_cast<size_t>(rows_) * cols_, Cell{});
  invalidate();
}

void AnsiWriter::invalidate() {
  std::fill(shown_.begin(), shown_.end(), Cell{});
  nothing_known_ = true;
  pen_known_ = false;
  pos_known_ = false;
  acs_on_ = false;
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
  const bool mono = d.mode == 7;
  const ColourMode mode = opt_.colours;
  Cell out;
  if (right_mark || bottom_mark) {
    const char32_t g = right_mark && bottom_mark ? kClipBoth : right_mark ? kClipRight : kClipBottom;
    out = Cell{g, kClipFg, kClipBg, 0};
  } else if (const int dx = x - ox, dy = y - oy; dx < 0 || dx >= kCols || dy < 0 || dy >= drows) {
    out = Cell{U' ', 7, static_cast<uint8_t>(mono || mode == ColourMode::None ? 0 : d.border & 15), 0};
  } else {
    const uint8_t* c = d.cell(dx, dy);
    uint8_t attr = c[1];
    bool underline = false;
    if (mode == ColourMode::None && !mono) {
      // No colour at all: the screen shows as the /M colour map shows it,
      // with blue on black (a monochrome monitor's underline colour)
      // underlined.
      underline = (attr & 0x77) == 0x01;
      attr = static_cast<uint8_t>(monochrome_map_entry(attr) | (attr & 0x80));
    }
    out = Cell{cp437_to_unicode(c[0]), static_cast<uint8_t>(attr & 15),
               static_cast<uint8_t>((attr >> 4) & 7), static_cast<uint8_t>(underline ? kUnderline : 0)};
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
  }
  switch (mode) {
    case ColourMode::None: {
      // Only attributes: light grey (or white) backgrounds as reverse,
      // intensity as bold, equal colours as nothing shown.
      const bool reverse = (out.bg & 7) == 7;
      if (reverse) out.flags |= kReverse;
      if (out.fg & 8) out.flags |= kBold;
      if (!reverse && (out.fg & 7) == (out.bg & 7)) {
        out.glyph = U' ';
        out.flags &= static_cast<uint8_t>(~(kUnderline | kBold));
      }
      out.fg = 7;
      out.bg = 0;
      break;
    }
    case ColourMode::Eight:
      if (out.fg & 8) out.flags |= kBold;
      if ((out.bg & 8) && opt_.blink_is_bright_background) out.flags |= kBlink;
      out.fg &= 7;
      out.bg &= 7;
      break;
    case ColourMode::Sixteen:
    case ColourMode::Direct:
      break;
  }
  return out;
}

void AnsiWriter::move_to(std::string& out, int x, int y) {
  if (pos_known_ && cy_ == y && cx_ == x) return;
  if (pos_known_ && cy_ == y && x > cx_) {
    // A short gap of plain cells in the current pen is cheaper to write
    // again than to jump over.
    const int gap = x - cx_;
    bool rewrite = gap <= 3 && pen_known_ && !acs_on_;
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
  const bool colours = opt_.colours != ColourMode::None;
  std::string p;
  if (!pen_known_) {
    p = "0";
    for (const FlagCode& f : kFlagCodes) {
      if (!(c.flags & f.flag)) continue;
      p += ';';
      p += f.on;
    }
    if (colours) {
      append_colour(p, c.fg, false, opt_.colours);
      append_colour(p, c.bg, true, opt_.colours);
    }
  } else {
    const uint8_t changed = c.flags ^ pen_.flags;
    for (const FlagCode& f : kFlagCodes) {
      if (!(changed & f.flag)) continue;
      if (!p.empty()) p += ';';
      p += (c.flags & f.flag) ? f.on : f.off;
    }
    if (colours && c.fg != pen_.fg) append_colour(p, c.fg, false, opt_.colours);
    if (colours && c.bg != pen_.bg) append_colour(p, c.bg, true, opt_.colours);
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

void AnsiWriter::put_glyph(std::string& out, char32_t glyph) {
  if (opt_.charset == Charset::Utf8) {
    append_utf8(out, glyph);
    return;
  }
  const Glyph g = encode(glyph);
  if (g.acs != acs_on_) {
    out += g.acs ? opt_.smacs : opt_.rmacs;
    acs_on_ = g.acs;
  }
  out += g.bytes;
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
    cursor_style_ever_ = true;
  }
  move_to(out, tx, ty);
  if (cursor_visible_ != 1) out += "\x1b[?25h";
  cursor_visible_ = 1;
}

void AnsiWriter::erase_screen(std::string& out, const Display& d, int ox, int oy) {
  // The blank cell most of the screen wants.
  std::vector<std::pair<Cell, int>> blanks;
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) {
      const Cell w = wanted(d, x, y, ox, oy);
      if (w.glyph != U' ' || w.flags != 0) continue;
      auto it = std::find_if(blanks.begin(), blanks.end(), [&](const auto& b) { return b.first == w; });
      if (it == blanks.end()) blanks.emplace_back(w, 1);
      else ++it->second;
    }
  const auto most = std::max_element(blanks.begin(), blanks.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  // Fewer than a row of them: painting the cells costs no more.
  if (most == blanks.end() || most->second < cols_) return;
  set_pen(out, most->first);
  out += "\x1b[2J";  // the cursor stays
  std::fill(shown_.begin(), shown_.end(), most->first);
}

std::string AnsiWriter::frame(const Display& d) {
  std::string out;
  if (rows_ <= 0 || cols_ <= 0) return out;
  const int ox = origin_col(d), oy = origin_row(d);
  // Nothing shown is known: one erase in the usual blank's colour replaces
  // painting those blanks row by row.
  if (nothing_known_ && opt_.erase) erase_screen(out, d, ox, oy);
  nothing_known_ = false;
  row_.resize(static_cast<size_t>(cols_));
  for (int y = 0; y < rows_; ++y) {
    Cell* shown_row = &shown_[static_cast<size_t>(y) * cols_];
    for (int x = 0; x < cols_; ++x) row_[x] = wanted(d, x, y, ox, oy);
    for (int x = 0; x < cols_; ++x) {
      const Cell& w = row_[x];
      if (w == shown_row[x]) continue;
      // How far the same cell goes on.
      int n = 1;
      if (opt_.erase || opt_.repeat)
        while (x + n < cols_ && row_[x + n] == w) ++n;
      move_to(out, x, y);
      set_pen(out, w);
      const bool blank = w.glyph == U' ' && w.flags == 0;
      // Erased blanks leave the cursor at their start: before a cell written
      // next to them, a repeated blank, which moves it past them, is shorter.
      const bool written_next = x + n < cols_ && row_[x + n] != shown_row[x + n];
      if (opt_.erase && blank && x + n == cols_ && n >= 4) {
        // Blanks to the end of the line; the cursor stays.
        out += "\x1b[K";
      } else if (opt_.erase && blank && n >= 9 && !(opt_.repeat && written_next)) {
        out += "\x1b[";
        append_number(out, n);
        out += 'X';
      } else if (opt_.repeat && n >= 2 && !(opt_.charset != Charset::Utf8 && encode(w.glyph).acs) &&
                 (n - 1) * (w.glyph < 0x80 ? 1 : w.glyph < 0x800 ? 2 : 3) > 6) {
        put_glyph(out, w.glyph);
        out += "\x1b[";
        append_number(out, n - 1);
        out += 'b';
        cx_ = x + n;
      } else {
        put_glyph(out, w.glyph);
        n = 1;
        cx_ = x + 1;
      }
      for (int k = 0; k < n; ++k) shown_row[x + k] = w;
      x += n - 1;
      // At the last column the terminal's cursor position is not certain.
      if (cx_ >= cols_) pos_known_ = false;
    }
  }
  // Whatever follows a frame (the shell's prompt, a child program) gets the
  // terminal's ordinary characters.
  if (acs_on_) {
    out += opt_.rmacs;
    acs_on_ = false;
  }
  put_cursor(out, d, ox, oy);
  return out;
}

}  // namespace zynex::platform
