/*
 * Turns text with ANSI colour sequences into the bytes of an SQZ screen, and a decoded SQZ image
 * into an HTML page. For the first, import_text blanks a canvas and an Importer moves a cursor and
 * a pen through the text, writing character and attribute pairs; the rows it used decide the
 * screen size of the file built from the canvas. html_image works on its own from a DecodedImage.
 * In both, the top attribute bit means either blinking or a bright background, one meaning for the
 * whole screen.
 */
#include "tools/sqztool/import.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "runtime/ground/codepage.h"
#include "runtime/ground/colours.h"
#include "runtime/screen/sqz.h"

namespace sqztool {

namespace {

constexpr int kCols = 80;
constexpr int kTabWidth = 8;

// The nearest of the 16 CGA colours to an RGB colour.
uint8_t nearest_dos_colour(int r, int g, int b) {
  uint8_t best = 0;
  // -1 means no candidate yet. Distances are sums of squares, and as only a smaller one replaces
  // the best, a tie keeps the lower colour number.
  long best_distance = -1;
  for (uint8_t c = 0; c < 16; ++c) {
    const uint32_t rgb = zynex::CgaRgb(c);
    const long dr = r - static_cast<long>(rgb >> 16), dg = g - static_cast<long>((rgb >> 8) & 0xFF),
               db = b - static_cast<long>(rgb & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) best = c, best_distance = distance;
  }
  return best;
}

// A colour of the 256-colour palette as a DOS colour: the first 16 are the
// ANSI colours themselves, the cube and the grey ramp go to the nearest.
uint8_t dos_colour_of_256(int n) {
  // ANSI counts red as 1 and blue as 4, DOS the other way round, so even the basic colours need
  // mapping; 8 to 15 are the same eight with the bright bit set.
  if (n < 8) return zynex::AnsiColour(static_cast<uint8_t>(n));
  if (n < 16) return static_cast<uint8_t>(8 | zynex::AnsiColour(static_cast<uint8_t>(n - 8)));
  if (n < 232) {
    static constexpr std::array<int, 6> kLevel = {0, 95, 135, 175, 215, 255};
    n -= 16;
    // The cube index is red * 36 + green * 6 + blue. For 208, 192 is left after the subtraction,
    // which gives levels 5, 2 and 0, or RGB 255, 135, 0.
    return nearest_dos_colour(kLevel[n / 36], kLevel[(n / 6) % 6], kLevel[n % 6]);
  }
  const int grey = 8 + 10 * (n - 232);
  return nearest_dos_colour(grey, grey, grey);
}

// The pen that SGR sequences change.
struct Pen {
  uint8_t fg = 7, bg = 0;  // DOS colours; a background of 8..15 is a bright one
  bool bold = false, blink = false, reverse = false;
  uint8_t attribute() const {
    // Bold brightens the foreground before the swap, so under reverse the brightness ends up in
    // the background. Bold and reverse on the default pen give foreground 0 on background 15,
    // which is 0xF0.
    uint8_t f = bold ? static_cast<uint8_t>(fg | 8) : fg, b = bg;
    if (reverse) std::swap(f, b);
    return static_cast<uint8_t>((b & 7) << 4 | (f & 15) | ((blink || (b & 8)) ? 0x80 : 0));
  }
  // Follows the same swap as attribute(). It is needed because the finished byte cannot tell a
  // bright background from blinking: both set bit 7.
  bool bright_background() const { return ((reverse ? (bold ? fg | 8 : fg) : bg) & 8) != 0; }
};

// Makes one pass over one text. Positions, pen and flags start from their initial values and run()
// does not reset them, so each text needs a new Importer. The text and the error string belong to
// the caller and must outlive it.
class Importer {
 public:
  Importer(std::string_view text, std::string& error) : text_(text), error_(error) {}

