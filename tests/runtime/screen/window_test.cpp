/*
 * Checks the window stack, which saves screen rectangles and puts them back, and the display steps
 * that go with showing an image: shadows, line count, border, status line and blinking. The tests
 * work on an in-memory display whose cells are a character byte followed by an attribute byte.
 * Screen positions count from 1, while row_text and the display's own cell call count from 0.
 * Options, the pop position and the heap limit are shared state, so the order of the calls inside
 * a test matters.
 */
#include "runtime/screen/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "runtime/ground/errors.h"
#include "tests/runtime/screen/display_fixture.h"

namespace zynex::test {
namespace {

class WindowTest : public DisplayTest {};

TEST_F(WindowTest, PushDrawPopRestoresEveryCellIncludingOutsideTheTextWindow) {
  Pattern();
  const auto before = display().mem;
  SetTextWindow(10, 5, 20, 8);
  PushWindow(1, 1, 80, 25);
  Fill('x', 0x4F);
  PopWindow();
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 4000, display().mem.begin()));
  // The pushed 80 by 25 cells take 4000 bytes, so byte 4000 is the first character of row 26. It
  // was not saved and keeps the fill.
  EXPECT_EQ(display().mem[4000], 'x');
  EXPECT_EQ(WindowDepth(), 0u);
}

TEST_F(WindowTest, CoordinateOf255SavesExactlyTheTextWindow) {
  Pattern();
  const auto before = display().mem;
  SetTextWindow(10, 5, 20, 8);
  // With 255 as the first coordinate the other three are ignored, and the rectangle comes from the
  // text window.
  PushWindow(255, 1, 1, 1);
  // The reference points into the stack, so it may be used only until PopWindow removes the
  // record.
  const WindowRecord& rec = Windows().stack.back();
  EXPECT_EQ((std::array<int, 4>{rec.left, rec.top, rec.right, rec.bottom}),
            (std::array<int, 4>{10, 5, 20, 8}));
  EXPECT_EQ(rec.size(), 2 * 11 * 4);
  Fill('x', 0x4F);
  PopWindow();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      const bool inside = col >= 10 && col <= 20 && row >= 5 && row <= 8;
      // Two bytes per cell, 80 cells per row: column 10 of row 5 is at (4 * 80 + 9) * 2 = 658.
      const size_t at = (static_cast<size_t>(row - 1) * 80 + col - 1) * 2;
      ASSERT_EQ(Char(col, row), inside ? before[at] : 'x') << col << "," << row;
      ASSERT_EQ(Attr(col, row), inside ? before[at + 1] : 0x4F) << col << "," << row;
    }
}

