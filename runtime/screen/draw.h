// Drawing on the display: the one writer of screen cells. Every unit and
// program that puts characters on the screen writes through it, so one rule
// holds everywhere: columns and rows count from 1, a cell outside the display
// (80 columns, the rows in use) is left alone, and the mouse pointer is kept
// off the cells while they are written.
#pragma once

#include <cstdint>
#include <string_view>

namespace zynex {

// Frame lines. The values are the frame style numbers the dialogs, the menus
// and screen files use (0 there draws the frame in blanks).
enum class Line : uint8_t {
  Single = 1,        // ┌─┐
  Double = 2,        // ╔═╗
  DoubleSingle = 3,  // ╒═╕ double across, single down
  SingleDouble = 4,  // ╓─╖ single across, double down
  Block = 5,         // █ all round
};

// The code page 437 glyphs of a frame style number (bit 7, the shadow bit of
// the dialogs, is ignored): 0 blanks, 1 to 5 as Line, any other single.
struct FrameGlyphs {
  uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
};
constexpr FrameGlyphs FrameGlyphsOf(uint8_t style) {
  switch (style & 0x7F) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 2: return {201, 187, 200, 188, 205, 186};
    case 3: return {213, 184, 212, 190, 205, 179};
    case 4: return {214, 183, 211, 189, 196, 186};
    case 5: return {219, 219, 219, 219, 219, 219};
    default: return {218, 191, 192, 217, 196, 179};
  }
}

// ---- code page 437 cells ----
void PutCell(int col, int row, uint8_t ch, uint8_t attr);
// The attribute of a cell alone, its character kept.
void PutAttr(int col, int row, uint8_t attr);
// Bytes from `col` along the row, none past `last_col`.
void PutCells(int col, int row, std::string_view cp437, uint8_t attr, int last_col = 80);
void FillCells(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr);
// The frame lines of the rectangle in a frame style number; the inside is
// left alone.
void FrameCells(int left, int top, int right, int bottom, uint8_t style, uint8_t attr);

// ---- text as a C++ program holds it ----
// UTF-8 text from (col, row); a character code page 437 cannot show becomes "?".
void Put(int col, int row, std::string_view utf8, uint8_t attr);
void Frame(int left, int top, int right, int bottom, Line style, uint8_t attr);
// Every cell of the rectangle holds `glyph` ("?" when code page 437 lacks it).
void Fill(int left, int top, int right, int bottom, char32_t glyph, uint8_t attr);

}  // namespace zynex
