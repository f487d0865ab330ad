// Keys to command codes: the whole command table, the Shift variants, Auto
// Text Mode with the virtual clock, and the pending key.
#include <gtest/gtest.h>

#include <vector>

#include "designer/core/commands.h"
#include "designer/core/keyreader.h"
#include "platform/machine.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

namespace platform = zynex::platform;
constexpr uint8_t kShift = platform::kShiftLeft;

struct KeyCase {
  uint8_t ch, scan, shift;
  uint8_t code;
};

// Every key of the command table as the terminal delivers it.
constexpr KeyCase kKeys[] = {
    // Letters, either case without Shift.
    {'a', 0x1E, 0, 0}, {'b', 0x30, 0, 1}, {'c', 0x2E, 0, 2}, {'d', 0x20, 0, 3}, {'e', 0x12, 0, 4},
    {'f', 0x21, 0, 5}, {'g', 0x22, 0, 6}, {'h', 0x23, 0, 7}, {'i', 0x17, 0, 8}, {'j', 0x24, 0, 9},
    {'k', 0x25, 0, 10}, {'l', 0x26, 0, 11}, {'m', 0x32, 0, 12}, {'n', 0x31, 0, 13}, {'o', 0x18, 0, 14},
    {'p', 0x19, 0, 15}, {'q', 0x10, 0, 16}, {'r', 0x13, 0, 17}, {'s', 0x1F, 0, 18}, {'t', 0x14, 0, 19},
    {'u', 0x16, 0, 20}, {'v', 0x2F, 0, 21}, {'w', 0x11, 0, 22}, {'x', 0x2D, 0, 23}, {'y', 0x15, 0, 24},
    {'z', 0x2C, 0, 25}, {'F', 0x21, 0, 5}, {'X', 0x2D, 0, 23},
    // Shift variants: the letter's case does not matter, only the Shift key.
    {'F', 0x21, kShift, 26}, {'f', 0x21, kShift, 26}, {'K', 0x25, kShift, 27}, {'L', 0x26, kShift, 28},
    {'R', 0x13, kShift, 29}, {'B', 0x30, kShift, 1},
    {0, 38, kShift | platform::kShiftAlt, 48}, {0, 80, kShift, 75}, {0, 72, kShift, 74},
    {0, 75, kShift, 72}, {0, 77, kShift, 73},
    // Control characters.
    {8, 0x0E, 0, 83}, {13, 0x1C, 0, 81}, {27, 0x01, 0, 80}, {9, 0x0F, 0, 62}, {2, 0x30, 0, 49},
    {3, 0x2E, 0, 50}, {4, 0x20, 0, 51}, {7, 0x22, 0, 52}, {11, 0x25, 0, 53}, {12, 0x26, 0, 54},
    {16, 0x19, 0, 55}, {17, 0x10, 0, 56}, {18, 0x13, 0, 57}, {19, 0x1F, 0, 58}, {20, 0x14, 0, 59},
    {22, 0x2F, 0, 60}, {23, 0x11, 0, 61}, {' ', 0x39, 0, 82},
    // Alt letters.
    {0, 15, kShift, 63}, {0, 16, 0, 41}, {0, 17, 0, 45}, {0, 18, 0, 33}, {0, 19, 0, 42}, {0, 23, 0, 35},
    {0, 24, 0, 39}, {0, 25, 0, 40}, {0, 30, 0, 30}, {0, 31, 0, 43}, {0, 34, 0, 34}, {0, 37, 0, 36},
    {0, 38, 0, 37}, {0, 44, 0, 47}, {0, 45, 0, 46}, {0, 46, 0, 32}, {0, 47, 0, 44}, {0, 48, 0, 31},
    {0, 50, 0, 38},
    // Function and cursor keys.
    {0, 60, 0, 85}, {0, 61, 0, 86}, {0, 62, 0, 87}, {0, 63, 0, 88}, {0, 64, 0, 89}, {0, 65, 0, 90},
    {0, 66, 0, 91}, {0, 67, 0, 92}, {0, 71, 0, 64}, {0, 72, 0, 69}, {0, 73, 0, 66}, {0, 75, 0, 70},
    {0, 77, 0, 71}, {0, 79, 0, 65}, {0, 80, 0, 68}, {0, 81, 0, 67}, {0, 82, 0, 78}, {0, 83, 0, 79},
    {0, 115, 0, 77}, {0, 116, 0, 76},
};

class KeysTest : public test::DesignerTest {};

TEST_F(KeysTest, EveryKeyGivesItsCode) {
  for (const KeyCase& k : kKeys) {
    console().key(k.ch, k.scan, k.shift);
    EXPECT_EQ(Next(), k.code) << "ch " << int(k.ch) << " scan " << int(k.scan) << " shift " << int(k.shift);
  }
}

