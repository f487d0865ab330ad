// Boxes, straight lines, Line Draw and Join Intersections, and the choice
// of the line style.
#pragma once

#include <cstdint>

namespace tessora {

class Designer;
struct Tools;

void SelectLineStyle(Designer& d);
void DrawBox(Designer& d, Tools& t);
void DrawStraightLine(Designer& d, Tools& t, bool horizontal);
void JoinIntersections(Designer& d, Tools& t);
void LineDraw(Designer& d, Tools& t, bool with_color);

// Writes a line character with the current attribute unless the cell holds
// the field symbol.
void PutLineChar(Designer& d, int col, int row, uint8_t ch);

}  // namespace tessora
