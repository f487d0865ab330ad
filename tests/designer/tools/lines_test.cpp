// Boxes, straight lines, Join Intersections and Line Draw run as the user
// runs them: keys scripted, the command's routine called, the screen read.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class LinesTest : public test::ToolsTest {
 protected:
  void Style(int s) { designer.current.line_style = static_cast<uint8_t>(s); }
  void Vertical(int col, int top, int bottom, uint8_t ch) { design::Fill(col, top, col, bottom, ch, 0x07); }
  void Horizontal(int row, int left, int right, uint8_t ch) { design::Fill(left, row, right, row, ch, 0x07); }
};

TEST_F(LinesTest, BoxThenEraseItFromItsCorner) {
  Style(1);
  designer.screen.attr = 0x1F;
  design::Write(8, 7, "text", 0x07);
  At(5, 5);
  Repeat("right", 10);
  Repeat("down", 4);
  Key("b");  // B again ends the area like Enter
  ASSERT_TRUE(Run(kBox));
  EXPECT_EQ(Text(5, 5, 11), "\311\315\315\315\315\315\315\315\315\315\273");
  EXPECT_EQ(Text(5, 7, 11), "\272  text   \272");
  EXPECT_EQ(Text(5, 9, 11), "\310\315\315\315\315\315\315\315\315\315\274");
  EXPECT_EQ(At8(5, 5), 0x1F);
  EXPECT_EQ(Cursor(), (Point{15, 9}));
  EXPECT_TRUE(designer.loop.main_modified);
  EXPECT_TRUE(HasSnapshot(designer));

  // Style 0 from the top-left corner: the snap selects the whole box and
  // only its outline goes.
  Style(0);
  At(5, 5);
  Key("enter");
  ASSERT_TRUE(Run(kBox));
  for (int row = 5; row <= 9; ++row) EXPECT_EQ(Text(5, row, 11), row == 7 ? "   text    " : std::string(11, ' '));
  // Undo brings the box back.
  ASSERT_TRUE(Run(kUndo));
  EXPECT_EQ(Ch(5, 5), 201);
  EXPECT_EQ(Ch(15, 9), 188);
}

TEST_F(LinesTest, BoxOnABrokenCornerOrEscapedDrawsNothing) {
  Style(2);
  Frame(10, 10, 20, 14, 1);
  design::Put(20, 14, 205, 0x07);  // no bottom-right corner
  const std::string before = Design();
  At(10, 10);
  Key("enter");  // the free corner stayed on the anchor: a one-cell box is no box
  ASSERT_TRUE(Run(kBox));
  At(30, 5);
  Keys({"right", "right", "down", "esc"});
  ASSERT_TRUE(Run(kBox));
  EXPECT_TRUE(Design() == before);
  EXPECT_FALSE(HasSnapshot(designer));
  EXPECT_EQ(Cursor(), (Point{30, 5}));
}

TEST_F(LinesTest, OneRowAndOneColumnSolidBoxes) {
  Style(3);
  At(5, 5);
  Repeat("right", 4);
  Key("enter");
  ASSERT_TRUE(Run(kBox));
  EXPECT_EQ(Text(5, 5, 6), "\337\337\337\337\337 ");
  At(5, 8);
  Repeat("down", 2);
  Key("enter");
  ASSERT_TRUE(Run(kBox));
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(Ch(5, row), 219);
}

TEST_F(LinesTest, FieldSymbolsSurviveBoxesAndLines) {
  Style(2);
  Field(10, 7, 14, 1);
  Field(30, 12, 15, 4);
  At(8, 5);
  Repeat("right", 4);
  Repeat("down", 2);
  Key("enter");
  ASSERT_TRUE(Run(kBox));
  EXPECT_EQ(Ch(10, 7), kFieldSymbol);
  EXPECT_EQ(At8(10, 7), 0x1E);
  EXPECT_EQ(Ch(9, 7), 196);
  At(25, 12);
  Repeat("right", 10);
  Key("down");  // ignored: the line keeps its row
  Key("enter");
  ASSERT_TRUE(Run(kHorizontalLine));
  EXPECT_EQ(Text(25, 12, 11), "\304\304\304\304\304\025\304\304\304\304\304");
  EXPECT_EQ(At8(30, 12), 0x4F);
  EXPECT_EQ(Cursor(), (Point{35, 12}));
  EXPECT_FALSE(designer.area.horizontal_only);
}

TEST_F(LinesTest, VerticalLine) {
  Style(1);
  At(40, 10);
  Keys({"up", "up", "right", "v"});
  ASSERT_TRUE(Run(kVerticalLine));
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(Ch(40, row), 186);
  EXPECT_EQ(Ch(41, 8), ' ');
  EXPECT_EQ(Cursor(), (Point{40, 8}));
}

