/*
 * Turns the box lines around a cell into the glyph that connects them. The arms table is the
 * single source: ArmsOf reads it by character, GlyphFor searches it backwards, and the junction
 * table is filled from GlyphFor on first use. JoinCell asks the four neighbours which arms point
 * at the cell, turns those weights into a table index and writes the glyph found there.
 */
#include "designer/tools/junction.h"

#include "designer/core/state.h"
#include "designer/core/document.h"

namespace tessora {

namespace {

constexpr uint8_t kFirstLine = 179, kLastLine = 218;

// Arms (up, down, left, right) of 179..218.
constexpr std::array<Arms, kLastLine - kFirstLine + 1> kGlyphArms{{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // 179..183
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // 184..188
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // 189..193
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 194..198
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // 199..203
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // 204..208
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // 209..213
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 214..218
}};

std::array<uint8_t, 81> BuildJunctionTable() {
  std::array<uint8_t, 81> t{};
  for (uint8_t a = 0; a < 3; ++a)
    for (uint8_t b = 0; b < 3; ++b)
      for (uint8_t l = 0; l < 3; ++l)
        for (uint8_t r = 0; r < 3; ++r) {
          // One arm alone has no glyph, and neither has a single arm facing a double one on the
          // same axis, so those entries stay 0. Example: above 1, below 1, left 0, right 1 gives
          // index 27 + 9 + 0 + 1 = 37, which holds 195.
          const int arms = (a != 0) + (b != 0) + (l != 0) + (r != 0);
          const bool vertical_mixed = a != 0 && b != 0 && a != b;
          const bool horizontal_mixed = l != 0 && r != 0 && l != r;
          if (arms >= 2 && !vertical_mixed && !horizontal_mixed) t[a * 27 + b * 9 + l * 3 + r] = GlyphFor({a, b, l, r});
        }
  return t;
}

}  // namespace

Arms ArmsOf(uint8_t ch) {
  if (ch < kFirstLine || ch > kLastLine) return {};
  return kGlyphArms[ch - kFirstLine];
}

uint8_t GlyphFor(Arms arms) {
  for (size_t i = 0; i < kGlyphArms.size(); ++i)
    if (kGlyphArms[i] == arms) return static_cast<uint8_t>(kFirstLine + i);
  return 0;
}

const std::array<uint8_t, 81>& JunctionTable() {
  static const std::array<uint8_t, 81> table = BuildJunctionTable();
  return table;
}

bool Joinable(uint8_t ch) { return ch == ' ' || (ch >= kFirstLine && ch <= kLastLine); }

bool JoinCell(Designer& d, int col, int row) {
  const ScreenState& s = d.screen;
  if (col < 1 || col > s.width || row < s.first_row() || row > s.last_row()) return false;
  const uint8_t ch = design::Char(col, row);
  if (!Joinable(ch)) return false;
  // A neighbour outside the working screen reaches into nothing.
  auto at = [&](int c, int r) -> uint8_t {
    if (c < 1 || c > s.width || r < s.first_row() || r > s.last_row()) return 0;
    return design::Char(c, r);
  };
  // Each neighbour counts by the arm that points at this cell; the cell's own arms are ignored, so
  // an arm that no neighbour meets is lost when the glyph is replaced.
  const int above = ArmsOf(at(col, row - 1)).down, below = ArmsOf(at(col, row + 1)).up;
  const int left = ArmsOf(at(col - 1, row)).right, right = ArmsOf(at(col + 1, row)).left;
  const uint8_t glyph = JunctionTable()[static_cast<size_t>(above * 27 + below * 9 + left * 3 + right)];
  // A cell that already holds the right junction counts as unchanged.
  if (glyph == 0 || glyph == ch) return false;
  design::Put(col, row, glyph, design::Attr(col, row));
  return true;
}

}  // namespace tessora
