// The character chart (the groups, the restricted flag, moves over empty
// cells, the tone), the Non-ASCII Chart with its two refusals, and
// Walkabout.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "designer/tools/charts.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class ChartsTest : public test::ToolsTest {
 protected:
  // Runs the chart and returns its answer (-1 when the script ran out with
  // the chart still up).
  int Choose(uint8_t preselected, bool restricted) {
    try {
      return ChooseCharacter(designer, preselected, restricted);
    } catch (const zynex::platform::ScriptExhausted&) {
      return -1;
    }
  }
  int Beeps() { return console().beeps; }
};

TEST_F(ChartsTest, MovesSkipEmptyCellsAndTheGroupEdgeSounds) {
  // Row 16 holds the last twelve characters of the left group (243..254).
  Keys({"right", "enter"});
  EXPECT_EQ(Choose(254, false), 179 + 36);  // over the empty cells into the box parts
  Keys({"right", "enter"});
  EXPECT_EQ(Choose(254, true), 254);  // restricted: the edge is refused
  EXPECT_EQ(Beeps(), 1);
  Keys({"down", "enter"});
  EXPECT_EQ(Choose(243, false), 243);  // nothing below it
  EXPECT_EQ(Beeps(), 2);
  Keys({"up", "left", "enter"});
  EXPECT_EQ(Choose(1, false), 1);
  EXPECT_EQ(Beeps(), 4);
  Keys({"esc"});
  EXPECT_EQ(Choose(1, false), 0);
}

TEST_F(ChartsTest, ShowsTheSelectedCodeAndBlinksIt) {
  Keys({"down"});
  EXPECT_EQ(Choose(0, false), -1);
  // Character 18 starts row 11.
  EXPECT_EQ(Ch(7, 11), 18);
  EXPECT_EQ(At8(7, 11) & 0x80, 0x80);
  EXPECT_EQ(At8(7, 10) & 0x80, 0);
  EXPECT_EQ(Text(72, 8, 3), "018");
}

TEST_F(ChartsTest, ClicksSelectAndADoubleClickChooses) {
  // Column 10 (0-based 9) is the second cell; column 56 and blanks are ignored.
  console().click(55, 10);
  console().click(9, 9);
  console().click(9, 9);
  EXPECT_EQ(Choose(0, false), 2);
  // A click on the right group is ignored when restricted.
  console().click(57, 9);
  Keys({"enter"});
  EXPECT_EQ(Choose(0, true), 1);
}

TEST_F(ChartsTest, CustomizePicksTheFillCharacterFromTheRestrictedChart) {
  // The shipped fill character (176, a shade) is in the left group.
  for (int i = 0; i < 12; ++i) console().ext(80);  // down to Data Area Fill Char
  Keys({"enter", "right", "enter"});
  EXPECT_FALSE(Run(kCustomize));  // the form waits for the next key
  EXPECT_EQ(Ch(26, 15), 177);
}

TEST_F(ChartsTest, NonAsciiPutsTheCharacterWithTheCurrentColour) {
  designer.screen.attr = 0x1E;
  design::Put(20, 6, 3, 0x07);
  At(20, 6);
  Keys({"right", "enter"});
  ASSERT_TRUE(Run(kNonAsciiChart));
  EXPECT_EQ(Ch(20, 6), 4);
  EXPECT_EQ(At8(20, 6), 0x1E);
  EXPECT_EQ(Cursor(), (Point{20, 6}));
  EXPECT_TRUE(HasSnapshot(designer));
}

TEST_F(ChartsTest, ThePropellerIsRefused) {
  design::Put(20, 6, 20, 0x07);
  At(20, 6);
  Keys({"right", "enter"});
  EXPECT_FALSE(Run(kNonAsciiChart));
  EXPECT_TRUE(ScreenHas("The propeller symbol is reserved!"));
  EXPECT_EQ(Ch(20, 6), 20);
  EXPECT_FALSE(HasSnapshot(designer));
}

TEST_F(ChartsTest, NotOverAFieldSymbol) {
  Field(20, 6, 7, 1);
  At(20, 6);
  EXPECT_FALSE(Run(kNonAsciiChart));
  EXPECT_TRUE(ScreenHas("You cannot put a character over the Data Field symbol"));
}

TEST_F(ChartsTest, WalkaboutCopiesTheCellAlongThePath) {
  design::Put(10, 5, 'x', 0x1E);
  Field(12, 6, 7, 1);
  At(10, 5);
  Keys({"right", "right", "down", "enter", "right", "w", "right"});
  ASSERT_TRUE(Run(kWalkabout));
  for (Point p : {Point{11, 5}, Point{12, 5}, Point{2, 7}}) {
    EXPECT_EQ(Ch(p.col, p.row), 'x') << p.col << "," << p.row;
    EXPECT_EQ(At8(p.col, p.row), 0x1E);
  }
  EXPECT_EQ(Ch(12, 6), kFieldSymbol);  // walked over, kept
  EXPECT_EQ(Ch(1, 7), ' ');             // Enter copies nothing
  EXPECT_EQ(Ch(3, 7), ' ');             // W ended it
  EXPECT_TRUE(HasSnapshot(designer));
}

}  // namespace
}  // namespace tessora
