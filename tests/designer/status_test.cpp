// The status line column by column, Toggle Status and Position Status, and
// the values of the two information screens.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/infoscreens.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

// Checks the status line and the two information screens by setting designer state directly, then
// reading either the composed display or the lists of values behind the screens. Tests that depend
// on a stored setting write it before Start(), which takes it into the screen state; later changes
// are followed by a draw, a toggle or a command. Keys are queued before the call that consumes
// them. Text() takes one-based columns and rows, whereas char_at() and attr_at() are zero-based,
// so the same cell appears under two different numbers.
class StatusTest : public test::DesignerTest {};

TEST_F(StatusTest, Columns) {
  designer.screen.file_name = "MAIN.SQZ";
  Start();
  designer.screen.attr = 0x1E;
  designer.current.save_format = 'R';
  designer.current.border = 12;
  designer.screen.menu_defined = true;
  MoveCursorTo(designer, 1, 2);
  // The state above was assigned directly, so the line has to be drawn again before its columns
  // are read.
  DrawStatusLine(designer);
  EXPECT_EQ(Text(1, 1, 7), "F1=Help");
  // The padding up to column 27 matters: it wipes what a longer name would have left there.
  EXPECT_EQ(Text(10, 1, 18), "File=MAIN.SQZ     ");
  EXPECT_EQ(Text(28, 1, 9), "Attribute");
  // The word is painted in the current drawing attribute as a sample; column 37 right after it
  // must be back to 0x07.
  for (int c = 28; c <= 36; ++c) EXPECT_EQ(attr_at(c - 1, 0), 0x1E) << c;
  EXPECT_EQ(attr_at(36, 0), 0x07);
  EXPECT_EQ(Text(40, 1, 11), "Line Style=");
  EXPECT_EQ(Text(51, 1, 3), "\xc9\xcd\xbb");
  EXPECT_EQ(char_at(37, 0), 250);
  // 0x87 is 0x07 with the blink bit, so the dot in column 38 blinks. With bright backgrounds on,
  // that bit no longer means blinking, and the second drawing expects character 8 instead.
  EXPECT_EQ(attr_at(37, 0), 0x87);
  EXPECT_EQ(Text(57, 1, 3), "RUN");
  // The cursor is at column 1, row 2; the default system counts from zero and puts the row first,
  // hence 1 and 0.
  EXPECT_EQ(Text(62, 1, 9), "R,C= 1, 0");
  EXPECT_EQ(Text(73, 1, 4), "Menu");
  EXPECT_EQ(char_at(77, 0), 8);
  EXPECT_EQ(attr_at(77, 0), 12);
  EXPECT_EQ(Text(79, 1, 2), "12");
  designer.current.border = 0;
  designer.current.bright_backgrounds = true;
  designer.screen.menu_defined = false;
  DrawStatusLine(designer);
  // Border 0 blanks both the sample in column 78 and the number after it, so nothing of the
  // earlier 12 remains.
  EXPECT_EQ(Text(78, 1, 3), "   ");
  EXPECT_EQ(Text(73, 1, 4), "    ");
  EXPECT_EQ(char_at(37, 0), 8);
}

TEST_F(StatusTest, CoordinatesInEachSystem) {
  // Arguments are column, then row. Numbers are padded to two places, so the text keeps its width:
  // column 80, row 25 gives "25,80" in the Basic system, and Pascal alone puts the column first.
  EXPECT_EQ(CoordinateText(Coordinates::kBasic, 1, 1), "R,C= 1, 1");
  EXPECT_EQ(CoordinateText(Coordinates::kDbase, 1, 1), "R,C= 0, 0");
  EXPECT_EQ(CoordinateText(Coordinates::kPascal, 12, 3), "C,R=12, 3");
  EXPECT_EQ(CoordinateText(Coordinates::kBasic, 80, 25), "R,C=25,80");
}

