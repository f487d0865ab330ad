/*
 * Teletype-style text output and a yes/no prompt on the machine's display. The cursor lives in the
 * display, not here: Write starts from it, runs the text through a Teletype and stores the end
 * position back, so successive calls continue one another. With no machine installed, writes and
 * moves do nothing and the cursor reads as 0.
 */
#include "runtime/database/output_screen.h"

#include "platform/machine.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/teletype.h"

namespace zynex::screen_tty {

void Write(std::string_view text) {
  if (!platform::has_machine()) return;
  auto& m = platform::machine();
  auto& d = m.display;
  if (d.rows < 1) return;
  // The cursor may have been left anywhere; keep every write on the screen.
  if (d.cursor_row >= d.rows) d.cursor_row = d.rows - 1;
  if (d.cursor_row < 0) d.cursor_row = 0;
  // A bad column restarts the row at 0 instead of being pulled to the last column.
  if (d.cursor_col < 0 || d.cursor_col >= platform::kCols) d.cursor_col = 0;
  Teletype t(m, 0, d.rows - 1, 0x07, Teletype::Controls::kConsole);
  t.MoveTo(d.cursor_col, d.cursor_row);
  t.Write(text);
  d.cursor_col = t.col();
  d.cursor_row = t.row();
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
      // The scan code must be consumed here, or it could pass for a letter: Shift+F6 sends 59h,
      // which is also 'Y'.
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