  bool run(std::vector<uint8_t>& canvas, int& rows, bool& bright) {
    canvas_ = &canvas;
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    // Decided once for the whole text: a single invalid sequence makes every byte count as a code
    // page 437 character.
    utf8_ = zynex::IsValidUtf8(text_);
    while (pos_ < text_.size()) {
      const auto c = static_cast<uint8_t>(text_[pos_]);
      if (c == 0x1A) break;  // end of a DOS text file (a SAUCE record may follow)
      if (c == 0x1B) {
        const size_t start = pos_;
        if (!escape()) return false;
        // The message column advances by the bytes of the sequence only after it succeeds, so an
        // error inside one is reported at its ESC.
        line_col_ += static_cast<int>(pos_ - start);
        continue;
      }
      ++pos_;
      if (c == '\n') {
        // A line feed also returns to column 1, so files without carriage returns work. line_
        // counts lines of the file while row_ is the cursor, which escape sequences can move
        // elsewhere.
        ++line_, ++row_, col_ = 1, line_col_ = 1;
        continue;
      }
      if (c == '\r') {
        col_ = 1;
        continue;
      }
      if (c == '\t') {
        // Goes to the next stop, columns 9, 17 and so on: from column 1 or 8 to 9, from 9 to 17.
        // The cells passed over keep what they held.
        col_ = ((col_ - 1) / kTabWidth + 1) * kTabWidth + 1;
        ++line_col_;
        continue;
      }
      uint8_t glyph = c;
      if (utf8_ && c >= 0x80) {
        char32_t cp = 0;
        // pos_ is already past the first byte, so decoding starts one back and only the remaining
        // bytes are added.
        pos_ += zynex::Utf8At(text_, pos_ - 1, cp) - 1;  // valid: the whole text was checked
        const int mapped = zynex::Cp437OfGlyph(cp);
        if (mapped < 0) return fail("a character code page 437 cannot show");
        glyph = static_cast<uint8_t>(mapped);
      }
      if (!put(glyph)) return false;
      ++line_col_;
    }
    // Checked at the end because either kind may come first. Only characters actually placed
    // count, not a pen that was set and never used.
    if (uses_blink_ && uses_bright_)
      return fail("the text uses both blinking (SGR 5) and bright backgrounds (SGR 100-107); a screen shows only one");
    rows = used_rows_;
    bright = uses_bright_;
    return true;
  }

 private:
  bool fail(const std::string& what) {
    error_ = "line " + std::to_string(line_) + ", column " + std::to_string(line_col_) + ": " + what;
    return false;
  }

  // The screen limits are tested here and not when the cursor moves, so a line of exactly 80
  // characters is fine although it leaves the cursor at column 81; nothing wraps. The lower limits
  // hold because the cursor moves keep row and column at 1 or more.
  bool put(uint8_t glyph) {
    if (col_ > kCols) return fail("the text is wider than 80 columns");
    if (row_ > zynex::kMaxScreenRows) return fail("the text is longer than 66 lines");
    uint8_t* cell = &(*canvas_)[((row_ - 1) * kCols + col_ - 1) * 2];
    cell[0] = glyph;
    cell[1] = pen_.attribute();
    uses_blink_ = uses_blink_ || pen_.blink;
    uses_bright_ = uses_bright_ || pen_.bright_background();
    used_rows_ = std::max(used_rows_, row_);
    ++col_;
    return true;
  }

