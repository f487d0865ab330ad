/*
 * Reads the cell under the cursor once and stamps it wherever the cursor then goes. The routine
 * keeps its own command loop until W or Escape, and the snapshot taken on entry makes the whole
 * walk one undo step.
 */
#include "designer/tools/walkabout.h"

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "designer/tools/area.h"
#include "designer/tools/symbols.h"
#include "designer/tools/tools.h"
#include "runtime/ground/mouse.h"

namespace tessora {

namespace {

// The tests rely on the order of the command codes, so renumbering them changes which moves leave
// a copy.
bool IsWalkMove(uint8_t code) { return (code >= kDown && code <= kRight) || (code >= kScreenLeft && code <= kScreenBottom); }

}  // namespace

void Walkabout(Designer& d, Tools& t) {
  TakeSnapshot(d);
  const uint8_t ch = video::Char(d.screen.cursor_col, d.screen.cursor_row);
  const uint8_t attr = video::Attr(d.screen.cursor_col, d.screen.cursor_row);
  ShowPending(d, t, "WALKABOUT MODE                      ");
  TakeDataAreasOff(d);
  const auto copy_here = [&] {
    const int col = d.screen.cursor_col, row = d.screen.cursor_row;
    // Field symbols are walked over and keep their cells.
    if (video::Char(col, row) == kFieldSymbol) return;
    video::Put(col, row, ch, attr);
    d.MarkModified();
  };
  for (;;) {
    const uint8_t code = NextCommand(d);
    if (code == kWalkabout || code == kEscape) break;
    if (IsWalkMove(code)) {
      MoveCursor(d, code);
      // The copy is made after the move, so a jump to a screen edge marks only the cell where it
      // lands.
      copy_here();
    } else if (code == kEnter) {
      // Enter moves the cursor without leaving a copy.
      MoveCursor(d, kEnter);
    } else if (code == kMouseClick && zynex::LeftButtonDown()) {
      // The cursor follows the pointer while the button is held.
      const int col = d.screen.cursor_col, row = d.screen.cursor_row;
      MoveCursorTo(d, d.mouse.col, d.mouse.row);
      // Comparing positions keeps a held but still pointer from stamping the same cell again.
      if (d.screen.cursor_col != col || d.screen.cursor_row != row) copy_here();
    }
  }
  ClearPending(d, t);
  RedrawFieldSymbols(d);
  DrawStatusLine(d);
}

}  // namespace tessora
