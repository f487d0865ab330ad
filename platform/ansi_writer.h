// Diffing ANSI writer: keeps a copy of what the terminal shows and turns a
// display into the bytes that bring the terminal up to date: only changed
// cells, cursor moves only where needed, SGR changes only when the colours
// change. Code page 437 is drawn as its PC glyphs in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zynex::platform {

struct Display;

class AnsiWriter {
 public:
  struct Options {
    bool truecolor = false;  // exact CGA palette instead of the 16 ANSI colours
    bool centre = true;      // centre the display in a larger terminal
  };

  AnsiWriter() = default;
  explicit AnsiWriter(Options o) : opt_(o) {}

  void set_options(Options o);
  const Options& options() const { return opt_; }

  // Terminal size. Forgets what the terminal shows.
  void resize(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  // The terminal contents are unknown (after a clear, a resume, a resize):
  // the next frame sends every cell, the pen and the cursor state.
  void invalidate();

  // Bytes that make the terminal show `d`; empty when nothing changed.
  std::string frame(const Display& d);

  // Terminal cell (0-based) of display cell (0, 0) for `d`.
  int origin_col(const Display& d) const;
  int origin_row(const Display& d) const;

  // What the terminal shows at a cell, for tests: glyph and DOS colours.
  struct Cell {
    char32_t glyph = 0xFFFFFFFF;  // not known
    uint8_t fg = 0, bg = 0;       // DOS colour numbers 0..15
    uint8_t flags = 0;            // kBlink, kUnderline
    bool operator==(const Cell&) const = default;
  };
  enum : uint8_t { kBlink = 1, kUnderline = 2 };
  const Cell& shown(int col, int row) const { return shown_[static_cast<size_t>(row) * cols_ + col]; }

  // DOS colour number (IRGB) to the ANSI one (IBGR).
  static uint8_t ansi_colour(uint8_t dos);

 private:
  Cell wanted(const Display& d, int x, int y, int ox, int oy) const;
  void move_to(std::string& out, int x, int y);
  void set_pen(std::string& out, const Cell& c);
  void put_cursor(std::string& out, const Display& d, int ox, int oy);

  Options opt_;
  int rows_ = 0, cols_ = 0;
  std::vector<Cell> shown_;
  // Terminal state as last sent; `known` false means it must be sent again.
  bool pen_known_ = false;
  Cell pen_;
  bool pos_known_ = false;
  int cx_ = 0, cy_ = 0;
  int cursor_visible_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int cursor_style_ = -1;    // DECSCUSR number last sent, -1 unknown
};

}  // namespace zynex::platform