  // ESC [ parameters final. Only SGR and cursor moves draw; anything else
  // is refused rather than drawn wrongly.
  bool escape() {
    ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '[') return fail("an escape that is not a CSI sequence (ESC [)");
    ++pos_;
    // -1 marks a parameter left out, so ESC [ ; 5 H gives -1 and 5 and goes to row 1, column 5.
    std::vector<int> params(1, -1);
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c >= '0' && c <= '9') {
        params.back() = (params.back() < 0 ? 0 : params.back()) * 10 + (c - '0');
        // Stopping here also keeps the multiplication by 10 from overflowing on a long run of
        // digits.
        if (params.back() > 9999) return fail("a number too large in an escape sequence");
      } else if (c == ';' || c == ':') {
        params.push_back(-1);
      } else {
        break;
      }
      ++pos_;
    }
    if (pos_ >= text_.size()) return fail("an escape sequence cut short");
    // The first byte that is neither a digit nor a separator counts as the final one, so ESC [ ?
    // 25 l is refused at its question mark.
    const char final = text_[pos_++];
    // A parameter of 0 takes the default just as one left out does.
    auto arg = [&](size_t i, int dflt) { return i < params.size() && params[i] > 0 ? params[i] : dflt; };
    switch (final) {
      case 'm': return sgr(params);
      case 'A': row_ = std::max(1, row_ - arg(0, 1)); return true;
      case 'B': row_ += arg(0, 1); return true;
      case 'C': col_ += arg(0, 1); return true;
      case 'D': col_ = std::max(1, col_ - arg(0, 1)); return true;
      case 'H':
      case 'f': row_ = arg(0, 1), col_ = arg(1, 1); return true;
      default:
        return fail(std::string("an escape sequence this import does not draw (ESC [ ... ") + final + ")");
    }
  }

  // Applies the parameters from left to right to the pen, which keeps its state between sequences.
  // 1;31 sets bold and DOS colour 4, so the next character gets attribute 0x0C. A parameter left
  // out counts as 0, which makes a bare ESC [ m a reset.
  bool sgr(const std::vector<int>& params) {
    for (size_t i = 0; i < params.size(); ++i) {
      const int p = params[i] < 0 ? 0 : params[i];
      if (p == 0) pen_ = Pen{};
      else if (p == 1) pen_.bold = true;
      else if (p == 22) pen_.bold = false;
      else if (p == 5 || p == 6) pen_.blink = true;
      else if (p == 25) pen_.blink = false;
      else if (p == 7) pen_.reverse = true;
      else if (p == 27) pen_.reverse = false;
      else if (p >= 30 && p <= 37) pen_.fg = zynex::AnsiColour(static_cast<uint8_t>(p - 30));
      else if (p == 39) pen_.fg = 7;
      else if (p >= 40 && p <= 47) pen_.bg = zynex::AnsiColour(static_cast<uint8_t>(p - 40));
      else if (p == 49) pen_.bg = 0;
      else if (p >= 90 && p <= 97) pen_.fg = 8 | zynex::AnsiColour(static_cast<uint8_t>(p - 90));
      else if (p >= 100 && p <= 107)
        pen_.bg = 8 | zynex::AnsiColour(static_cast<uint8_t>(p - 100));
      else if (p == 38 || p == 48) {
        uint8_t colour;
        if (i + 2 < params.size() && params[i + 1] == 5 && params[i + 2] >= 0 && params[i + 2] <= 255) {
          colour = dos_colour_of_256(params[i + 2]);
          // Skips the arguments just used; otherwise the 5 would be read again as blinking.
          i += 2;
        } else if (i + 4 < params.size() && params[i + 1] == 2 && params[i + 2] <= 255 && params[i + 3] <= 255 &&
                   params[i + 4] <= 255) {
          colour = nearest_dos_colour(std::max(params[i + 2], 0), std::max(params[i + 3], 0), std::max(params[i + 4], 0));
          i += 4;
        } else {
          return fail("a colour sequence that is not 38;5;N, 48;5;N or 38;2;R;G;B");
        }
        (p == 38 ? pen_.fg : pen_.bg) = colour;
      }
      // Underline, italics and the like have no PC attribute: left out.
    }
    return true;
  }

  std::string_view text_;
  std::string& error_;
  std::vector<uint8_t>* canvas_ = nullptr;
  bool utf8_ = false;
  size_t pos_ = 0;
  int line_ = 1, line_col_ = 1;  // where in the file, for messages
  int row_ = 1, col_ = 1;        // where on the screen
  // The lowest row that received a character; line feeds after the last text do not make the
  // screen longer.
  int used_rows_ = 0;
  bool uses_blink_ = false, uses_bright_ = false;
  Pen pen_;
};

}  // namespace

bool import_text(std::string_view text, const ImportOptions& opts, std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> canvas(kCols * zynex::kMaxScreenRows * 2);
  // Light grey on black blanks, which remain wherever tabs and cursor moves skip cells or the text
  // ends early.
  for (size_t i = 0; i < canvas.size(); i += 2) canvas[i] = ' ', canvas[i + 1] = 0x07;
  int rows = 0;
  bool bright = false;
  if (!Importer(text, error).run(canvas, rows, bright)) return false;
  // The fewest lines of a full screen the readers show (60 they refuse).
  const int size_type = rows <= 25 ? 2 : rows <= 43 ? 3 : rows <= 50 ? 4 : 6;
  // The canvas has the full 66 rows whatever the text needs; this rectangle selects the part to be
  // saved. A text of 30 rows gets size type 3 and thus 43 lines.
  const zynex::ImageRect rect{1, 1, kCols, zynex::ScreenTypeLines(size_type)};
  zynex::SqzSaveOptions save;
  save.bright = bright;
  save.bar = opts.bar;
  if (opts.has_menu) {
    const zynex::ImageRect& m = opts.menu;
    if (m.left < 1 || m.top < 1 || m.right > rect.right || m.bottom > rect.bottom || m.left > m.right ||
        m.top > m.bottom) {
      error = "the menu rectangle " + std::to_string(m.top) + "," + std::to_string(m.left) + "," +
              std::to_string(m.bottom) + "," + std::to_string(m.right) + " does not lie on the " +
              std::to_string(rect.bottom) + "-line screen";
      return false;
    }
    save.has_menu = true;
    save.menu = m;
  }
  out = zynex::BuildSqzFile(zynex::CellView{canvas.data(), zynex::kMaxScreenRows}, rect, size_type, {}, save);
  return true;
}

