// Mouse modes: the command a press of the primary button runs, the pointer
// letter, one-shot modes armed from the menu, and the drag in each activity.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/tools/mouse_modes.h"
#include "runtime/ground/mouse.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class MouseModesTest : public test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // Keys follow each other at once in a script: no Auto Text Mode.
    designer.settings.set_byte(kOffTypeAhead, 0);
    ASSERT_TRUE(designer.mouse.enabled);
  }
  // Mouse events at 1-based cells.
  void Press(int col, int row) { console().mouse(col - 1, row - 1, 1); }
  void DragTo(int col, int row) { console().mouse(col - 1, row - 1, 1); }
  void Release(int col, int row) { console().mouse(col - 1, row - 1, 0); }
  void Drag(int c1, int r1, int c2, int r2) {
    Press(c1, r1);
    DragTo(c2, r2);
    Release(c2, r2);
  }
  // Runs the loop over the script; the pointer is hidden afterwards so the
  // cells read are the design's.
  bool Run() {
    const bool quit = RunLoop();
    zynex::HideMouse();
    return quit;
  }
  uint16_t PointerMask() { return machine().mouse.cursor_mask; }
  static uint16_t Letter(char c, bool blink = false) {
    return static_cast<uint16_t>((blink ? 0xF700 : 0x7700) | static_cast<uint8_t>(c));
  }
};

TEST_F(MouseModesTest, BoxOnceThenEveryDragDrawsABox) {
  designer.current.line_style = 2;
  Key("b");                // Box runs at the cursor and becomes the mode
  Drag(10, 5, 20, 9);      // the press starts the area where it is
  Drag(30, 5, 34, 7);      // the loop waits: the mode's Box runs at the press
  EXPECT_FALSE(Run());
  EXPECT_EQ(Ch(10, 5), 218);
  EXPECT_EQ(Ch(20, 9), 217);
  EXPECT_EQ(Ch(30, 5), 218);
  EXPECT_EQ(Ch(34, 7), 217);
  EXPECT_EQ(designer.mouse.mode, kBox);
  EXPECT_EQ(PointerMask(), Letter('B'));
}

TEST_F(MouseModesTest, EscapeClearsTheModeAndAClickOnlyMovesTheCursor) {
  Keys({"b", "esc", "esc"});  // the first Esc ends the area, the second the mode
  Press(40, 12);
  Release(40, 12);
  const std::string before = Design();
  EXPECT_FALSE(Run());
  EXPECT_EQ(designer.mouse.mode, kNoCommand);
  EXPECT_EQ(Cursor(), (Point{40, 12}));
  EXPECT_TRUE(Design() == before);
  EXPECT_EQ(PointerMask(), 0x7700);  // the plain inverting block
}

TEST_F(MouseModesTest, CursorKeysKeepTheMode) {
  Keys({"e", "esc", "right", "down", "left"});
  EXPECT_FALSE(Run());
  EXPECT_EQ(designer.mouse.mode, kEraseArea);
  EXPECT_EQ(PointerMask(), Letter('E'));
}

TEST_F(MouseModesTest, OneShotFillArmedFromTheMenuBlinksAndRunsOnce) {
  designer.screen.attr = 0x4E;
  Frame(10, 5, 20, 9, 2);
  designer.hooks.arm_mouse_mode(designer, kFillColor, true);
  EXPECT_EQ(PointerMask(), Letter('F', true));
  Press(15, 7);
  Release(15, 7);
  Press(40, 15);  // the mode is gone: this press only moves the cursor
  Release(40, 15);
  EXPECT_FALSE(Run());
  EXPECT_EQ(At8(11, 7), 0x4E);
  EXPECT_EQ(At8(19, 6), 0x4E);
  EXPECT_EQ(At8(10, 7), 0x07);  // the box stays
  EXPECT_EQ(At8(40, 15), 0x07);
  EXPECT_EQ(designer.mouse.mode, kNoCommand);
  EXPECT_EQ(PointerMask(), 0x7700);
}

TEST_F(MouseModesTest, FillByKeyNeverBecomesTheMode) {
  Frame(10, 5, 20, 9, 2);
  Keys({"m", "esc"});  // Move is the mode
  At(15, 7);
  Key("f");
  EXPECT_FALSE(Run());
  EXPECT_EQ(designer.mouse.mode, kNoCommand);
  EXPECT_EQ(PointerMask(), 0x7700);
}

TEST_F(MouseModesTest, MoveModeMarksWithOneDragAndCarriesWithTheNext) {
  design::Write(10, 5, "abc", 0x07);
  design::Write(10, 6, "def", 0x07);
  Keys({"m", "esc"});
  Drag(10, 5, 12, 6);     // marks the block
  Press(11, 6);           // the pointer waits on the block's centre
  DragTo(31, 11);
  Release(31, 11);        // drops it
  EXPECT_FALSE(Run());
  EXPECT_EQ(Text(30, 10, 3), "abc");
  EXPECT_EQ(Text(30, 11, 3), "def");
  EXPECT_EQ(Text(10, 5, 3), "   ");
}

TEST_F(MouseModesTest, HorizontalLineConfinesThePointerToItsRow) {
  designer.current.line_style = 1;
  At(5, 5);
  Key("h");
  Press(20, 9);           // held to row 5
  DragTo(30, 12);
  Release(30, 12);
  EXPECT_FALSE(Run());
  for (int col = 20; col <= 30; ++col) EXPECT_EQ(Ch(col, 5), 205) << col;
  EXPECT_EQ(Ch(30, 12), ' ');
  int col = 0, row = 0;
  zynex::GetMousePosition(col, row);
  EXPECT_EQ(row, 5);
  const zynex::MouseRange r = zynex::GetMouseRange();
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, 25);
  EXPECT_EQ(r.left, 1);
  EXPECT_EQ(r.right, 80);
}

TEST_F(MouseModesTest, LineDrawModeDrawsASegmentPerDrag) {
  designer.current.line_style = 2;
  console().ext(38, zynex::platform::kShiftAlt);  // Alt-L
  Key("esc");
  Drag(10, 5, 20, 5);
  EXPECT_FALSE(Run());
  EXPECT_EQ(designer.mouse.mode, kLineDraw);
  for (int col = 11; col <= 19; ++col) EXPECT_EQ(Ch(col, 5), 196) << col;
  EXPECT_EQ(PointerMask(), Letter('L'));
}

TEST_F(MouseModesTest, EveryModeCommandHasItsLetter) {
  const std::pair<uint8_t, char> letters[] = {
      {kBox, 'B'}, {kEraseArea, 'E'}, {kFillColor, 'F'}, {kNewDataField, 'G'}, {kHorizontalLine, 'H'},
      {kJoin, 'J'}, {kMoveArea, 'M'}, {kPaintArea, 'P'}, {kReplicate, 'R'}, {kTextMode, 'T'},
      {kVerticalLine, 'V'}, {kFillChar, 'f'}, {kCopyMove, 'r'}, {kDefineMenu, 'm'}, {kEraseChars, 'e'},
      {kLineDraw, 'L'}, {kPaintBackground, 'p'}, {kSaveSub, 'S'}, {kCoverArea, 'W'}, {kLinesNoColor, 'l'},
      {kPaintFields, 'g'}, {kWordWrap, 'w'}, {kSaveFull, 0}, {kEscape, 0}};
  for (const auto& [code, letter] : letters) EXPECT_EQ(PointerLetter(code), letter) << int(code);
}

}  // namespace
}  // namespace tessora
