/*
 * Picks up the character and attribute under the cursor once, then stamps them on the cells the
 * cursor moves to, by key or by held mouse button. One snapshot at the start makes the whole walk
 * a single undo step. Field symbols are redrawn on leaving.
 */
#include "designer/tools/walkabout.h"

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/tools/area.h"
#include "designer/tools/symbols.h"
#include "designer/tools/tools.h"
#include "runtime/ground/mouse.h"

namespace tessora {

namespace {

bool IsWalkMove(uint8_t code) { return (code >= kDown && code <= kRight) || (code >= kScreenLeft && code <= kScreenBottom); }

}  // namespace

void Walkabout(Designer& d, Tools&) {
  TakeSnapshot(d);
  const uint8_t ch = design::Char(d.screen.cursor_col, d.screen.cursor_row);
  const uint8_t attr = design::Attr(d.screen.cursor_col, d.screen.cursor_row);
  ShowPending(d, "WALKABOUT MODE                      ");
  const auto copy_here = [&] {
    const int col = d.screen.cursor_col, row = d.screen.cursor_row;
    // The walk passes over field symbols without replacing them.
    if (design::Char(col, row) == kFieldSymbol) return;
    design::Put(col, row, ch, attr);
    d.MarkModified();
  };
  for (;;) {
    const uint8_t code = NextCommand(d);
    if (code == kWalkabout || code == kEscape) break;
    if (IsWalkMove(code)) {
      // The move comes first, so the copy lands on the cell arrived at.
      MoveCursor(d, code);
      copy_here();
    } else if (code == kEnter) {
      // Enter moves the cursor without leaving a copy.
      MoveCursor(d, kEnter);
    } else if (code == kMouseClick && zynex::LeftButtonDown()) {
      // The cursor follows the pointer while the button is held.
      const int col = d.screen.cursor_col, row = d.screen.cursor_row;
      MoveCursorTo(d, d.mouse.col, d.mouse.row);
      // A held button copies only when the cursor has changed cell, so resting on one spot writes
      // nothing.
      if (d.screen.cursor_col != col || d.screen.cursor_row != row) copy_here();
    }
  }
  ClearPending(d);
  RedrawFieldSymbols(d);
}

}  // namespace tessora
