/*
 * Writes bytes as character and attribute pairs into display cells at a cursor. Put either obeys a
 * control byte or stores a cell and advances, and a full row or a newline goes through EndLine to
 * LineFeed, which moves down or scrolls the window.
 */
#include "runtime/ground/teletype.h"

#include <algorithm>
#include <cstring>

namespace zynex {

Teletype::Teletype(platform::Machine& m, int top, int bottom, uint8_t attr, Controls controls)
    : m_(m), top_(top), bottom_(std::min(bottom, platform::kMaxRows - 1)), attr_(attr), controls_(controls),
      row_(top) {}

void Teletype::Put(uint8_t c) {
  switch (c) {
    case '\n':
      EndLine();
      return;
    case '\r':
      col_ = 0;
      return;
    case '\a':
      if (controls_ == Controls::kConsole) {
        m_.beep();
        return;
      }
      break;
    case '\b':
      if (controls_ == Controls::kConsole) {
        if (col_ > 0) --col_;
        return;
      }
      break;
    default:
      break;
  }
  uint8_t* p = m_.display.cell(col_, row_);
  p[0] = c;
  p[1] = attr_;
  // Wrapping happens as soon as the last column is filled, so a newline straight after a full row
  // leaves a blank row.
  if (++col_ >= platform::kCols) EndLine();
}

void Teletype::Clear() {
  for (int r = top_; r <= bottom_; ++r) BlankRow(r);
  row_ = top_;
  col_ = 0;
}

void Teletype::LineFeed() {
  if (row_ < bottom_) {
    ++row_;
    return;
  }
  platform::Display& d = m_.display;
  // Source and target rows overlap, hence memmove; a one-row window has nothing to move and is
  // just blanked.
  if (bottom_ > top_) std::memmove(d.cell(0, top_), d.cell(0, top_ + 1), platform::kCols * 2 * static_cast<size_t>(bottom_ - top_));
  BlankRow(bottom_);
}

void Teletype::BlankRow(int r) {
  for (int c = 0; c < platform::kCols; ++c) {
    uint8_t* p = m_.display.cell(c, r);
    p[0] = ' ';
    p[1] = attr_;
  }
}

}  // namespace zynex
