// The junction rule: the arms of every box glyph against the published
// neighbour lists, the 81-entry table against its rule, and its examples.
#include <gtest/gtest.h>

#include <set>

#include "designer/tools/junction.h"

namespace tessora {
namespace {

// Runs all 256 character codes against each side, so a code in neither list must have no arm
// there; this also catches letters or shades that wrongly join.
TEST(Junction, ArmsMatchTheNeighbourLists) {
  // Which characters reach into a cell from each side, single and double.
  struct Side {
    const char* name;
    // Names the arm the neighbour points back with, so the cell above is tested for its down arm.
    // The member pointer lets one loop check all four.
    uint8_t Arms::*arm;
    std::set<int> single, dbl;
  };
  const Side sides[] = {
      {"above reaching down", &Arms::down,
       {179, 180, 181, 184, 191, 194, 195, 197, 198, 209, 213, 216, 218},
       {182, 183, 185, 186, 187, 199, 201, 203, 204, 206, 210, 214, 215}},
      {"below reaching up", &Arms::up,
       {179, 180, 181, 190, 192, 193, 195, 197, 198, 207, 212, 216, 217},
       {182, 185, 186, 188, 189, 199, 200, 202, 204, 206, 208, 211, 215}},
      {"left reaching right", &Arms::right,
       {192, 193, 194, 195, 196, 197, 199, 208, 210, 211, 214, 215, 218},
       {198, 200, 201, 202, 203, 204, 205, 206, 207, 209, 212, 213, 216}},
      {"right reaching left", &Arms::left,
       {180, 182, 183, 189, 191, 193, 194, 196, 197, 208, 210, 215, 217},
       {181, 184, 185, 187, 188, 190, 202, 203, 205, 206, 207, 209, 216}},
  };
  for (const Side& s : sides)
    for (int ch = 0; ch < 256; ++ch) {
      const int want = s.single.count(ch) ? 1 : s.dbl.count(ch) ? 2 : 0;
      EXPECT_EQ(ArmsOf(static_cast<uint8_t>(ch)).*s.arm, want) << s.name << " " << ch;
    }
}

TEST(Junction, TableFollowsItsRule) {
  const auto& table = JunctionTable();
  std::set<int> glyphs;
  for (int i = 0; i < 81; ++i) {
    // The index is a base-3 number with up as the highest digit, then down, left and right: 29
    // gives 1, 0, 0, 2, a single arm up and a double arm right.
    const Arms want{static_cast<uint8_t>(i / 27), static_cast<uint8_t>(i / 9 % 3), static_cast<uint8_t>(i / 3 % 3),
                    static_cast<uint8_t>(i % 3)};
    const int arms = (want.up != 0) + (want.down != 0) + (want.left != 0) + (want.right != 0);
    // Only opposite arms must agree in weight; a single up with a double right is still a valid
    // corner.
    const bool mixed = (want.up && want.down && want.up != want.down) ||
                       (want.left && want.right && want.left != want.right);
    SCOPED_TRACE(i);
    if (arms < 2 || mixed) {
      EXPECT_EQ(table[i], 0);
    } else {
      ASSERT_GE(table[i], 179);
      ASSERT_LE(table[i], 218);
      EXPECT_EQ(ArmsOf(table[i]), want);
      glyphs.insert(table[i]);
    }
  }
  // Each axis has 7 unmixed states (none, four one-armed, two through), so 49 pairs, less the 9
  // with under two arms, leave 40 entries. Forty distinct glyphs therefore mean no repeats.
  EXPECT_EQ(glyphs.size(), 40u);  // every line glyph 179..218 exactly once
}

TEST(Junction, Examples) {
  struct Case {
    int above, below, left, right;
    int glyph;
  };
  // The last row holds the zero results: a lone arm, a mixed axis each way, and no neighbours.
  const Case cases[] = {
      {1, 1, 0, 2, 198}, {2, 0, 1, 1, 208}, {0, 0, 1, 1, 196}, {0, 0, 2, 2, 205}, {1, 1, 0, 0, 179},
      {2, 2, 0, 0, 186}, {0, 1, 0, 1, 218}, {2, 0, 2, 0, 188}, {1, 1, 1, 1, 197}, {2, 2, 2, 2, 206},
      {1, 1, 2, 2, 216}, {0, 1, 2, 2, 209}, {1, 0, 2, 2, 207}, {0, 1, 1, 1, 194},
      {1, 0, 0, 0, 0},   {1, 2, 0, 0, 0},   {0, 0, 1, 2, 0},   {0, 0, 0, 0, 0},
  };
  // The first case gives 27 + 9 + 0 + 2 = 38, which must hold 198.
  for (const Case& c : cases)
    EXPECT_EQ(JunctionTable()[c.above * 27 + c.below * 9 + c.left * 3 + c.right], c.glyph)
        << c.above << c.below << c.left << c.right;
}

}  // namespace
}  // namespace tessora