TEST_F(StatusTest, ScratchPadShowsScratch) {
  Start();
  // The swap is its own inverse, so running it a second time brings the main screen and its label
  // back.
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(Text(10, 1, 8), "Scratch=");
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(Text(10, 1, 5), "File=");
}

TEST_F(StatusTest, ToggleStatusHidesAndTheDesignRowComesBack) {
  designer.settings.set_byte(kOffStatusRow, 25);  // bottom
  Start();
  ASSERT_EQ(designer.screen.status_row, 25);
  // Design text under the status line: the view shows it once the line is off.
  designer.screen.Put(1, 25, 'Q', 0x07);
  ToggleStatus(designer);
  // Toggling changes the state; the display is composed again before it is read.
  Compose(designer);
  EXPECT_EQ(designer.screen.status_row, 0);
  EXPECT_EQ(char_at(0, 24), 'Q');
  ToggleStatus(designer);
  Compose(designer);
  EXPECT_EQ(designer.screen.status_row, 25);
  // The design still holds the Q while the display shows the status line on that row: the line is
  // laid over the view and never written into the design.
  EXPECT_EQ(designer.screen.Char(1, 25), 'Q');
  EXPECT_EQ(Text(1, 25, 7), "F1=Help");
}

TEST_F(StatusTest, ToggleStatusIsRefusedIn24LineMode) {
  Start();
  designer.screen.size_state = 1;
  // Answers the refusal message; without a queued key the call would have no input to go on with.
  console().key(' ');
  ToggleStatus(designer);
  EXPECT_EQ(designer.screen.status_row, 1);
}

TEST_F(StatusTest, PositionStatusMovesTheLine) {
  Start();
  console().key('b');
  ASSERT_TRUE(Run(kPositionStatus));
  EXPECT_EQ(designer.screen.status_row, 25);
  EXPECT_EQ(Text(1, 25, 7), "F1=Help");
  EXPECT_NE(Text(1, 1, 7), "F1=Help");
  console().key('h');
  ASSERT_TRUE(Run(kPositionStatus));
  EXPECT_EQ(designer.screen.status_row, 0);
  // Status row 0 means hidden, so the row to return to is remembered separately: 25, from the move
  // to the bottom, and not the initial 1.
  ToggleStatus(designer);  // shows it where it was last
  EXPECT_EQ(designer.screen.status_row, 25);
}

// In the 24-line state the status line has its own row: moved between top
// and bottom, the design, its fields, menu area and the cursor move with it
// by one row, so no design row is hidden or lost; Hidden is refused.
TEST_F(StatusTest, PositionStatusIn24LineModeMovesTheDesignWithIt) {
  // Set before Start() so that the screen comes up in the 24-line state, with the status line on
  // row 1 and the design on rows 2 to 25.
  designer.settings.set_byte(kOffScreenSize, 1);
  Start();
  ScreenState& s = designer.screen;
  ASSERT_EQ(s.size_state, 1);
  ASSERT_EQ(s.status_row, 1);
  design::Write(1, 2, "first design row", 0x1E);
  design::Write(1, 25, "last design row", 0x1E);
  zynex::FieldRecord f;
  f.col = 30;
  f.row = 10;
  s.fields.push_back(f);
  s.menu_defined = true;
  s.menu = {5, 12, 20, 14};
  MoveCursorTo(designer, 7, 25);

  // Going to the bottom shifts the design up by one: rows 2 to 25 become 1 to 24, the field goes
  // from row 10 to 9, the menu from 12..14 to 11..13 and the cursor from 25 to 24. Columns stay as
  // they are.
  console().key('b');
  ASSERT_TRUE(Run(kPositionStatus));
  EXPECT_EQ(s.status_row, 25);
  EXPECT_EQ(Text(1, 1, 16), "first design row");
  EXPECT_EQ(Text(1, 24, 15), "last design row");
  EXPECT_EQ(Text(1, 25, 7), "F1=Help");
  EXPECT_EQ(s.fields[0].row, 9);
  EXPECT_EQ(s.menu, (zynex::ImageRect{5, 11, 20, 13}));
  EXPECT_EQ(s.cursor_row, 24);
  EXPECT_EQ(Text(62, 25, 9), "R,C=23, 6");  // the same design cell as before

  console().key('h');
  console().key(' ');  // the refusal
  ASSERT_TRUE(Run(kPositionStatus));
  EXPECT_EQ(s.status_row, 25);

  // The way back must undo the shift exactly, or repeated moves would make the design drift
  // against its fields and menu.
  console().key('t');
  ASSERT_TRUE(Run(kPositionStatus));
  EXPECT_EQ(s.status_row, 1);
  EXPECT_EQ(Text(1, 1, 7), "F1=Help");
  EXPECT_EQ(Text(1, 2, 16), "first design row");
  EXPECT_EQ(Text(1, 25, 15), "last design row");
  EXPECT_EQ(s.fields[0].row, 10);
  EXPECT_EQ(s.menu, (zynex::ImageRect{5, 12, 20, 14}));
  EXPECT_EQ(s.cursor_row, 25);
}

