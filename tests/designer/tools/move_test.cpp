// Move, Replicate and Copy/Move Area and the placing of a loaded sub-screen:
// keys scripted, the routine run, the screen, the field list and the menu
// area read back.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "designer/tools/float.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class MoveTest : public test::ToolsTest {
 protected:
  Point FieldPos(size_t i) const {
    return {designer.screen.fields[i].col, designer.screen.fields[i].row};
  }
  // Marks the rectangle from the cursor by `right` and `down` cells.
  void Mark(int right, int down) {
    Repeat("right", right);
    Repeat("down", down);
    Key("enter");
  }
};

TEST_F(MoveTest, FillAttributeOfTheRing) {
  // Blue ring: the hole is the ring's attribute; a mixed ring gives 07h.
  design::Fill(9, 9, 16, 14, 'x', 0x1E);
  EXPECT_EQ(MoveFillAttribute(designer, {10, 10, 15, 13}), 0x1E);
  design::PutAttr(16, 12, 0x4E);
  EXPECT_EQ(MoveFillAttribute(designer, {10, 10, 15, 13}), 0x07);
  // Same background, other foregrounds: the last ring cell's attribute (the
  // left column's bottom cell).
  design::Fill(9, 9, 16, 14, 'x', 0x1E);
  design::PutAttr(9, 13, 0x1A);
  EXPECT_EQ(MoveFillAttribute(designer, {10, 10, 15, 13}), 0x1A);
  // The whole working screen, and a corner rectangle whose ring lies partly off it.
  EXPECT_EQ(MoveFillAttribute(designer, {1, 2, 80, 25}), 0x07);
  design::Fill(1, 2, 80, 25, ' ', 0x30);
  EXPECT_EQ(MoveFillAttribute(designer, {1, 2, 5, 4}), 0x30);
}

TEST_F(MoveTest, MoveLeavesAHoleAndCarriesItsField) {
  design::Fill(1, 2, 80, 25, ' ', 0x17);
  design::Write(10, 5, "ABC", 0x1F);
  Field(11, 6, 14, 1);
  Field(40, 20, 14, 1);  // stays
  At(10, 5);
  Mark(2, 1);            // 10..12 x 5..6
  Keys({"right", "right", "down", "enter"});
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_EQ(Text(10, 5, 3), "   ");
  EXPECT_EQ(At8(10, 5), 0x17);  // the hole takes the blue ring
  EXPECT_EQ(Text(12, 6, 3), "ABC");
  EXPECT_EQ(At8(12, 6), 0x1F);
  EXPECT_EQ(Ch(13, 7), kFieldSymbol);
  EXPECT_EQ(FieldPos(0), (Point{13, 7}));
  EXPECT_EQ(FieldPos(1), (Point{40, 20}));
  EXPECT_EQ(Cursor(), (Point{12, 6}));
  EXPECT_TRUE(designer.loop.main_modified);
  // Undo brings the block back to where it was.
  ASSERT_TRUE(Run(kUndo));
  EXPECT_EQ(Text(10, 5, 3), "ABC");
}

TEST_F(MoveTest, EscapeDropsAndAFieldDroppedOffTheScreenIsDeleted) {
  Field(3, 5, 7, 0);
  design::Write(2, 5, "a", 0x07);
  At(2, 5);
  Mark(1, 0);
  Repeat("left", 3);  // wholly off the left edge after two steps; the third is refused
  Key("esc");
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_TRUE(designer.screen.fields.empty());
  EXPECT_EQ(Text(1, 5, 3), "   ");
  EXPECT_EQ(Cursor(), (Point{1, 5}));
}

TEST_F(MoveTest, DropOnAnotherFieldIsRefused) {
  Field(10, 5, 7, 0);
  Field(12, 5, 7, 0);
  At(10, 5);
  Key("enter");               // one cell: the first field
  Keys({"right", "right"});   // onto the second field
  Key("enter");               // refused: the notice takes the next key
  Key("x");
  Keys({"down", "enter"});
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_EQ(FieldPos(0), (Point{12, 6}));
  EXPECT_EQ(FieldPos(1), (Point{12, 5}));
}

TEST_F(MoveTest, ReplicateDropsCopiesWithoutSymbols) {
  design::Write(5, 5, "Q", 0x1F);
  Field(6, 5, 7, 0);
  At(5, 5);
  Mark(1, 0);
  for (int i = 0; i < 3; ++i) {
    Keys({"down", "down"});
    Key("r");
  }
  Key("enter");
  ASSERT_TRUE(Run(kReplicate));
  for (int row : {7, 9, 11}) {
    EXPECT_EQ(Text(5, row, 2), "Q ") << row;
    EXPECT_EQ(At8(5, row), 0x1F);
  }
  EXPECT_EQ(Ch(6, 5), kFieldSymbol);  // the source keeps its field
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(FieldPos(0), (Point{6, 5}));
}