std::string html_image(const DecodedImage& img, std::string_view title) {
  // With this value bit 7 of an attribute is the fourth background bit; with others it makes the
  // cell blink.
  const bool bright = img.info.blink == 9;
  auto rgb = [](int dos) {
    // Room for a hash sign, six hex digits and the closing zero.
    char s[8];
    std::snprintf(s, sizeof s, "#%06x", static_cast<unsigned>(zynex::CgaRgb(static_cast<uint8_t>(dos))));
    return std::string(s);
  };
  std::string page =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
  auto escaped = [](std::string& out, char32_t cp) {
    if (cp == '<') out += "&lt;";
    else if (cp == '>') out += "&gt;";
    else if (cp == '&') out += "&amp;";
    else if (cp == '"') out += "&quot;";
    else zynex::AppendUtf8(out, cp);
  };
  // The title is a file name: UTF-8, or shown as code page 437 when it is not.
  for (const char ch : zynex::IsValidUtf8(title) ? std::string(title) : zynex::Cp437ToUtf8(title)) {
    // Testing single bytes is enough, as the bytes of a longer UTF-8 sequence are all 0x80 or
    // above and cannot match these four characters.
    if (ch == '<' || ch == '>' || ch == '&' || ch == '"') escaped(page, static_cast<char32_t>(ch));
    else page.push_back(ch);
  }
  // Every cell is a box of one fixed size, 1ch by 18px: rows touch, so box
  // lines and blocks join as on the terminal, and a glyph from a fallback
  // font cannot shift the cells after it.
  page +=
      "</title>\n<style>\n"
      "body { margin: 0; background: " + rgb(img.info.border & 15) + "; }\n"
      ".screen { --cell-w: 1ch; --cell-h: 18px; display: inline-block; padding: 8px; background: " +
      rgb(img.info.border & 15) + ";\n"
      "  font: 16px/18px \"DejaVu Sans Mono\", \"Liberation Mono\", \"Noto Sans Mono\", \"Cascadia Mono\","
      " Consolas, \"Courier New\", monospace; }\n"
      ".screen div { display: flex; height: var(--cell-h); }\n"
      ".screen span { display: flex; }\n"
      ".screen i { display: block; width: var(--cell-w); height: var(--cell-h); line-height: var(--cell-h);"
      " font-style: normal; text-align: center; white-space: pre; }\n"
      ".b i { animation: blink 1.07s step-end infinite; }\n"
      "@keyframes blink { 50% { color: transparent; } }\n";
  for (int c = 0; c < 16; ++c) {
    page += ".f" + std::to_string(c) + " { color: " + rgb(c) + "; }\n";
    page += ".g" + std::to_string(c) + " { background: " + rgb(c) + "; }\n";
  }
  page += "</style>\n</head>\n<body>\n<div class=\"screen\">\n";
  for (int row = img.cells.top; row <= img.cells.bottom; ++row) {
    // No attribute equals -1, so the first cell of each row opens a span. Later cells share it
    // until the attribute changes, and it is closed before the row's div ends.
    int open = -1;
    page += "<div>";
    for (int col = img.cells.left; col <= img.cells.right; ++col) {
      const uint8_t* cell = img.cell(col, row);
      const uint8_t a = cell[1];
      if (a != open) {
        if (open >= 0) page += "</span>";
        // Attribute 0x9E is colour 14 on background 9 in a bright image, else colour 14 on
        // background 1 with the blinking class.
        const int bg = bright ? (a >> 4) & 15 : (a >> 4) & 7;
        page += "<span class=\"f" + std::to_string(a & 15) + " g" + std::to_string(bg) +
                (!bright && (a & 0x80) ? " b" : "") + "\">";
        open = a;
      }
      page += "<i>";
      escaped(page, cell[0] == 0 ? U' ' : zynex::Cp437Glyph(cell[0]));
      page += "</i>";
    }
    if (open >= 0) page += "</span>";
    page += "</div>\n";
  }
  page += "</div>\n</body>\n</html>\n";
  return page;
}

}  // namespace sqztool
