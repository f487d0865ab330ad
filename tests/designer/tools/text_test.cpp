// The text tools on one row of a small figure: the centring arithmetic, the
// justify edges, Delete Char and Delete Text up to the walls, Text Mode's
// insert at a wall, Backspace and its ends, Auto Text Mode, and one Undo for
// a streak of line commands.
#include <gtest/gtest.h>

#include "designer/core/app.h"
#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "designer/tools/text.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class TextTest : public test::ToolsTest {
 protected:
  static constexpr int kRow = 6;
  // Cursor keys and commands through the loop's own path.
  void Loop(std::initializer_list<int> chars) {
    for (int c : chars) console().key(static_cast<uint8_t>(c));
    RunLoop();
  }
  std::string Line(int row = kRow) const { return Row(row); }
};

TEST_F(TextTest, JustifyArithmetic) {
  struct Case {
    const char* what;
    Justify how;
    int wall_left, wall_right;  // 0: none
    int text_at, cursor;
    int expect_at;
  };
  const Case cases[] = {
      {"centre between lines in 1 and 80", Justify::kCenter, 1, 80, 5, 20, 38},
      {"centre without walls", Justify::kCenter, 0, 0, 5, 20, 38},
      {"centre in a narrow box", Justify::kCenter, 10, 20, 11, 12, 13},
      {"right without box parts ends in 79", Justify::kRight, 0, 0, 5, 5, 75},
      {"right against a line in 60", Justify::kRight, 0, 60, 5, 5, 55},
      {"left against a line in 10", Justify::kLeft, 10, 0, 20, 30, 11},
      {"left without walls", Justify::kLeft, 0, 0, 20, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    design::Fill(1, kRow, 80, kRow + 1, ' ', 0x07);
    if (c.wall_left) design::Put(c.wall_left, kRow, 179, 0x07);
    if (c.wall_right) design::Put(c.wall_right, kRow, 179, 0x07);
    design::Write(c.text_at, kRow, "HELLO", 0x1E);
    At(c.cursor, kRow);
    JustifyText(designer, c.how);
    Compose(designer);
    EXPECT_EQ(Text(c.expect_at, kRow, 5), "HELLO");
    EXPECT_EQ(At8(c.expect_at, kRow), 0x1E);  // attributes go with the text
    EXPECT_EQ(Cursor(), (Point{c.cursor, kRow + 1}));
    if (c.wall_left) {
      EXPECT_EQ(Ch(c.wall_left, kRow), 179);
    }
    if (c.wall_right) {
      EXPECT_EQ(Ch(c.wall_right, kRow), 179);
    }
    // Only the five letters are left on the row, besides the walls.
    int letters = 0;
    for (int col = 1; col <= 80; ++col) letters += IsTextChar(Ch(col, kRow));
    EXPECT_EQ(letters, 5);
  }
}

TEST_F(TextTest, JustifyLeavesFlushTextAndBoxLinesAlone) {
  // Text from the line in 10 to the last column cannot move right: it would
  // land on the line.
  design::Put(10, kRow, 179, 0x07);
  for (int c = 11; c <= 80; ++c) design::Put(c, kRow, 'x', 0x07);
  At(30, kRow);
  JustifyText(designer, Justify::kRight);
  Compose(designer);
  EXPECT_EQ(Ch(10, kRow), 179);
  EXPECT_EQ(Ch(11, kRow), 'x');
  // No text: nothing happens, the cursor stays.
  At(5, kRow + 3);
  JustifyText(designer, Justify::kCenter);
  Compose(designer);
  EXPECT_EQ(Cursor(), (Point{5, kRow + 3}));
  EXPECT_FALSE(HasSnapshot(designer));
}

TEST_F(TextTest, DeleteCharClosesUpToTheWall) {
  design::Write(5, kRow, "abcde", 0x07);
  design::Put(10, kRow, 186, 0x07);
  design::Write(11, kRow, "zz", 0x07);
  At(6, kRow);
  DeleteChar(designer);
  Compose(designer);
  EXPECT_EQ(Text(5, kRow, 8), "acde \xBAzz");
  EXPECT_EQ(Cursor(), (Point{6, kRow}));
  // Without a wall the last column becomes the blank.
  design::Put(80, kRow + 1, 'q', 0x07);
  design::Write(5, kRow + 1, "ab", 0x07);
  At(5, kRow + 1);
  DeleteChar(designer);
  Compose(designer);
  EXPECT_EQ(Text(5, kRow + 1, 2), "b ");
  EXPECT_EQ(Ch(79, kRow + 1), 'q');
  EXPECT_EQ(Ch(80, kRow + 1), ' ');
  // On a wall nothing happens.
  At(10, kRow);
  DeleteChar(designer);
  Compose(designer);
  EXPECT_EQ(Ch(10, kRow), 186);
}

TEST_F(TextTest, DeleteTextBlanksTheSegmentOnly) {
  design::Write(1, kRow, "ab\xB3" "cd ef\xB3gh", 0x1E);
  At(5, kRow);
  DeleteText(designer);
  Compose(designer);
  EXPECT_EQ(Text(1, kRow, 11), "ab\xB3     \xB3gh");
  EXPECT_EQ(At8(4, kRow), 0x1E);
  EXPECT_EQ(Cursor(), (Point{5, kRow + 1}));
}

TEST_F(TextTest, AStreakOfLineCommandsIsOneUndo) {
  design::Write(5, kRow, "one", 0x07);
  design::Write(5, kRow + 1, "two", 0x07);
  const std::string before = Design();
  At(5, kRow);
  Loop({3, 18, 'u'});  // Ctrl-C on one row, Ctrl-R on the next, Undo
  EXPECT_EQ(Design(), before);
  // A command between two line commands starts a new streak.
  At(5, kRow);
  Loop({3});
  const std::string centred = Design();
  console().ext(64);  // F6 ends the streak
  Loop({18, 'u'});
  EXPECT_EQ(Design(), centred);
}

TEST_F(TextTest, InsertNextToABoxLinePushesTheLastLetterOff) {
  design::Write(5, kRow, "abc", 0x07);
  design::Put(8, kRow, 179, 0x07);
  At(5, kRow);
  designer.screen.attr = 0x1E;
  console().ext(82);  // Ins
  console().text("XY");
  console().key(27, 1);
  ASSERT_TRUE(Run(kTextMode));
  EXPECT_EQ(Text(5, kRow, 4), "XYa\xB3");
  EXPECT_EQ(At8(5, kRow), 0x1E);
  EXPECT_EQ(Cursor(), (Point{7, kRow}));
  EXPECT_FALSE(designer.loop.text_mode_active);
}

TEST_F(TextTest, TheShorterModeTextCoversTheWholePendingField) {
  ASSERT_EQ(designer.screen.status_row, 1);
  ShowPending(designer, "BOX PENDING.........................");
  ShowPending(designer, "TEXT MODE (OVERWRITE TEXT)");
  EXPECT_EQ(Text(10, 1, 36), "TEXT MODE (OVERWRITE TEXT)          ");
}

TEST_F(TextTest, TypingStopsAtWallsAndBackspaceSparesThem) {
  design::Put(7, kRow, 179, 0x07);
  At(5, kRow);
  console().text("abcd");  // c lands on the wall: not written, d goes after it
  console().key(8, 0x0E);  // d's cell blanked, the wall kept, b's cell blanked
  console().key(8, 0x0E);
  console().key(8, 0x0E);
  console().ext(45, 0);  // Alt-X
  ASSERT_TRUE(Run(kTextMode));
  EXPECT_EQ(Text(5, kRow, 5), "a \xB3  ");
  EXPECT_TRUE(designer.loop.text_mode_alt_x);
  EXPECT_TRUE(HasSnapshot(designer));
  // At column 1 Backspace stays there; at the last column typing stays too.
  At(80, kRow + 1);
  console().text("pq");
  console().key(27, 1);
  ASSERT_TRUE(Run(kTextMode));
  EXPECT_EQ(Ch(80, kRow + 1), 'q');
  EXPECT_EQ(Cursor(), (Point{80, kRow + 1}));
}

TEST_F(TextTest, AutoTextModeTypesBothKeys) {
  designer.settings.set_byte(kOffTypeAhead, 140);
  At(10, kRow);
  console().text("ab");
  console().key(27, 1);
  RunLoop();
  EXPECT_EQ(Text(10, kRow, 2), "ab");
  EXPECT_EQ(Cursor(), (Point{12, kRow}));
}

TEST_F(TextTest, LineCommandsRunInsideTextMode) {
  design::Put(1, kRow, 179, 0x07);
  design::Put(80, kRow, 179, 0x07);
  At(5, kRow);
  console().text("HELLO");
  console().key(3, 0x2E);  // Ctrl-C
  console().key(27, 1);
  ASSERT_TRUE(Run(kTextMode));
  EXPECT_EQ(Text(38, kRow, 5), "HELLO");
  Undo(designer);  // one Undo takes the typing and the centring back
  Compose(designer);
  EXPECT_EQ(Text(5, kRow, 5), "     ");
}

}  // namespace
}  // namespace tessora