TEST_F(KeysTest, EscThenADigitIsAFunctionKey) {
  Start();  // builds the menus
  console().key(27);
  console().key('2');  // F2
  console().key(27);
  console().key('(');  // Shift-F9
  console().key(27);
  console().key('l');  // a letter after Esc stays the letter
  console().key(27);
  console().key('0');  // F10: the menu bar; Down drops File, Enter runs its first item
  console().ext(80);
  console().key(13);
  console().key('9');  // no Esc before it: no command, ignored
  console().key('u');
  for (uint8_t code : {kEscape, kSwapScreens, kEscape, kLineStyle}) EXPECT_EQ(Next(), code);
  EXPECT_TRUE(designer.keys.shift_held);
  for (uint8_t code : {kEscape, kLoadSqz, kEscape, kLoadSqz, kUndo}) EXPECT_EQ(Next(), code);
}

TEST_F(KeysTest, KeysWithoutCommandAreIgnoredNotTyped) {
  Start();
  // Ctrl-A, "1", F11, Alt-1: nothing; the reader goes on to the next key.
  console().key(1, 0x1E);
  console().key('1', 0x02);
  console().ext(0x85);
  console().ext(0x78, platform::kShiftAlt);
  console().key('u', 0x16);
  EXPECT_EQ(Next(), kUndo);
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << r;
}

TEST_F(KeysTest, InformationKeysAreHandledInsideTheReader) {
  designer.settings.set_byte(kOffTypeAhead, 0);
  Start();
  // Alt-F10 shows Status, a key closes it; Ctrl-F10 the same with Misc Info.
  console().ext(113);
  console().key(' ');
  console().ext(103);
  console().key(' ');
  console().key('u', 0x16);
  EXPECT_EQ(Next(), kUndo);
}

TEST_F(KeysTest, TwoQuickKeysStartTextModeWithThePendingKey) {
  designer.settings.set_byte(kOffTypeAhead, 140);
  console().key('a', 0x1E);
  console().delay_ms(60);
  console().key('b', 0x30);
  EXPECT_EQ(Next(), kTextMode);
  EXPECT_EQ(designer.keys.last_char, 'a');
  ASSERT_TRUE(designer.keys.pending);
  EXPECT_EQ(designer.keys.pending_ch, 'b');
  // Inside Text Mode the pending key comes next, as typed text.
  designer.loop.text_mode_active = true;
  EXPECT_EQ(Next(), kNoCommand);
  EXPECT_EQ(designer.keys.last_char, 'b');
  EXPECT_FALSE(designer.keys.pending);
}

TEST_F(KeysTest, ASlowSecondKeyLeavesTheFirstACommand) {
  designer.settings.set_byte(kOffTypeAhead, 140);
  console().key('a', 0x1E);
  console().delay_ms(400);
  console().key('b', 0x30);
  EXPECT_EQ(Next(), kColorChart);
  EXPECT_EQ(Next(), kBox);
}

TEST_F(KeysTest, TypeAheadOffMeansEveryLetterIsACommand) {
  console().text("ab");
  EXPECT_EQ(Next(), kColorChart);
  EXPECT_EQ(Next(), kBox);
}

TEST_F(KeysTest, ExtendedKeysSetTheLastKeyCharacter) {
  console().ext(82);
  EXPECT_EQ(Next(), kToggleInsert);
  EXPECT_EQ(designer.keys.last_char, 1);
  console().ext(72);
  EXPECT_EQ(Next(), kUp);
  EXPECT_EQ(designer.keys.last_char, 0);
}

TEST_F(KeysTest, MouseClickMovesTheCursorAndGives98) {
  Start();
  console().click(9, 4);
  EXPECT_EQ(Next(), kMouseClick);
  EXPECT_EQ(designer.screen.cursor_col, 10);
  EXPECT_EQ(designer.screen.cursor_row, 5);
}

TEST_F(KeysTest, ADoubleClickIsASecondReleaseOnTheSameCellWithinTheInterval) {
  Start();
  // 5 ticks are about 275 ms.
  struct Case { uint64_t gap_ms; int col, row; bool double_click; };
  const Case cases[] = {
      {50, 9, 4, true}, {400, 9, 4, false}, {50, 10, 4, false}, {50, 9, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap_ms);
    console().delay_ms(10000);  // away from any earlier release
    console().click(9, 4);
    console().delay_ms(c.gap_ms);
    console().click(c.col, c.row);
    std::vector<bool> flags;
    for (int i = 0; i < 4; ++i) {  // press, release, press, release
      EXPECT_EQ(Next(), kMouseClick);
      flags.push_back(designer.mouse.double_click);
    }
    EXPECT_EQ(flags, (std::vector<bool>{false, false, false, c.double_click}));
  }
}

TEST_F(KeysTest, UnregisteredCodesSayNotAvailable) {
  Start();
  console().key('b', 0x30);  // Box: not registered here
  console().key(' ');        // closes the notice
  console().key(20, 0x14);   // Ctrl-T: nothing at all
  RunLoop();
  EXPECT_EQ(console().pending(), 0u);
  EXPECT_EQ(NotAvailableMessage(kBox), "Box (B) is not available yet. CENTERTEXT");
}

TEST_F(KeysTest, TheNoticeNamesTheCommand) {
  Start();
  console().key('b', 0x30);
  try {
    MainLoop(designer);
  } catch (const platform::ScriptExhausted&) {
  }
  EXPECT_TRUE(ScreenHas("Box (B) is not available yet."));
}

}  // namespace
}  // namespace tessora
