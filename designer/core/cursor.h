// Cursor movement commands: arrows, Tab, corners, screen edges, Enter and
// the item jumps, clamped to the working area.
#pragma once

#include <cstdint>

namespace tessora {

class Designer;

// Moves the cursor for a cursor command (codes 62..77, 81, 82, 83).
void MoveCursor(Designer& d, uint8_t code);
// Puts the cursor on a cell, clamped to the working area; places it on the
// screen, lets the pointer follow when asked to and refreshes the
// coordinates on the status line.
void MoveCursorTo(Designer& d, int col, int row);
// Registers the cursor commands in the command table.
void RegisterCursorCommands(Designer& d);

}  // namespace tessora
