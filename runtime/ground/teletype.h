// Teletype output into video memory: text goes in at a cursor, lines wrap at
// the last column and the window scrolls up below its last row. The halt
// panel and the output channel both write through it; it never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <zynex/platform/machine.h>

namespace zynex {

class Teletype {
 public:
  // What the control bytes do: kLines takes "\n" (new line) and "\r" (column
  // 1) and shows every other byte; kConsole also rings the bell on "\a" and
  // steps back on "\b".
  enum class Controls { kLines, kConsole };

  // Writes into rows top..bottom (0-based, bottom at most the last row video
  // memory holds) with `attr`, starting at column 0 of `top`.
  Teletype(platform::Machine& m, int top, int bottom, uint8_t attr, Controls controls);

  void MoveTo(int col, int row) {
    col_ = col;
    row_ = row;
  }
  int col() const { return col_; }
  int row() const { return row_; }

  void Put(uint8_t c);
  void Write(std::string_view text) {
    for (char c : text) Put(static_cast<uint8_t>(c));
  }
  void EndLine() {
    col_ = 0;
    LineFeed();
  }
  // Blanks the window and puts the cursor at its top left.
  void Clear();

 private:
  void LineFeed();
  void BlankRow(int r);

  platform::Machine& m_;
  int top_, bottom_;
  uint8_t attr_;
  Controls controls_;
  int row_, col_ = 0;
};

}  // namespace zynex