TEST_F(WindowTest, PopPositionOverrideMovesOneRestoreOnly) {
  Put(30, 10, "ABCDEFGHIJKLMNOPQRST", 0x1E);
  for (int row = 11; row <= 14; ++row) Put(30, row, "abcdefghijklmnopqrst", 0x2F);
  // Two equal windows are pushed so that the second pop can show the override is gone and the
  // stored position applies again.
  PushWindow(30, 10, 49, 14);
  PushWindow(30, 10, 49, 14);
  Fill(' ', 0x07);
  // The 20 by 5 rectangle moves from columns 30..49, rows 10..14 to columns 10..29, rows 5..9.
  SetPopPosition(10, 5);
  PopWindow();
  EXPECT_FALSE(PopPositionSet());
  EXPECT_EQ(row_text(4).substr(9, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(Attr(10, 5), 0x1E);
  EXPECT_EQ(row_text(8).substr(9, 20), "abcdefghijklmnopqrst");
  EXPECT_EQ(Char(30, 5), ' ');  // one past the moved rectangle
  EXPECT_EQ(Char(10, 10), ' ');
  EXPECT_EQ(Char(30, 10), ' ');  // nothing at the stored place yet
  PopWindow();
  EXPECT_EQ(row_text(9).substr(29, 20), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(WindowTest, OverrideIsResetByPopWindowEvenWhenUnused) {
  PushWindow(1, 1, 2, 2);
  SetPopPosition(5, 5);
  PopWindow();
  EXPECT_FALSE(PopPositionSet());
}

TEST_F(WindowTest, RestoreMovedPartlyOffTheScreenWritesOnlyVisibleCells) {
  Put(1, 1, "0123456789", 0x1E);
  PushWindow(1, 1, 10, 3);
  SetPopPosition(75, 65);
  PopWindow();  // columns 75..84, rows 65..67: only 75..80 of row 65, 66 exist
  // Column 75 takes '0', so column 80 takes '5'; the digits 6 to 9 would fall on columns 81..84
  // and are dropped.
  EXPECT_EQ(Char(80, 65), '5');
  EXPECT_EQ(Char(75, 65), '0');
}

TEST_F(WindowTest, KeptAreaRestoresRepeatedly) {
  Put(5, 5, "keep", 0x30);
  WindowRecord rec;
  ASSERT_TRUE(SaveArea(5, 5, 8, 5, rec));
  // While keep is set, RestoreArea leaves the saved block in place for another restore. Once it is
  // cleared, the next restore also releases the block.
  rec.keep = true;
  for (int i = 0; i < 2; ++i) {
    Put(5, 5, "....", 0x07);
    RestoreArea(rec);
    EXPECT_EQ(row_text(4).substr(4, 4), "keep");
  }
  EXPECT_TRUE(rec.has_block());
  rec.keep = false;
  RestoreArea(rec);
  EXPECT_FALSE(rec.has_block());
}

TEST_F(WindowTest, ErrorsWithHaltingOffLeaveTheStackUnchanged) {
  // With halting off an error is only recorded and the call returns, so the number, the text and
  // the stack can be examined afterwards.
  SetHaltOff();
  PopWindow();
  EXPECT_EQ(ErrorNumber(), 218);
  EXPECT_EQ(Errors().context, "Empty Window Stack [PopWindow]");

  auto& heap = platform::HeapBudget::instance();
  PushWindow(1, 1, 10, 1);  // one window on the stack
  const size_t used = heap.used();
  struct Case { size_t free; const char* text; };
  for (Case c : {Case{2000, "Insufficient Memory to Push Window [PushWindow]"},
                 Case{15, "Insufficient Memory [PushWindow]"}}) {
    // Both cases expect number 217, so without this the second could pass on the error left by the
    // first.
    ClearError();
    // The limit counts bytes already in use, so free is what remains for the push. Both 2000 and
    // 15 are short of the 4000 needed, but they give different messages.
    heap.set_limit(used + c.free);
    PushWindow(1, 1, 80, 25);  // 4000 bytes of cells
    EXPECT_EQ(ErrorNumber(), 217) << c.text;
    EXPECT_EQ(Errors().context, c.text);
    EXPECT_EQ(WindowDepth(), 1u);
    EXPECT_EQ(heap.used(), used);
  }
  // The budget is a single shared instance, and the limit from the loop holds until it is lifted
  // here.
  heap.set_limit(std::nullopt);
  PopWindow();
  EXPECT_EQ(heap.used(), 0u);
}

TEST_F(WindowTest, HaltingOnStopsWithTheErrorPanel) {
  // The error number is recorded before the exception leaves PopWindow, so it can still be read
  // afterwards.
  EXPECT_THROW(PopWindow(), HaltException);
  EXPECT_EQ(ErrorNumber(), 218);
}

// Cells whose attribute became the shadow attribute, as (col, row) pairs.
std::vector<std::pair<int, int>> ShadowCells(const platform::Display& d) {
  std::vector<std::pair<int, int>> out;
  for (int row = 1; row <= d.rows; ++row)
    for (int col = 1; col <= 80; ++col)
      if (d.cell(col - 1, row - 1)[1] == 0x08) out.emplace_back(col, row);
  return out;
}

TEST_F(WindowTest, ShadowBesideAndBelowASubScreen) {
  DisplayOpts().shadow = true;
  Put(1, 1, std::string(80, 'z'));
  DrawShadow(10, 5, 20, 7);
  // The right strip is two columns wide and starts one row below the top edge. The bottom strip
  // starts two columns in from the left edge and runs to column 22, under the right strip.
  std::vector<std::pair<int, int>> want;
  for (int row = 6; row <= 7; ++row) want.insert(want.end(), {{21, row}, {22, row}});
  for (int col = 12; col <= 22; ++col) want.emplace_back(col, 8);
  auto got = ShadowCells(display());
  // ShadowCells collects row by row, but pairs compare by column first, so both lists are sorted
  // before they are compared.
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(Char(21, 6), ' ');  // characters stay
}

TEST_F(WindowTest, RightShadowWidthAtTheScreenEdge) {
  struct Case { int left, right, width; };
  for (Case c : {Case{70, 79, 1}, Case{71, 80, 0}, Case{60, 78, 2}}) {
    // Wipes the shadow of the previous case, which would otherwise be counted again.
    Fill(' ', 0x07);
    DrawShadow(c.left, 5, c.right, 6);
    int width = 0;
    // Row 6 is the first row the right strip reaches for a top edge of 5. With a right edge of 79
    // only column 80 is left, hence a width of 1.
    for (int col = c.right + 1; col <= 80; ++col) width += Attr(col, 6) == 0x08;
    EXPECT_EQ(width, c.width) << c.left << ".." << c.right;
    // The bottom shadow never runs past column 80.
    EXPECT_EQ(Attr(std::min(c.right, 78) + 2, 7), 0x08);
  }
}

TEST_F(WindowTest, NoBottomShadowBelowTheLastRow) {
  DrawShadow(10, 20, 20, 25);
  // Row 26 exists in display memory although it lies below the visible 25 rows, so a stray shadow
  // there would be found.
  for (int col = 1; col <= 80; ++col) EXPECT_NE(Attr(col, 26), 0x08);
  EXPECT_EQ(Attr(21, 25), 0x08);
}

TEST_F(WindowTest, AutoPushWidensForTheShadowOfSubScreensOnly) {
  DisplayOpts().auto_push = true;
  DisplayOpts().shadow = true;
  PoppedImage img;
  img.type = kSubScreen;
  // The shadow needs two more columns and one more row: 79 + 2 is cut to 80, and 24 + 1 gives 25.
  img.rect = {70, 20, 79, 24};
  PopHooks().auto_push(img);
  img.type = kFull25;
  img.rect = {1, 1, 80, 25};
  PopHooks().auto_push(img);
  ASSERT_EQ(WindowDepth(), 2u);
  const WindowRecord& sub = Windows().stack[0];
  EXPECT_EQ((std::array<int, 4>{sub.left, sub.top, sub.right, sub.bottom}),
            (std::array<int, 4>{70, 20, 80, 25}));
  const WindowRecord& full = Windows().stack[1];
  EXPECT_EQ((std::array<int, 4>{full.left, full.top, full.right, full.bottom}),
            (std::array<int, 4>{1, 1, 80, 25}));
  // The hook tests the option itself, so calling it with the option off pushes nothing.
  DisplayOpts().auto_push = false;
  PopHooks().auto_push(img);
  EXPECT_EQ(WindowDepth(), 2u);
}

TEST_F(WindowTest, LineCountTable) {
  struct Case { int policy, bottom, line_byte, current, max, want; };
  // A result of 0 means no switch. Policy 2 weighs line_byte and can also go back down, as from 43
  // to 25. Policy 1 goes by bottom: 40 gives 50 lines despite a line_byte of 25, while 20 gives 0
  // despite 43. Policy 0 gives 0 even for the image of the first row.
  const Case cases[] = {
      {2, 40, 43, 25, 50, 50},  // tall image on a VGA in 25 lines
      {2, 60, 60, 25, 50, 0},   // a 60-line image never matches
      {2, 25, 25, 25, 50, 0},
      {2, 25, 43, 25, 43, 43},
      {2, 25, 25, 43, 43, 25},
      {2, 25, 50, 43, 43, 0},
      {2, 25, 50, 43, 50, 50},
      {2, 40, 43, 43, 50, 0},
      {2, 30, 66, 50, 50, 0},
      {2, 25, 25, 25, 25, 0},   // CGA: no row for it
      {1, 40, 25, 25, 50, 50},
      {1, 40, 25, 50, 50, 0},
      {1, 20, 43, 25, 50, 0},
      {0, 40, 43, 25, 50, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinesForImage(c.policy, c.bottom, c.line_byte, c.current, c.max), c.want)
        << c.policy << " " << c.bottom << " " << c.line_byte << " " << c.current << " " << c.max;
}

TEST_F(WindowTest, SwitchingLinesKeepsAHiddenCursorHidden) {
  display().cursor_shape = platform::kCursorHidden;
  SetTextWindow(5, 5, 10, 10);
  AdjustLineCount(40, 43);
  EXPECT_EQ(display().rows, 50);
  EXPECT_EQ(display().cursor_shape, platform::kCursorHidden);
  // The switch also resets the text window to the full screen, so the 5..10 window set above is
  // gone.
  EXPECT_EQ(GetTextWindow().bottom, 50);
  EXPECT_EQ(GetTextWindow().left, 1);
  AdjustLineCount(25, 25);
  EXPECT_EQ(display().rows, 25);
}

TEST_F(WindowTest, AnyCountButTwentyFiveSelectsTheAdaptersEightByEightMode) {
  struct Case { uint16_t adapter; int lines, rows; };
  for (Case c : {Case{platform::kAdapterVGA, 43, 50}, Case{platform::kAdapterEGA, 50, 43},
                 Case{platform::kAdapterMCGA, 66, 50}, Case{platform::kAdapterCGA, 43, 25},
                 Case{platform::kAdapterVGA, 25, 25}}) {
    display().adapter = c.adapter;
    // The CGA case expects 25 rows to remain, so the 50 left by the MCGA case before it must not
    // carry over.
    display().rows = 25;
    SetDisplayLines(c.lines);
    EXPECT_EQ(display().rows, c.rows) << std::hex << c.adapter << std::dec << " " << c.lines;
  }
}

TEST_F(WindowTest, BorderAndStatusLineByAdapter) {
  struct Case { uint16_t adapter; uint8_t border, fill; };
  // The fill is the border colour moved into the background half of the attribute, so 12 gives
  // 0xC0 and 3 gives 0x30. Adapters that leave the border at 0 get the plain 0x07.
  for (Case c : {Case{platform::kAdapterVGA, 12, 0xC0}, Case{platform::kAdapterCGA, 3, 0x30},
                 Case{platform::kAdapterEGA, 0, 0x07}, Case{platform::kAdapterMDA, 0, 0x07}}) {
    display().adapter = c.adapter;
    display().border = 0;
    Put(1, 1, std::string(80, '#'), 0x1F);
    ApplyBorderAndStatusLine(c.adapter == platform::kAdapterCGA ? 3 : 12, kFull24);
    EXPECT_EQ(display().border, c.border) << std::hex << c.adapter;
    EXPECT_EQ(Char(40, 1), ' ');
    EXPECT_EQ(Attr(40, 1), c.fill) << std::hex << c.adapter;
  }
}

TEST_F(WindowTest, StatusLineRowFollowsTheSwitchAndOverrideSkipsIt) {
  // Moves the status line from row 1 to row 25.
  ClearStatusLineOnTop();
  Put(1, 25, std::string(80, '#'));
  ApplyBorderAndStatusLine(1, kFull24);
  EXPECT_EQ(Char(1, 25), ' ');
  Put(1, 25, std::string(80, '#'));
  ApplyBorderAndStatusLine(1, kFull25);  // only 24-line screens have one
  EXPECT_EQ(Char(1, 25), '#');
  DisplayOpts().status_line_fill = false;
  ApplyBorderAndStatusLine(1, kFull24);
  EXPECT_EQ(Char(1, 25), '#');
  DisplayOpts().status_line_fill = true;
  // While a pop position is set, both the border and the status line are left alone, so the '#'
  // row and the border of 0 must survive the call.
  SetPopPosition(3, 3);
  display().border = 0;
  ApplyBorderAndStatusLine(5, kFull24);
  EXPECT_EQ(Char(1, 25), '#');
  EXPECT_EQ(display().border, 0);
}

TEST_F(WindowTest, BlinkControlByAdapter) {
  struct Case { uint16_t adapter; bool on_vga; uint8_t value; bool blink; };
  const Case cases[] = {
      {platform::kAdapterVGA, false, 9, true},  // VGA left alone unless asked
      {platform::kAdapterVGA, true, 9, false},
      {platform::kAdapterVGA, true, 41, true},
      {platform::kAdapterEGA, false, 9, false},
      {platform::kAdapterMCGA, false, 9, false},
      {platform::kAdapterMDA, false, 9, false},
      {platform::kAdapterCGA, false, 41, true},
      {platform::kAdapterHercules, false, 9, false},
  };
  for (const Case& c : cases) {
    display().adapter = c.adapter;
    // In this table 9 turns blinking off and 41 turns it on. Starting from the opposite state
    // makes a call that does nothing fail the check.
    display().blink = c.value == 9;  // the opposite of what should come out
    if (c.adapter == platform::kAdapterVGA && !c.on_vga) display().blink = true;
    DisplayOpts().blink_on_vga = c.on_vga;
    ApplyBlinkControl(c.value);
    EXPECT_EQ(display().blink, c.blink) << std::hex << c.adapter << " " << std::dec << int(c.value);
  }
  // EGA obeyed the value 9 in the table, so blinking that stays on here is due to this option
  // alone.
  DisplayOpts().blink_control = false;
  display().adapter = platform::kAdapterEGA;
  display().blink = true;
  ApplyBlinkControl(9);
  EXPECT_TRUE(display().blink);
}

}  // namespace
}  // namespace zynex::test
