// Cursor movement: tabs, corners, edges, Enter to the box margin and the
// item jumps, clamped to the working rows.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/video.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

class CursorTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Start();  // status line on top: working rows 2..25
  }
  void At(int col, int row) { MoveCursorTo(designer, col, row); }
  std::pair<int, int> Move(uint8_t code) {
    MoveCursor(designer, code);
    return {designer.screen.cursor_col, designer.screen.cursor_row};
  }
};

TEST_F(CursorTest, Moves) {
  struct Case {
    int col, row;
    uint8_t code;
    int to_col, to_row;
  };
  const Case cases[] = {
      {8, 5, kTabRight, 16, 5},   {9, 5, kTabLeft, 8, 5},     {1, 5, kTabLeft, 1, 5},
      {79, 5, kTabRight, 80, 5},  {40, 9, kUlCorner, 1, 2},   {40, 9, kLlCorner, 1, 25},
      {40, 9, kUrCorner, 80, 2},  {40, 9, kLrCorner, 80, 25}, {40, 2, kUp, 40, 2},
      {40, 25, kDown, 40, 25},    {1, 9, kLeft, 1, 9},        {80, 9, kRight, 80, 9},
      {5, 9, kSpace, 6, 9},       {5, 9, kBackspace, 4, 9},   {40, 9, kScreenLeft, 1, 9},
      {40, 9, kScreenRight, 80, 9}, {40, 9, kScreenTop, 40, 2}, {40, 9, kScreenBottom, 40, 25},
      {40, 25, kEnter, 1, 25},
  };
  for (const Case& c : cases) {
    At(c.col, c.row);
    EXPECT_EQ(Move(c.code), std::make_pair(c.to_col, c.to_row)) << int(c.code) << " from " << c.col << "," << c.row;
  }
}

TEST_F(CursorTest, EnterStopsRightOfTheNearestBoxCharacter) {
  design::Put(10, 7, 179, 0x07);
  At(30, 6);
  EXPECT_EQ(Move(kEnter), std::make_pair(11, 7));
  At(30, 7);
  EXPECT_EQ(Move(kEnter), std::make_pair(1, 8));  // no box character on row 8
  // The data-area fill character stops it while data areas show.
  design::Put(20, 9, 176, 0x07);
  designer.screen.fields.push_back({});
  designer.screen.data_areas_visible = true;
  At(30, 8);
  EXPECT_EQ(Move(kEnter), std::make_pair(21, 9));
}

TEST_F(CursorTest, ItemJumps) {
  design::Write(1, 10, "ab  cd ef", 0x07);
  At(1, 10);
  EXPECT_EQ(Move(kNextItem), std::make_pair(5, 10));
  EXPECT_EQ(Move(kNextItem), std::make_pair(8, 10));
  EXPECT_EQ(Move(kNextItem), std::make_pair(80, 10));  // no further item
  EXPECT_EQ(Move(kNextItem), std::make_pair(1, 11));   // from the last column
  At(9, 10);
  EXPECT_EQ(Move(kLastItem), std::make_pair(8, 10));   // to the start of its item
  EXPECT_EQ(Move(kLastItem), std::make_pair(5, 10));   // to the previous item
  EXPECT_EQ(Move(kLastItem), std::make_pair(1, 10));
  EXPECT_EQ(Move(kLastItem), std::make_pair(80, 9));   // from column 1
  At(1, 2);
  EXPECT_EQ(Move(kLastItem), std::make_pair(1, 2));    // no row above
}

TEST_F(CursorTest, RestrictionsKeepTheRowOrTheColumn) {
  designer.area.horizontal_only = true;
  At(40, 9);
  EXPECT_EQ(Move(kUlCorner), std::make_pair(1, 9));
  designer.area.horizontal_only = false;
  designer.area.vertical_only = true;
  EXPECT_EQ(Move(kLrCorner), std::make_pair(1, 25));
}

TEST_F(CursorTest, MovesRefreshTheCoordinates) {
  At(1, 2);
  Compose(designer);
  EXPECT_EQ(Text(62, 1, 9), "R,C= 1, 0");
  Move(kRight);
  Compose(designer);
  EXPECT_EQ(Text(62, 1, 9), "R,C= 1, 1");
}

}  // namespace
}  // namespace tessora
