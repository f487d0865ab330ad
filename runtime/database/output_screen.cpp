#include "runtime/database/output_screen.h"

#include <cstring>

#include "platform/machine.h"
#include "runtime/ground/keys.h"

namespace zynex::screen_tty {

namespace {

constexpr uint8_t kAttr = 0x07;

void scroll_up(platform::Display& d) {
  const size_t row_bytes = platform::kCols * 2;
  std::memmove(d.cell(0, 0), d.cell(0, 1), row_bytes * (d.rows - 1));
  uint8_t* last = d.cell(0, d.rows - 1);
  for (int c = 0; c < platform::kCols; ++c) {
    last[c * 2] = ' ';
    last[c * 2 + 1] = kAttr;
  }
}

void line_feed(platform::Display& d) {
  if (d.cursor_row + 1 >= d.rows) scroll_up(d);
  else ++d.cursor_row;
}

}  // namespace

void Write(std::string_view text) {
  if (!platform::has_machine()) return;
  auto& m = platform::machine();
  auto& d = m.display;
  if (d.rows < 1) return;
  // The cursor may have been left anywhere; keep every write on the screen.
  if (d.cursor_row >= d.rows) d.cursor_row = d.rows - 1;
  if (d.cursor_row < 0) d.cursor_row = 0;
  if (d.cursor_col < 0 || d.cursor_col >= platform::kCols) d.cursor_col = 0;
  for (char ch : text) {
    auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case '\n': d.cursor_col = 0; line_feed(d); break;
      case '\r': d.cursor_col = 0; break;
      case '\a': m.beep(); break;
      case '\b': if (d.cursor_col > 0) --d.cursor_col; break;
      default: {
        uint8_t* cell = d.cell(d.cursor_col, d.cursor_row);
        cell[0] = c;
        cell[1] = kAttr;
        if (++d.cursor_col >= platform::kCols) {
          d.cursor_col = 0;
          line_feed(d);
        }
      }
    }
  }
  m.refresh();
}

void FreshLine() {
  if (platform::has_machine() && platform::machine().display.cursor_col != 0) Write("\n");
}

bool AskYesNo(std::string_view question) {
  Write(question);
  for (;;) {
    uint8_t ch = ReadKey();
    if (ch == 0) {  // an extended key: its scan code follows
      ReadKey();
      continue;
    }
    if (ch == 'y' || ch == 'Y' || ch == 'n' || ch == 'N') {
      bool yes = ch == 'y' || ch == 'Y';
      Write(yes ? "Y\n" : "N\n");
      return yes;
    }
  }
}

int CursorCol() { return platform::has_machine() ? platform::machine().display.cursor_col : 0; }
int CursorRow() { return platform::has_machine() ? platform::machine().display.cursor_row : 0; }

void MoveTo(int col, int row) {
  if (!platform::has_machine()) return;
  auto& d = platform::machine().display;
  d.cursor_col = col;
  d.cursor_row = row;
}

}  // namespace zynex::screen_tty
