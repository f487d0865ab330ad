// Box-drawing junctions: the arms of each code page 437 box glyph, the
// 81-entry junction table built from them, and joining one cell to its
// neighbours.
#pragma once

#include <array>
#include <cstdint>

namespace tessora {

class Designer;

// Arm weights of a glyph: 0 none, 1 single, 2 double.
struct Arms {
  uint8_t up = 0, down = 0, left = 0, right = 0;
  bool operator==(const Arms&) const = default;
};

// The arms of a character (all 0 for characters that are not box lines).
Arms ArmsOf(uint8_t ch);
// The glyph with exactly these arms, 0 when code page 437 has none.
uint8_t GlyphFor(Arms arms);

// Indexed by above * 27 + below * 9 + left * 3 + right; 0: leave the cell.
const std::array<uint8_t, 81>& JunctionTable();

// Space or a box line character (179..218): a cell that joining may change.
bool Joinable(uint8_t ch);

// Replaces the character at a cell by the junction its neighbours call for,
// keeping its attribute. True when it changed.
bool JoinCell(Designer& d, int col, int row);

}  // namespace tessora
