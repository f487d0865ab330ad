// Diffing ANSI writer: keeps a copy of what the terminal shows and turns a
// display into the bytes that bring the terminal up to date: only changed
// cells, cursor moves only where needed, SGR changes only when the colours
// change. Code page 437 is drawn as its PC glyphs, in UTF-8 or, for a
// terminal that does not speak it, in the locale's character set with the
// terminal's line-drawing set and ASCII stand-ins for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <zynex/platform/charset.h>

namespace zynex::platform {

struct Display;

// How colours reach the terminal.
enum class ColourMode : uint8_t {
  None,    // no colour: bold, underline and reverse by the monochrome rules
  Eight,   // SGR 30-37/40-47; bright foregrounds as bold
  Sixteen, // SGR 30-37/90-97 and 40-47/100-107 (also for 256-colour terminals)
  Direct,  // 24-bit colour: the exact CGA palette
};
const char* colour_mode_name(ColourMode m);

// The /M colour map rule for one attribute below 80h: 00h where foreground
// equals background, 70h for a light grey background, else 0Fh with the
// intensity bit and 07h without.
uint8_t monochrome_map_entry(uint8_t attr);

class AnsiWriter {
 public:
  struct Options {
    ColourMode colours = ColourMode::Sixteen;
    bool centre = true;  // centre the display in a larger terminal
    // Eight colours: the terminal shows blink as a bright background (the
    // Linux console), so bright backgrounds go out as blink.
    bool blink_is_bright_background = false;
    Charset charset = Charset::Utf8;
    // The terminal's line-drawing set (terminfo acsc, smacs, rmacs); used
    // only when the character set is not UTF-8.
    std::string acsc, smacs, rmacs;
    // The terminal erases characters (ECH, and EL to the end of the line)
    // in the current background colour, and repeats the last one (REP):
    // long blank stretches and runs of one glyph go out as those.
    bool erase = false;
    bool repeat = false;
  };

  AnsiWriter() { set_options(Options{}); }
  explicit AnsiWriter(Options o) { set_options(std::move(o)); }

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

  // What the terminal shows at a cell, for tests: glyph, DOS colours and
  // attributes.
  struct Cell {
    char32_t glyph = 0xFFFFFFFF;  // not known
    uint8_t fg = 0, bg = 0;       // DOS colour numbers 0..15
    uint8_t flags = 0;            // kBlink, kUnderline, kBold, kReverse
    bool operator==(const Cell&) const = default;
  };
  enum : uint8_t { kBlink = 1, kUnderline = 2, kBold = 4, kReverse = 8 };
  // The terminal's cursor is known to be at this cell.
  bool cursor_at(int col, int row) const { return pos_known_ && cx_ == col && cy_ == row; }
  // The last frame showed the cursor; some frame set its shape.
  bool cursor_shown() const { return cursor_visible_ == 1; }
  bool cursor_style_sent() const { return cursor_style_ever_; }
  const Cell& shown(int col, int row) const { return shown_[static_cast<size_t>(row) * cols_ + col]; }

  // How a glyph goes out: its bytes and whether they are in the terminal's
  // line-drawing set.
  struct Glyph {
    std::string bytes;
    bool acs = false;
  };
  Glyph encode(char32_t glyph) const;

  // DOS colour number (IRGB) to the ANSI one (IBGR).
  static uint8_t ansi_colour(uint8_t dos);
  // The CGA palette colour of a DOS colour number, as 0xRRGGBB.
  static uint32_t cga_rgb(uint8_t dos);

 private:
  Cell wanted(const Display& d, int x, int y, int ox, int oy) const;
  void move_to(std::string& out, int x, int y);
  void set_pen(std::string& out, const Cell& c);
  void put_glyph(std::string& out, char32_t glyph);
  void put_cursor(std::string& out, const Display& d, int ox, int oy);
  // Erases the whole screen in the colour of the blank most cells of `d`
  // want, which then count as shown; nothing when too few want it.
  void erase_screen(std::string& out, const Display& d, int ox, int oy);

  Options opt_;
  std::vector<Cell> row_;  // the wanted cells of the row being written
  std::array<char, 128> acs_map_{};  // line-drawing letter to the terminal's, 0 when absent
  int rows_ = 0, cols_ = 0;
  std::vector<Cell> shown_;
  bool nothing_known_ = true;  // every cell of shown_ is unknown (invalidate)
  // Terminal state as last sent; `known` false means it must be sent again.
  bool pen_known_ = false;
  Cell pen_;
  bool acs_on_ = false;
  bool pos_known_ = false;
  int cx_ = 0, cy_ = 0;
  int cursor_visible_ = -1;  // -1 unknown, 0 hidden, 1 shown
  int cursor_style_ = -1;    // DECSCUSR number last sent, -1 unknown
  bool cursor_style_ever_ = false;  // a DECSCUSR was sent (invalidate keeps it)
};

}  // namespace zynex::platform