TEST_F(StatusTest, AttributeDescriptions) {
  EXPECT_EQ(DescribeAttr(0x1E, false), "(Yellow on Blue)");
  // 0x9E is 0x1E plus bit 7. The flag decides how that bit reads: blinking when false, a bright
  // background when true. In 0xFD the background is therefore 7 with the bit named separately, and
  // the foreground is 13.
  EXPECT_EQ(DescribeAttr(0x9E, false), "(Yellow on Blue, Blinking)");
  EXPECT_EQ(DescribeAttr(0xFD, true), "(Light Magenta on Light Gray, Bright)");
}

TEST_F(StatusTest, StatusScreenValues) {
  Start();
  // Fetches the list anew on each call, so state changed between two checks is seen. An unknown
  // label yields "?", which matches no expected value and fails the check.
  auto value = [&](const std::string& label) {
    for (const auto& [l, v] : StatusValues(designer))
      if (l == label) return v;
    return std::string("?");
  };
  EXPECT_EQ(value("Coordinate System"), "DBase [Row,Col (0,0)]    ");
  EXPECT_EQ(value("Mouse Mode"), "<none>");
  EXPECT_EQ(value("Template"), "NO RUN file");
  EXPECT_EQ(value("Screen"), "Main Screen  Not Modified");
  EXPECT_EQ(value("Current File"), "<none>");
  EXPECT_EQ(value("Status Line"), "Top");
  EXPECT_EQ(value("Screen Size"), "25 line ");
  EXPECT_EQ(value("Database in Use"), "<none>");
  designer.current.save_format = 'R';
  designer.current.template_name = "/home/someone/templates/LISTGETS.TQT";
  // A long path is cut from the left: three dots and the last 15 characters, 18 in all, so the
  // file name stays readable.
  EXPECT_EQ(value("Template"), "...es/LISTGETS.TQT");
  designer.mouse.enabled = false;
  EXPECT_EQ(value("Mouse Mode"), "<disabled>");
}

TEST_F(StatusTest, StatusScreenComesAndGoes) {
  Start();
  // Row 10 serves as a sample of the display; it must be the same after each screen closes, which
  // takes one key apiece.
  const std::string before = Row(10);
  console().key(' ');
  ShowStatusScreen(designer);
  EXPECT_EQ(Row(10), before);
  console().key(' ');
  ShowMiscInfo(designer);
  EXPECT_EQ(Row(10), before);
}

TEST_F(StatusTest, MiscInfoRows) {
  Start();
  const auto rows = MiscInfoValues(designer);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().first, 3);
  EXPECT_EQ(rows.front().second.first, "Current Date............ ");
  // Stays false when there is no entry on row 20, so a missing database line fails the test just
  // as a wrong value does.
  bool database = false;
  for (const auto& [row, lv] : rows)
    if (row == 20) database = lv.second == "<none>";
  EXPECT_TRUE(database);
}

}  // namespace
}  // namespace tessora
