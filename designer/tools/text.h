// The text tools: Text Mode (T) with insert and overwrite, Delete Char,
// Center, Left and Right Justify and Delete Text on the line segment under
// the cursor. Box parts and field symbols are walls that text never crosses.
#pragma once

#include <cstdint>
#include <memory>

namespace tessora {

class Designer;
struct Tools;

// The stretch of the cursor's row between two walls; a bound that is column
// 1 or the last column need not be a wall (it may hold text).
struct Segment {
  int left = 1, right = 80;
};
bool IsWall(const Designer& d, int col, int row);
// Characters that count as text: not blank, not the field symbol, below 176.
bool IsTextChar(uint8_t ch);
Segment FindSegment(const Designer& d, int col, int row);

enum class Justify : uint8_t { kCenter, kLeft, kRight };
// Column the text starting at `start` and ending at `end` moves to.
int JustifiedStart(const Designer& d, int row, Segment s, int start, int end, Justify how);

// The commands; the four line commands and Delete Char share the text-edit
// streak (only its first command takes the undo snapshot).
void JustifyText(Designer& d, Justify how);
void DeleteText(Designer& d);
void DeleteChar(Designer& d);
void TextMode(Designer& d, Tools& t);
// Writes a typed character at the cursor as Text Mode does (insert shifts
// the segment right); false when the cell is a wall.
bool TypeChar(Designer& d, uint8_t ch, bool insert);

void RegisterTextCommands(Designer& d, const std::shared_ptr<Tools>& tools);

}  // namespace tessora