TEST_F(LinesTest, JoinIntersections) {
  Frame(10, 5, 30, 12, 1);
  Vertical(20, 3, 8, 179);   // through the top edge
  Vertical(25, 5, 12, 179);  // from the top edge to the bottom edge
  Vertical(40, 9, 9, 186);   // double above single: mixed on one axis
  Vertical(40, 10, 11, 179);
  Horizontal(15, 50, 50, 196);  // a one-cell gap between two single ends
  Horizontal(15, 52, 52, 196);
  At(10, 5);  // the snap preselects the whole box; widen to the right
  Repeat("right", 45);
  Repeat("down", 3);
  Key("j");
  ASSERT_TRUE(Run(kJoin));
  EXPECT_EQ(Ch(20, 5), 216);
  EXPECT_EQ(Ch(25, 5), 209);
  EXPECT_EQ(Ch(25, 12), 207);
  EXPECT_EQ(Ch(20, 8), 179);  // a lone line end stays
  EXPECT_EQ(Ch(10, 5), 201);
  EXPECT_EQ(Ch(40, 10), 179);
  EXPECT_EQ(Text(50, 15, 4), "\304\304\304 ");
  EXPECT_TRUE(designer.loop.main_modified);
}

TEST_F(LinesTest, LineDrawCornersAndTees) {
  Style(2);
  designer.screen.attr = 0x1E;
  Horizontal(20, 30, 40, 196);
  At(10, 15);
  Keys({"right", "right", "down", "enter"});
  ASSERT_TRUE(Run(kLineDraw));
  EXPECT_EQ(Text(10, 15, 3), "\304\304\277");
  EXPECT_EQ(At8(12, 15), 0x1E);
  EXPECT_EQ(Cursor(), (Point{12, 16}));
  // Down onto a line: the last join makes a tee pointing up.
  At(35, 17);
  Keys({"down", "down", "down", "enter"});
  ASSERT_TRUE(Run(kLineDraw));
  EXPECT_EQ(Ch(35, 17), 179);
  EXPECT_EQ(Ch(35, 20), 193);
  // Double style: a box path; the last corner closes where it started.
  Style(1);
  At(50, 5);
  Keys({"right", "right", "down", "down", "left", "left", "up", "up", "enter"});
  ASSERT_TRUE(Run(kLineDraw));
  EXPECT_EQ(Text(50, 5, 3), "\311\315\273");
  EXPECT_EQ(Text(50, 6, 3), "\272 \272");
  EXPECT_EQ(Text(50, 7, 3), "\310\315\274");
}

TEST_F(LinesTest, LineDrawMovesWithoutDrawingAndSparesFields) {
  Style(2);
  Field(12, 10, 14, 1);
  At(10, 10);
  Keys({"right", "right", "right"});
  Key("right", true);  // Shift: one cell, nothing drawn
  Keys({"right", "left", "enter"});  // the reversal draws nothing either
  ASSERT_TRUE(Run(kLinesNoColor));
  EXPECT_EQ(Text(10, 10, 7), "\304\304\025 \304  ");
  EXPECT_EQ(At8(12, 10), 0x1E);
  EXPECT_EQ(At8(10, 10), 0x07);  // characters only
}

TEST_F(LinesTest, LineDrawDrawsADraggedSegment) {
  Style(2);
  ASSERT_TRUE(designer.mouse.enabled);
  At(30, 5);
  // Right to left along row 10: drawn as Right moves from the left end.
  console().mouse(14, 9, 1);
  console().mouse(11, 9, 1);
  console().mouse(9, 9, 0);
  // Down column 40, then a diagonal drag that draws nothing.
  console().mouse(39, 11, 1);
  console().mouse(39, 14, 0);
  console().mouse(50, 11, 1);
  console().mouse(55, 14, 0);
  Key("enter");
  ASSERT_TRUE(Run(kLineDraw));
  EXPECT_EQ(Text(9, 10, 8), " \304\304\304\304\304  ");
  for (int row = 12; row <= 14; ++row) EXPECT_EQ(Ch(40, row), 179) << row;
  EXPECT_EQ(Ch(40, 15), ' ');
  for (int row = 12; row <= 15; ++row) EXPECT_EQ(Row(row).substr(50, 6), "      ") << row;
}

TEST_F(LinesTest, LineDrawRefusesStylesItCannotDraw) {
  for (int s : {0, 3, 6}) {
    Style(s);
    Key("enter");
    ASSERT_TRUE(Run(kLineDraw));
    EXPECT_FALSE(HasSnapshot(designer));
  }
  Style(6);
  EXPECT_FALSE(Run(kLineDraw));
  EXPECT_TRUE(ScreenHas("The current line style is not available in \"Line Draw\" mode."));
}

TEST_F(LinesTest, LineStyleStepsInToggleMode) {
  designer.settings.set_byte(kOffFKeyMenu, 0);
  Style(6);
  ASSERT_TRUE(Run(kLineStyle));
  EXPECT_EQ(designer.current.line_style, 0);
  designer.keys.shift_held = true;
  ASSERT_TRUE(Run(kLineStyle));
  EXPECT_EQ(designer.current.line_style, 6);
}

}  // namespace
}  // namespace tessora