TEST_F(MoveTest, CopyMoveCarriesTheFieldToTheLastDrop) {
  design::Write(5, 5, "Q", 0x07);
  Field(6, 5, 7, 0);
  At(5, 5);
  Mark(1, 0);
  Keys({"down", "r", "down", "enter"});
  ASSERT_TRUE(Run(kCopyMove));
  EXPECT_EQ(Text(5, 5, 2), "Q ");
  EXPECT_EQ(Text(5, 6, 2), "Q ");
  EXPECT_EQ(Ch(5, 7), 'Q');
  EXPECT_EQ(Ch(6, 7), kFieldSymbol);
  EXPECT_EQ(FieldPos(0), (Point{6, 7}));
}

TEST_F(MoveTest, CarryingABlockToTheScratchPad) {
  design::Write(5, 5, "ZZ", 0x1E);
  Field(7, 5, 7, 0);
  designer.screen.menu_defined = true;
  designer.screen.menu = {5, 5, 7, 5};
  At(5, 5);
  Mark(2, 0);
  console().ext(60);  // F2
  Keys({"down", "enter"});
  ASSERT_TRUE(Run(kMoveArea));
  ASSERT_TRUE(designer.on_scratch_pad());
  EXPECT_EQ(Text(5, 6, 2), "ZZ");
  EXPECT_EQ(Ch(7, 6), kFieldSymbol);
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(FieldPos(0), (Point{7, 6}));
  EXPECT_TRUE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.menu.top, 6);
  // The main screen lost the block, its field and its menu.
  EXPECT_TRUE(designer.other.fields.empty());
  EXPECT_FALSE(designer.other.menu_defined);
  const uint8_t* row5 = designer.other.cells.data() + (4 * 80 + 4) * 2;
  EXPECT_EQ(row5[0], ' ');
  EXPECT_EQ(row5[4], ' ');
  EXPECT_TRUE(designer.loop.main_modified);
}

TEST_F(MoveTest, MenuAreaFollowsOrIsSwitchedOff) {
  designer.screen.menu_defined = true;
  designer.screen.menu = {10, 10, 14, 12};
  At(9, 9);
  Mark(6, 4);  // wholly contains the menu area
  Keys({"right", "enter"});
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_TRUE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.menu.left, 11);
  EXPECT_EQ(designer.screen.menu.right, 15);
  At(9, 9);
  Mark(3, 3);  // cuts through it
  Keys({"down", "enter"});
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_FALSE(designer.screen.menu_defined);
}

TEST_F(MoveTest, BlockKeysAndCentring) {
  design::Write(5, 5, "AB", 0x07);
  At(5, 5);
  Mark(1, 0);
  console().ext(81);  // PgDn: bottom-right corner
  Key("enter");
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_EQ(Text(79, 25, 2), "AB");
  At(79, 25);
  Mark(0, 0);
  console().key(3);   // Ctrl-C: centred across
  Key("enter");
  ASSERT_TRUE(Run(kMoveArea));
  EXPECT_EQ(Ch(40, 25), 'A');
}

TEST_F(MoveTest, LoadedSubScreenFloatsFromTheNoticeKey) {
  SubScreenBlock sub;
  sub.rect = {10, 5, 12, 5};
  sub.cells = {'s', 0x4F, 'u', 0x4F, 'b', 0x4F};
  zynex::FieldRecord f;
  f.col = 11;
  f.row = 5;
  designer.screen.fields.push_back(f);
  sub.fields = {0};
  sub.menu_defined = true;
  sub.menu = {10, 5, 12, 5};
  Keys({"down", "down", "enter"});  // the first Down answers the notice
  BlockDrop drop;
  try {
    drop = PlaceSubScreen(designer, sub);
  } catch (const zynex::platform::ScriptExhausted&) {
    FAIL() << "the block did not drop";
  }
  Compose(designer);
  EXPECT_TRUE(drop.dropped);
  EXPECT_EQ(drop.at, (Rect{10, 7, 12, 7}));
  EXPECT_EQ(Text(10, 7, 3), "s\025b");
  EXPECT_EQ(Text(10, 5, 3), "   ");
  EXPECT_EQ(FieldPos(0), (Point{11, 7}));
  EXPECT_TRUE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.menu.top, 7);
}

}  // namespace
}  // namespace tessora
