// The status line (top, bottom or hidden) and its two commands.
#pragma once

#include <string>

#include "designer/core/coordinates.h"

namespace tessora {

class Designer;

// Draws the status line onto the view when it is visible (the compose
// step's overlay), with the pending action and the floating block's arrows.
void DrawStatusLine(Designer& d);
// The coordinate text of columns 62..70 ("R,C= 1, 1", "C,R=...").
std::string CoordinateText(Coordinates system, int col, int row);
// Moves the status line to `row` (0 hidden, 1 top, else the bottom row).
void SetStatusRow(Designer& d, int row);
// The attribute the status line is drawn in.
unsigned char StatusAttr(const Designer& d);

void ToggleStatus(Designer& d);
void PositionStatus(Designer& d);

}  // namespace tessora
