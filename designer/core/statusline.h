// The status line (top, bottom or hidden) and its two commands.
#pragma once

#include <string>

namespace tessora {

class Designer;

// Redraws the whole status line when it is visible.
void DrawStatusLine(Designer& d);
// Redraws only the coordinates.
void ShowCoordinates(Designer& d);
// The coordinate text of columns 62..70 ("R,C= 1, 1", "C,R=...").
std::string CoordinateText(char system, int col, int row);
// Takes the status line off the screen (the covered design row comes back)
// and puts it on again (the design row under it is saved first).
void HideStatusLine(Designer& d);
void ShowStatusLine(Designer& d);
// Moves the status line to `row` (0 hidden, 1 top, else the bottom row).
void SetStatusRow(Designer& d, int row);
// The attribute the status line is drawn in.
unsigned char StatusAttr(const Designer& d);

void ToggleStatus(Designer& d);
void PositionStatus(Designer& d);

}  // namespace tessora
