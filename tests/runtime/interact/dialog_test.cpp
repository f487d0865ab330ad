/*
 * Checks message boxes, string menus and the progress window on two levels: the parsing and layout
 * functions are called directly with plain values, and the boxes themselves are run on a headless
 * screen through the DialogTest fixture. A screen test first queues its keys, mouse events and
 * delays in the scripted console, because a box does not return until it has its answer or its
 * time is up, and then checks the answer, the display memory and the window depth. What a box
 * looked like while it waited comes from the recorder's frames or from the menu's key hook. Screen
 * positions given to Row, Where and AttrOf count from 1, while substr on a row counts from 0, so
 * column 33 is index 32.
 */
#include "runtime/interact/dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/window.h"
#include "tests/runtime/interact/dialog_fixture.h"

namespace zynex::test {
namespace {

// Builds the one-character options that are codes rather than letters. A string literal would not
// do for code 0, since its text would end before the first character. The returned view points
// into the static array, which is why the array must outlive the call, and only codes 0 to 5 may
// be asked for.
std::string_view Opt(char c) {
  static std::array<char, 6> codes = {0, 1, 2, 3, 4, 5};
  return std::string_view(&codes[static_cast<size_t>(c)], 1);
}

using MessageBoxTest = DialogTest;

// ---------------------------------------------------------------------------
// Grammar and layout

TEST(MessageGrammar, DirectivesAreTakenOutOfTheLines) {
  // One message with what parsing must make of it. The timeout is in seconds, and 0 stands for
  // none.
  struct Case {
    const char* message;
    std::vector<std::string> lines;
    bool centre;
    int timeout;
  };
  // A directive goes together with the blank before it, while the blank after it stays: "Wait
  // timeout=15 now" gives "Wait now". TIMEOUT takes at most six digits, so of 12345678 the 78
  // stays behind as text and joins "Long". A message that comes out as one line is centred without
  // being asked, which is why "Long78" and the empty message expect true. A directive inside a
  // longer word is plain text, and empty lines are kept.
  const Case cases[] = {
      {"Save the screen? CENTERTEXT", {"Save the screen?"}, true, 0},
      {"One;Two", {"One", "Two"}, false, 0},
      {"One;Two;; CENTERTEXT", {"One", "Two", "", ""}, true, 0},
      {"centertext first;second", {" first", "second"}, true, 0},
      {"Wait TIMEOUT=2;please", {"Wait", "please"}, false, 2},
      {"Wait timeout=15 now;x", {"Wait now", "x"}, false, 15},
      {"Bad TIMEOUT=abc;x", {"Bad", "x"}, false, 0},
      {"Long TIMEOUT=12345678", {"Long78"}, true, 123456},
      {"RECENTERTEXTS stay;x", {"RECENTERTEXTS stay", "x"}, false, 0},
      {"", {""}, true, 0},
  };
  for (const Case& c : cases) {
    const MessageText t = ParseMessage(c.message);
    // The message is added to each check because the loop runs through one test body, and a
    // failure would otherwise not tell which row it came from.
    EXPECT_EQ(t.lines, c.lines) << c.message;
    EXPECT_EQ(t.centre, c.centre) << c.message;
    EXPECT_EQ(t.timeout, c.timeout) << c.message;
  }
}

TEST(MessageGrammar, ControlCharactersTakeNoRoomAndChangeColours) {
  // The length 5 is given because the text holds a zero character. The literals are split since b
  // and c are hex digits and would be read as part of the escape before them. Of a, 1, b, 0 and c,
  // three take up a column.
  EXPECT_EQ(VisibleWidth(std::string("a\x01" "b\x00" "c", 5)), 3);
  struct Case { uint8_t code, current, expect; };
  // Code 1 sets the bright bit and code 2 clears it, code 3 takes the foreground passed as the
  // last argument (15), and code 4 sets bit 7. Code 5 swaps the colours but keeps the bright bit
  // in the foreground: 0x1E is 14 on 1, so the background becomes 14 & 7 = 6 and the foreground 1
  // | 8 = 9, giving 0x69. Code 0 goes back to the base colour 0x70, and an unknown code such as 9
  // changes nothing.
  const Case cases[] = {
      {1, 0x70, 0x78}, {2, 0x7F, 0x77}, {3, 0x70, 0x7F}, {4, 0x70, 0xF0},
      {5, 0x1E, 0x69}, {0, 0xF9, 0x70}, {9, 0x12, 0x12},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyColourCode(0x70, c.current, c.code, 15), c.expect) << int(c.code);
}

TEST(MessageGrammar, OptionForms) {
  EXPECT_EQ(ParseOptions("").kind, BoxKind::AnyKey);
  // The position in this array is the option code, so the order must match the codes 0 to 4.
  const BoxKind kinds[] = {BoxKind::LeaveOpen, BoxKind::LeaveOpenHidden, BoxKind::Prompt, BoxKind::PromptScroll,
                           BoxKind::PromptInverse};
  for (char c = 0; c <= 4; ++c) EXPECT_EQ(ParseOptions(Opt(c)).kind, kinds[static_cast<int>(c)]);

  // Labels are separated by runs of blanks, and blanks at either end make no empty button. The
  // word BUTTONS is found in either letter case, with or without blanks around the equals sign,
  // while the labels keep their case.
  const MessageOptions b = ParseOptions("BUTTONS= Yes   No ");
  EXPECT_EQ(b.kind, BoxKind::Buttons);
  EXPECT_EQ(b.buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(ParseOptions("buttons = ok").buttons, (std::vector<std::string>{"ok"}));
  // Without a label there would be nothing to choose, so the box falls back to waiting for a key.
  EXPECT_EQ(ParseOptions("BUTTONS=").kind, BoxKind::AnyKey);
  std::string many = "BUTTONS=";
  for (int i = 0; i < 20; ++i) many += " b" + std::to_string(i);
  EXPECT_EQ(ParseOptions(many).buttons.size(), kMaxButtons);

  // Accepted keys are held in upper case, letters beyond ASCII included: in code page 437, 0x82 is
  // a small e with an acute accent and 0x90 is its capital.
  const MessageOptions k = ParseOptions("yN\x82");
  EXPECT_EQ(k.kind, BoxKind::Keys);
  EXPECT_EQ(k.keys, "YN\x90");
  // A code counts only when it is the whole option. Two zero characters are therefore a list of
  // keys and not the leave-open code.
  EXPECT_EQ(ParseOptions(std::string(2, '\0')).kind, BoxKind::Keys);
}

TEST(MessageLayoutRules, WidthColumnsAndRows) {
  // One line of 5: left = 41 - 3, centred vertically on 25 rows.
  MessageLayout L = LayoutMessage(ParseMessage("Hello"), {}, 25, kDialogCentre, false);
  // The text takes columns 38 to 42, a blank column follows on either side, and the frame stands
  // at 36 and 44. One line and two frame rows make the three rows 11 to 13.
  EXPECT_EQ(L.width, 5);
  EXPECT_EQ(L.left, 38);
  EXPECT_EQ(L.frame_left, 36);
  EXPECT_EQ(L.frame_right, 44);
  EXPECT_EQ(L.top, 11);
  EXPECT_EQ(L.bottom, 13);

  // Any-key prompt: at least 18 wide, prompt at left + w / 2 - 9.
  L = LayoutMessage(ParseMessage("Hi"), ParseOptions(Opt(3)), 25, kDialogCentre, false);
  // The prompt with its two outer blanks is 18 characters long, so the two columns of "Hi" are
  // widened to hold it.
  EXPECT_EQ(L.width, 18);
  EXPECT_EQ(L.left, 32);
  EXPECT_EQ(L.prompt_col, 32);

  // Buttons: three more rows, the bar two rows below the last line; with
  // shadows one more column between buttons.
  L = LayoutMessage(ParseMessage("Go"), ParseOptions("BUTTONS=Yes No"), 25, kDialogCentre, true);
  // A button is its label with a blank on both sides, so Yes takes 5 columns and No takes 4. With
  // shadows the gap is 2, which gives 5 + 2 + 4 = 11 columns and puts the second button 5 + 2 = 7
  // after the first.
  EXPECT_EQ(L.width, 11);
  EXPECT_EQ(L.bottom - L.top, 5);
  EXPECT_EQ(L.button_row, L.top + 3);
  ASSERT_EQ(L.buttons.size(), 2u);
  EXPECT_EQ(L.buttons[1].col - L.buttons[0].col, 7);

  // Top row setting; a box that would pass the last row moves up.
  L = LayoutMessage(ParseMessage("a;b"), {}, 25, 5, false);
  EXPECT_EQ(L.top, 5);
  // Ten lines and two frame rows need 12 rows. From row 20 they would end on row 31, so the box
  // moves up to 14 to 25.
  L = LayoutMessage(ParseMessage("1;2;3;4;5;6;7;8;9;10"), {}, 25, 20, false);
  EXPECT_EQ(L.bottom, 25);
  EXPECT_EQ(L.top, 14);
}

TEST(MessageLayoutRules, OversizedMessagesStayOnTheScreen) {
  std::string tall;
  for (int i = 0; i < 40; ++i) tall += "line;";
  // The frame takes two rows and the button bar three, which leaves 25 - 5 = 20 of the forty
  // lines. The rest are cut off.
  MessageLayout L = LayoutMessage(ParseMessage(tall), ParseOptions("BUTTONS=Ok"), 25, kDialogCentre, false);
  EXPECT_EQ(L.lines.size(), 20u);
  EXPECT_EQ(L.top, 1);
  EXPECT_EQ(L.bottom, 25);

  L = LayoutMessage(ParseMessage(std::string(200, 'w') + "\x01"), {}, 25, kDialogCentre, false);
  EXPECT_EQ(L.width, kMaxMessageWidth);
  EXPECT_EQ(L.frame_left, 1);
  EXPECT_EQ(L.frame_right, 80);

  // Sixteen such buttons cannot stand on one row. How many remain is left open here: the checks
  // ask that at least one does, that the last ends inside the box, and that the first starts no
  // further left than column 3.
  std::string wide = "BUTTONS=";
  for (int i = 0; i < 16; ++i) wide += " Button" + std::to_string(i);
  L = LayoutMessage(ParseMessage("x"), ParseOptions(wide), 25, kDialogCentre, true);
  ASSERT_FALSE(L.buttons.empty());
  EXPECT_LE(L.buttons.back().col + L.buttons.back().width, L.left + L.width);
  EXPECT_GE(L.buttons.front().col, 3);
  // A single label that is too long is shortened, not dropped, so the box can still be answered.
  L = LayoutMessage(ParseMessage("x"), ParseOptions("BUTTONS=" + std::string(120, 'L')), 25, kDialogCentre, true);
  ASSERT_EQ(L.buttons.size(), 1u);
  EXPECT_LE(L.buttons[0].col + L.buttons[0].width, L.left + L.width);
}

// ---------------------------------------------------------------------------
// Message boxes on the screen

TEST_F(MessageBoxTest, ButtonsAnswerWithTheirHotLetters) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> keys;  // (character, scan)
    uint8_t answer;
  };
  // The first button is selected when the box opens, so Enter at once gives Y, and with two
  // buttons a step left from Yes wraps round to No. Tab and Shift-Tab share scan code 0x0F and
  // differ in the character, 9 against 0. A hot letter answers at once, without Enter.
  const Case cases[] = {
      {"letter n", {{'n', 0x31}}, 'N'},
      {"Enter at once", {{13, 0x1C}}, 'Y'},
      {"Right, Enter", {{0, kScanRight}, {13, 0x1C}}, 'N'},
      {"Left wraps", {{0, kScanLeft}, {13, 0x1C}}, 'N'},
      {"Shift-Tab wraps", {{0, kScanShiftTab}, {13, 0x1C}}, 'N'},
      {"Tab Tab wraps back", {{9, 0x0F}, {9, 0x0F}, {13, 0x1C}}, 'Y'},
      {"Space moves", {{' ', 0x39}, {13, 0x1C}}, 'N'},
      {"other keys ignored", {{'x', 0x2D}, {0, kScanF1}, {'Y', 0x15}}, 'Y'},
      {"Esc", {{27, 0x01}}, 27},
  };
  Pattern();
  // The whole display memory is compared after each box, so a single cell of the frame or the drop
  // shadow that is not put back makes the test fail.
  const auto before = display().mem;
  for (const Case& c : cases) {
    for (auto [ch, scan] : c.keys) console().key(ch, scan);
    EXPECT_EQ(MessageBox("Save the screen? CENTERTEXT", "BUTTONS= Yes   No"), c.answer) << c.name;
    EXPECT_EQ(display().mem, before) << c.name;
    EXPECT_EQ(WindowDepth(), 0u);
  }
}

TEST_F(MessageBoxTest, ButtonBarLooksAsLaidOut) {
  // The recorder comes with a new machine and a new console, so it must be in place before any key
  // is queued. Keys given to the earlier console would never reach the box.
  Recorder& rec = UseRecorder();
  SetButtonShadows(true);
  rec.ext(kScanRight);
  rec.text("\r");
  EXPECT_EQ(MessageBox("Save the screen? CENTERTEXT", "BUTTONS= Yes   No"), 'N');
  // w = 16, left = 33, top = 9: text row 10, buttons row 12, the bar of 11
  // (one more column between buttons) centred in w from column 35.
  const Recorder::Frame& first = rec.frames.front();
  EXPECT_EQ(Recorder::RowOf(first, 10).substr(32, 16), "Save the screen?");
  // The bar starts at 33 + (16 - 11) / 2 = 35. Yes covers columns 35 to 39 with the right edge of
  // its shadow in 40, and No starts at 42, so its letter N is in column 43. The lower half of the
  // shadow lies one row down and one column to the right, in columns 36 to 40.
  EXPECT_EQ(Recorder::RowOf(first, 12).substr(34, 11), " Yes \xDC  No ");
  EXPECT_EQ(Recorder::AttrOf(first, 36, 12), 0x0F);  // selected
  EXPECT_EQ(Recorder::AttrOf(first, 43, 12), 0x70);
  EXPECT_EQ(Recorder::RowOf(first, 13).substr(35, 5), std::string(5, '\xDF'));
  // After Right the highlight and its shadow are on No.
  const Recorder::Frame& last = rec.frames.back();
  EXPECT_EQ(Recorder::AttrOf(last, 43, 12), 0x0F);
  EXPECT_EQ(Recorder::RowOf(last, 12).substr(34, 12), " Yes    No \xDC");
  EXPECT_EQ(Recorder::RowOf(last, 13).substr(35, 5), std::string(5, ' '));
  EXPECT_EQ(Recorder::RowOf(last, 13).substr(42, 4), std::string(4, '\xDF'));
  // Frame, text colours and the drop shadow.
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(first, 9)[30]), 218);
  EXPECT_EQ(Recorder::AttrOf(first, 33, 10), 0x70);
  // The frame runs from column 31 to 50, so column 52 is the outer of the two shadow columns
  // beside it.
  EXPECT_EQ(Recorder::AttrOf(first, 52, 10), 0x08);
}

TEST_F(MessageBoxTest, SeveralLinesAreLeftAlignedOneLineIsCentred) {
  ASSERT_EQ(MessageBox("First line;Second", Opt(0)), 0);
  // The longer line is 10 wide, so both lines start at 41 - 5 = 36. Where gives {0, 0} for missing
  // text, so the comparison also proves that the text is shown.
  EXPECT_EQ(Where("First line"), std::make_pair(36, 11));
  EXPECT_EQ(Where("Second"), std::make_pair(36, 12));
  ASSERT_EQ(MessageBox("Long line here;Mid CENTERTEXT", Opt(0)), 0);
  EXPECT_FALSE(OnScreen("First line"));
  // The box is 14 wide and starts at 41 - 7 = 34. "Mid" is centred in it at 34 + (14 - 3) / 2 =
  // 39.
  EXPECT_EQ(Where("Mid").first, 39);
  EXPECT_FALSE(OnScreen("CENTERTEXT"));
  ASSERT_EQ(MessageBox("Hi", Opt(0)), 0);
  EXPECT_EQ(Where("Hi"), std::make_pair(40, 12));
}

TEST_F(MessageBoxTest, TimeoutClosesTheBoxWithZero) {
  // Time is measured in timer ticks, about 18.2 a second. The upper bound leaves a few ticks for
  // the steps of the waiting loop.
  const uint32_t start = TickCount();
  EXPECT_EQ(MessageBox("Closing soon TIMEOUT=2"), 0);
  const uint32_t spent = TickCount() - start;
  EXPECT_GE(spent, 36u);  // 2 x 182 / 10
  EXPECT_LE(spent, 40u);
  EXPECT_EQ(WindowDepth(), 0u);
  // A key before the time is up answers as usual.
  console().delay_ms(1000);
  console().text("k");
  EXPECT_EQ(MessageBox("Closing soon TIMEOUT=2"), 'K');
  // Buttons time out too.
  EXPECT_EQ(MessageBox("Sure? TIMEOUT=1", "BUTTONS=Yes No"), 0);
}

TEST_F(MessageBoxTest, ScrollingPromptIsAtLeastEighteenWide) {
  Recorder& rec = UseRecorder();
  // The wait gives the prompt time to move: 1.5 s is about 27 ticks, or nine steps of three ticks,
  // and the last check asks for at least eight frames.
  rec.delay_ms(1500);
  rec.text("x");
  EXPECT_EQ(MessageBox("Hi", Opt(3)), 'X');
  // w = 18: frame 30..51, prompt in the bottom frame line (row 13) from 32.
  const Recorder::Frame& first = rec.frames.front();
  EXPECT_EQ(Recorder::RowOf(first, 13).substr(31, 18), " Press any key... ");
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(first, 13)[29]), 192);
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(first, 13)[50]), 217);
  // Later frames show it moved on: its first character went to its end.
  bool rotated = false;
  // The whole recording is searched because the frame in which the first step falls depends on the
  // timing. The leading blank has moved to the end, so the text now ends in two blanks.
  for (const auto& f : rec.frames)
    if (Recorder::RowOf(f, 13).substr(31, 18) == "Press any key...  ") rotated = true;
  EXPECT_TRUE(rotated);
  EXPECT_GE(rec.frames.size(), 8u);  // 1.5 s at one step per 3 ticks
}

TEST_F(MessageBoxTest, PromptColoursAndAnyKey) {
  Recorder& rec = UseRecorder();
  // The frame is colour 1 on 3, attribute 0x31. Option 4 turns the prompt round and brightens it:
  // background 1, foreground 3 | 8 = 11, so 0x1B.
  SetMessageColors(1, 3, 0, 7);
  rec.ext(kScanF1);
  EXPECT_EQ(MessageBox("Hi", Opt(4)), 128 + kScanF1);
  EXPECT_EQ(Recorder::AttrOf(rec.frames.front(), 33, 13), 0x1B);  // frame bg | 8 on frame fg
  rec.text("q");
  EXPECT_EQ(MessageBox("Hi", Opt(2)), 'Q');
  // The recorder keeps the frames of both boxes in one list, so the first box is looked up at the
  // front and the second at the back.
  EXPECT_EQ(Recorder::AttrOf(rec.frames.back(), 33, 13), 0x31);
}

TEST_F(MessageBoxTest, AcceptedKeysAndAnyKey) {
  // The first box passes over x and answers with y. The n must stay in the queue, where the second
  // box takes it as its any key.
  console().text("xyn");
  EXPECT_EQ(MessageBox("Continue?", "YN"), 'Y');
  EXPECT_EQ(console().pending(), 1u);
  EXPECT_EQ(MessageBox("Anything", ""), 'N');
  console().ext(kScanF1);
  EXPECT_EQ(MessageBox("Anything"), 128 + kScanF1);
  // An empty message shows nothing and reads no key.
  console().text("z");
  EXPECT_EQ(MessageBox("", ""), 0);
  EXPECT_EQ(console().pending(), 1u);
}

TEST_F(MessageBoxTest, BoxesLeftOpenGoAtTheNextCall) {
  const uint16_t shape = display().cursor_shape;
  ASSERT_EQ(MessageBox("Working...", Opt(0)), 0);
  EXPECT_TRUE(OnScreen("Working..."));
  EXPECT_EQ(display().cursor_shape, shape);
  EXPECT_EQ(BoxesOpen(), 1u);

  // Without the keep setting a new call first takes away the box the last one left open. Code 1
  // also hides the cursor, which code 0 leaves as it was.
  ASSERT_EQ(MessageBox("Still", Opt(1)), 0);
  EXPECT_FALSE(OnScreen("Working..."));
  EXPECT_TRUE(OnScreen("Still"));
  EXPECT_EQ(display().cursor_shape, platform::kCursorHidden);

  SetKeepBoxes(true);
  // The new box goes to the top of the screen so that it does not cover "Still", which must remain
  // readable for the next checks.
  SetMessageTop(3);
  ASSERT_EQ(MessageBox("Third", Opt(0)), 0);
  EXPECT_TRUE(OnScreen("Still"));
  EXPECT_TRUE(OnScreen("Third"));
  EXPECT_EQ(BoxesOpen(), 2u);
  RemoveLastBox();
  EXPECT_FALSE(OnScreen("Third"));
  EXPECT_TRUE(OnScreen("Still"));
  RemoveLastBox();
  EXPECT_FALSE(OnScreen("Still"));
  EXPECT_EQ(WindowDepth(), 0u);
  RemoveLastBox();  // nothing left: no error
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST_F(MessageBoxTest, MouseOnButtonsAndOnPlainBoxes) {
  Mouse().enabled = true;
  // "Pick one" with Yes / No: w = 10, left = 36, buttons on row 12.
  console().mouse(42, 11, 1);  // press on No (0-based cell)
  console().mouse(42, 11, 0);
  EXPECT_EQ(MessageBox("Pick one", "BUTTONS=Yes No"), 'N');
  // The right button does the work of Esc, so the answer is 27 even though the box has buttons.
  console().mouse(40, 10, 2);  // right button on the box
  console().mouse(40, 10, 0);
  EXPECT_EQ(MessageBox("Pick one", "BUTTONS=Yes No"), 27);
  // Without buttons a release on the box is a blank; outside it nothing.
  console().click(5, 5);
  console().text("q");
  EXPECT_EQ(MessageBox("Hello"), 'Q');
  // Counted from 1 this is column 41 on row 13, the bottom frame line. The frame belongs to the
  // box.
  console().click(40, 12);
  EXPECT_EQ(MessageBox("Hello"), ' ');
  EXPECT_EQ(HelpContext(), kHelpNone);
}

TEST_F(MessageBoxTest, HelpContextIsTheDialogsWhileWaiting) {
  Recorder& rec = UseRecorder();
  rec.text("a");
  EXPECT_EQ(MessageBox("Help?"), 'A');
  // The recorder notes the help context each time a frame is shown, which is the way to see the
  // value that holds during the wait. By the time MessageBox returns it has been set back.
  ASSERT_FALSE(rec.help.empty());
  EXPECT_EQ(rec.help.back(), kHelpDialog);
  EXPECT_EQ(HelpContext(), kHelpNone);
}

// ---------------------------------------------------------------------------
// String menus

TEST(MenuGrammar, ItemsHotLettersAndDirectives) {
  MenuItemText i = ParseMenuItem("[O]pen");
  EXPECT_EQ(i.text, "Open");
  // The hot positions are indexes into the text after the brackets are gone, and the hot character
  // is held in upper case.
  EXPECT_EQ(i.hot, std::vector<int>{0});
  EXPECT_EQ(i.hot_char, 'O');
  // Doubled brackets keep one pair in the text, so the letter moves to index 1.
  i = ParseMenuItem("[[p]]rint");
  EXPECT_EQ(i.text, "[p]rint");
  EXPECT_EQ(i.hot, std::vector<int>{1});
  EXPECT_EQ(i.hot_char, 'P');
  i = ParseMenuItem("Save [A]s");
  EXPECT_EQ(i.text, "Save As");
  EXPECT_EQ(i.hot_char, 'A');
  // Brackets that do not enclose exactly one character stay in the text as they are, and the item
  // has no hot letter.
  for (const char* odd : {"[ab", "x]", "[]", "[[", "[ab]", "]["}) {
    i = ParseMenuItem(odd);
    EXPECT_EQ(i.text, odd) << odd;
    EXPECT_TRUE(i.hot.empty()) << odd;
  }

  // The semicolon inside the quotes belongs to the heading and does not start a fourth item. The
  // directive is cut from the item it follows, leaving "Hidden".
  MenuSpec s = ParseMenuString("[T]op;[B]ottom;[H]idden HEADING=\"Status Line; Location:\"");
  EXPECT_EQ(s.items.size(), 3u);
  EXPECT_EQ(s.items[2].text, "Hidden");
  EXPECT_TRUE(s.heading_has_text);
  EXPECT_EQ(s.heading, "Status Line; Location:");
  s = ParseMenuString("Center [H]orizontally;Move to [C]enter Screen HEADING = \"Center Where?\"");
  EXPECT_EQ(s.heading, "Center Where?");
  EXPECT_EQ(s.items[1].text, "Move to Center Screen");
  // HEADING without a value is noted as given but without text, so that the caller can use a
  // heading set beforehand.
  s = ParseMenuString("To the [P]rinter;To a DOS [F]ile  CENTERTEXT STAYON HEADING");
  EXPECT_TRUE(s.centre);
  EXPECT_TRUE(s.stay_on);
  EXPECT_TRUE(s.heading_given);
  EXPECT_FALSE(s.heading_has_text);
  EXPECT_EQ(s.items[1].text, "To a DOS File");
  // Without a separator and with several hot letters the string is one item whose words are the
  // choices. In "Yes No" the hot letters stand at 0 and 4.
  s = ParseMenuString("[Y]es [N]o");
  EXPECT_TRUE(s.one_line);
  EXPECT_EQ(s.items[0].hot, (std::vector<int>{0, 4}));
  s = ParseMenuString("a|b|c", '|');
  EXPECT_EQ(s.items.size(), 3u);
  // A missing closing quote makes the heading run to the end of the string.
  s = ParseMenuString("HEADING=\"unterminated");
  EXPECT_EQ(s.heading, "unterminated");
}

TEST(MenuLayoutRules, LimitsAndPlacement) {
  StringMenuSettings set;
  StringMenuLayout L;
  int limit = 0;
  std::string many;
  for (int i = 0; i < 51; ++i) many += i ? ";x" : "x";
  // The limit is the smaller of 50 and the number of screen rows, and it is handed back for the
  // error text. On 2 rows, three items are already too many.
  EXPECT_EQ(LayoutStringMenu(ParseMenuString(many), "", set, 50, L, &limit), MenuLayoutError::TooMany);
  EXPECT_EQ(limit, 50);
  EXPECT_EQ(LayoutStringMenu(ParseMenuString("a;b;c"), "", set, 2, L, &limit), MenuLayoutError::TooMany);
  EXPECT_EQ(limit, 2);

  // Two frame columns and 78 characters fill the 80 columns exactly. A margin counts on both
  // sides, so with 5 the widest item is 80 - 2 - 10 = 68.
  EXPECT_EQ(LayoutStringMenu(ParseMenuString(std::string(78, 'w') + ";x"), "", set, 25, L), MenuLayoutError::None);
  EXPECT_EQ(L.box_left, 1);
  EXPECT_EQ(L.box_right, 80);
  EXPECT_EQ(LayoutStringMenu(ParseMenuString(std::string(79, 'w') + ";x"), "", set, 25, L), MenuLayoutError::TooWide);
  set.margin = 5;
  EXPECT_EQ(LayoutStringMenu(ParseMenuString(std::string(69, 'w') + ";x"), "", set, 25, L), MenuLayoutError::TooWide);
  EXPECT_EQ(LayoutStringMenu(ParseMenuString(std::string(68, 'w') + ";x"), "", set, 25, L), MenuLayoutError::None);
  EXPECT_EQ(L.item_cols[0], L.item_left + 5);
  set.margin = 0;

  // Centred; a set position moves in when the box would leave the screen.
  ASSERT_EQ(LayoutStringMenu(ParseMenuString("Open;Save"), "", set, 25, L), MenuLayoutError::None);
  EXPECT_EQ(L.box_left, 38);
  EXPECT_EQ(L.box_top, 11);
  EXPECT_EQ(L.item_top, 12);
  // The box is 6 columns by 4 rows. From column 78 and row 24 it would reach column 83 and row 27,
  // so it is pushed back to end at 80 and 25.
  set.col = 78;
  set.row = 24;
  ASSERT_EQ(LayoutStringMenu(ParseMenuString("Open;Save"), "", set, 25, L), MenuLayoutError::None);
  EXPECT_EQ(L.box_right, 80);
  EXPECT_EQ(L.box_bottom, 25);

  // Without a frame the heading stands above the first item.
  set = StringMenuSettings{};
  set.frame_style = 0;
  ASSERT_EQ(LayoutStringMenu(ParseMenuString("Open;Save"), "Files", set, 25, L), MenuLayoutError::None);
  EXPECT_EQ(L.heading_row, L.box_top);
  EXPECT_EQ(L.item_top, L.box_top + 1);

  // 25 items on 25 rows fit only without the frame.
  set.frame_style = 1;
  std::string rows25;
  for (int i = 0; i < 25; ++i) rows25 += i ? ";item" : "item";
  ASSERT_EQ(LayoutStringMenu(ParseMenuString(rows25), "Head", set, 25, L), MenuLayoutError::None);
  EXPECT_FALSE(L.framed);
  EXPECT_EQ(L.item_top, 1);
  EXPECT_EQ(L.item_bottom, 25);
  EXPECT_EQ(L.heading_row, 0);
}

// Adds a look at a menu that is still open, since its box is normally gone when StringMenu
// returns. The key hook copies the screen at the first wait, and clearing `seen` makes it ready
// for the next menu.
class StringMenuTest : public DialogTest {
 protected:
  // What the menu looked like while it waited for its first key.
  std::vector<std::string> seen;
  // Index 0 is column 1. Clearing `seen` does not clear this list, so a second capture would be
  // added behind the first.
  std::vector<uint8_t> seen_attr;  // attributes of row `attr_row`
  // Counted from 1, with 0 for no attributes wanted. The hook reads it when it runs, so it may be
  // set after Watch, as long as that is before the menu opens.
  int attr_row = 0;
  void Watch() {
    // The hook holds a pointer to the fixture, so it may run only while the test object exists.
    Menu().key_hook = [this] {
      if (!seen.empty()) return;
      for (int r = 1; r <= 25; ++r) seen.push_back(Row(r));
      if (attr_row)
        for (int c = 1; c <= 80; ++c) seen_attr.push_back(Attr(c, attr_row));
    };
  }
};

TEST_F(StringMenuTest, DoubledBracketsShowTheLetterAndMakeItHot) {
  Watch();
  attr_row = 14;
  console().text("p");
  Pattern();
  const auto before = display().mem;
  StringMenu("[O]pen;[S]ave;[[P]]rint");
  EXPECT_EQ(MenuResult().choice, 3);
  EXPECT_EQ(MenuResult().key, 'P');
  EXPECT_EQ(MenuResult().text, "[P]rint");
  EXPECT_EQ(display().mem, before);
  // Box 36..44 x 11..15: items from column 37, the hot letter in its colour.
  ASSERT_EQ(seen.size(), 25u);
  EXPECT_EQ(seen[11].substr(36, 4), "Open");
  EXPECT_EQ(seen[13].substr(36, 7), "[P]rint");
  // Index 37 is column 38, the P. The brackets on both sides keep the normal item colour, so just
  // the letter is marked.
  EXPECT_EQ(seen_attr[37], 0x74);
  EXPECT_EQ(seen_attr[36], 0x70);
  EXPECT_EQ(seen_attr[38], 0x70);
}

TEST_F(StringMenuTest, KeysMoveTheBarAndChoose) {
  struct Case { std::vector<uint8_t> scans; const char* text; int choice; uint8_t key; };
  // From the first item two steps down reach the third, and one step up wraps round to it. A hot
  // letter chooses without Enter. Esc reports choice 0 and a blank as the key.
  const Case cases[] = {
      {{kScanDown, kScanDown}, "\r", 3, 'P'},
      {{}, "s", 2, 'S'},
      {{kScanUp}, "\r", 3, 'P'},
      {{}, "\x1b", 0, ' '},
  };
  for (const Case& c : cases) {
    for (uint8_t s : c.scans) Ext(s);
    console().text(c.text);
    // Set for every case, so that a row does not depend on where the one before it left the bar.
    Menu().starting_choice = 1;
    StringMenu("[O]pen;[S]ave;[[P]]rint");
    EXPECT_EQ(MenuResult().choice, c.choice) << c.text;
    EXPECT_EQ(MenuResult().key, c.key) << c.text;
  }
  // A two-letter item answers to its marked first letter.
  console().text("n");
  StringMenu("[Y]es;[N]o");
  EXPECT_EQ(MenuResult().choice, 2);
  EXPECT_EQ(MenuResult().key, 'N');
  SetMenuInitialChoice(2);
  Enter();
  StringMenu("[O]pen;[S]ave;[[P]]rint");
  EXPECT_EQ(MenuResult().choice, 2);
  EXPECT_EQ(MenuResult().text, "Save");
}

TEST_F(StringMenuTest, TheInitialChoiceServesOneMenu) {
  struct Case { int initial; const char* menu; int choice; };
  // The order of the rows matters. An initial value of 0 means that no choice is set, so the
  // second row shows that the 3 from the first has been used up.
  const Case cases[] = {
      {3, "[M]odify;[O]verwrite;[Q]uit", 3},
      {0, "[M]odify;[O]verwrite;[Q]uit", 1},   // the set choice is gone
      {7, "[M]odify;[O]verwrite;[Q]uit", 1},   // past the last: the first, never the last
      {-1, "[A]lpha;[B]eta", 1},
      {2, "[Y]es [N]o", 2},
      {5, "[Y]es [N]o", 1},
  };
  for (const Case& c : cases) {
    if (c.initial != 0) SetMenuInitialChoice(c.initial);
    Enter();
    StringMenu(c.menu);
    EXPECT_EQ(MenuResult().choice, c.choice) << c.menu << " from " << c.initial;
  }
  // A menu left with Esc uses up its preselection too.
  SetMenuInitialChoice(2);
  console().key(27);
  StringMenu("[A]lpha;[B]eta");
  Enter();
  StringMenu("[A]lpha;[B]eta");
  EXPECT_EQ(MenuResult().choice, 1);
}

TEST_F(StringMenuTest, BlankItemsKeepTheItemNumbers) {
  // The empty middle item keeps its number. If it were dropped, Gamma would be choice 2 and the
  // preset 3 would lie past the end.
  SetMenuInitialChoice(3);
  Enter();
  StringMenu("[A]lpha;;[G]amma");
  EXPECT_EQ(MenuResult().choice, 3);
  EXPECT_EQ(MenuResult().text, "Gamma");
}

TEST_F(StringMenuTest, OneLineMenuChoosesAmongItsWords) {
  console().text("n");
  StringMenu("[Y]es [N]o");
  EXPECT_EQ(MenuResult().choice, 2);
  EXPECT_EQ(MenuResult().key, 'N');
  // The text is the chosen word and not the whole line it stands in.
  EXPECT_EQ(MenuResult().text, "No");
}

TEST_F(StringMenuTest, HeadingCentringAndStayOn) {
  Watch();
  Enter();
  StringMenu("[A]lpha;[B]eta HEADING=\"Pick\"");
  EXPECT_EQ(seen[10].substr(37, 4), "Pick");  // top frame row 11 from column 38
  // Makes the hook take a new picture for the next menu.
  seen.clear();

  Enter();
  StringMenu("[W]ide item;[N]o CENTERTEXT STAYON");
  EXPECT_EQ(seen[11].substr(35, 9), "Wide item");  // box 35..45
  EXPECT_EQ(seen[12].substr(38, 2), "No");
  EXPECT_EQ(MenusOpen(), 1u);
  EXPECT_TRUE(OnScreen("Wide item"));
  RemoveMenuBox();
  EXPECT_FALSE(OnScreen("Wide item"));
  EXPECT_EQ(WindowDepth(), 0u);

  // A bare HEADING shows the heading set with the position.
  seen.clear();
  SetMenuPosition(5, 3, 2, "Files");
  Enter();
  StringMenu("[O]pen;[Q]uit HEADING");
  // The five letters of the heading are wider than the items, so the box grows to seven columns,
  // with the corners right beside the heading. The literal is split because F is a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(seen[2].substr(4, 7), "\xC9" "Files" "\xBB");
}

TEST_F(StringMenuTest, TooManyOrTooWideIsError220) {
  // With halting off an error is only recorded and the test can go on to read it. The last step
  // turns halting on and gets an exception for the same menu.
  SetHaltOff();
  // On 25 rows the limit would be 25. With 50 rows the message names the fixed maximum.
  display().rows = 50;
  std::string many;
  for (int i = 0; i < 51; ++i) many += i ? ";a" : "a";
  StringMenu(many);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Menu string has too many choices.  (Max allowed = 50) " + many + " [(Menu) DIALOG]");
  EXPECT_EQ(MenuResult().choice, 0);
  EXPECT_EQ(MenuResult().key, ' ');
  EXPECT_EQ(WindowDepth(), 0u);

  ClearError();
  const std::string wide = std::string(79, 'w') + ";x";
  StringMenu(wide);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Menu too wide for screen: " + wide + " [(Menu) DIALOG]");

  SetHaltOn();
  EXPECT_THROW(StringMenu(many), HaltException);
}

TEST_F(StringMenuTest, MenusWithoutChoicesReportTheMenuError) {
  SetHaltOff();
  StringMenu("");
  EXPECT_EQ(ErrorNumber(), 254);
  EXPECT_EQ(MenuResult().choice, 0);
  EXPECT_EQ(WindowDepth(), 0u);
}

// ---------------------------------------------------------------------------
// Progress window

TEST(ProgressRules, ScaleLines) {
  struct Case { int width; size_t length; const char* starts; };
  // The scale is the longest one that fits, made of a 0, marks with dots between them, and 100% at
  // the end. With steps of 10 and five dots it is 1 + 9 x 7 + 9 = 73 long and with four dots 63,
  // so a width of 72 gets 63. When one dot no longer fits, the steps grow to 20, 25 and 50, and
  // below 11 columns there is no scale.
  const Case cases[] = {
      {78, 73, "0\xF9\xF9\xF9\xF9\xF9" "10"}, {73, 73, "0\xF9\xF9\xF9\xF9\xF9" "10"},
      {72, 63, "0\xF9\xF9\xF9\xF9" "10"},     {53, 53, "0\xF9\xF9\xF9" "10"},
      {43, 43, "0\xF9\xF9" "10"},             {42, 33, "0\xF9" "10"},
      {32, 23, "0\xF9\xF9" "20"},             {19, 19, "0\xF9\xF9" "25"},
      {18, 15, "0\xF9" "25"},                 {11, 11, "0\xF9\xF9" "50"},
      {10, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string s = ProgressScale(c.width);
    EXPECT_EQ(s.size(), c.length) << c.width;
    EXPECT_EQ(s.rfind(c.starts, 0), 0u) << c.width;
    if (c.length) {
      EXPECT_EQ(s.substr(s.size() - 4), "100%") << c.width;
    }
  }
  // Forty cells are 80 half cells, so a quarter is 20. A third is 26.67, rounded to 27 or cut to
  // 26 depending on the last argument. Counts past the total stop at 80, and a total of 0 gives 0
  // instead of a division by zero.
  EXPECT_EQ(ProgressHalfCells(1, 4, 40, true), 20);
  EXPECT_EQ(ProgressHalfCells(1, 3, 40, true), 27);
  EXPECT_EQ(ProgressHalfCells(1, 3, 40, false), 26);
  EXPECT_EQ(ProgressHalfCells(9, 3, 40, true), 80);
  EXPECT_EQ(ProgressHalfCells(1, 0, 40, true), 0);
}

TEST_F(DialogTest, ProgressWindowGrowsInHalfCells) {
  Pattern();
  const auto before = display().mem;
  ProgressStart(3, "Copying WITHSCALE", 40);
  // inner 40: frame 20..61, rows 11..14; scale on row 12, bar on row 13.
  EXPECT_EQ(Where("Copying").second, 11);
  EXPECT_FALSE(OnScreen("WITHSCALE"));
  EXPECT_EQ(Row(12).substr(20, 33), ProgressScale(40));
  ProgressStep();
  // One step of three is 27 half cells: 13 full blocks in columns 21 to 33 and a left half block
  // in column 34.
  for (int c = 21; c < 34; ++c) EXPECT_EQ(Char(c, 13), 219) << c;
  EXPECT_EQ(Char(34, 13), 221);
  EXPECT_EQ(Char(35, 13), ' ');
  ProgressStep();
  ProgressStep();
  ProgressStep();  // past the total: stays full
  for (int c = 21; c <= 60; ++c) EXPECT_EQ(Char(c, 13), 219) << c;
  ProgressEnd();
  EXPECT_EQ(display().mem, before);
  ProgressEnd();  // twice: nothing
  EXPECT_EQ(WindowDepth(), 0u);
}

TEST_F(DialogTest, DbaseCoordinatesAreConverted) {
  SetDbaseCoordinates(true);
  // With this setting the row comes first and both values count from 0, so they are swapped and
  // raised by one.
  SetMenuPosition(4, 9, 1, "");  // row 4, column 9 from 0
  EXPECT_EQ(Dialogs().menu.col, 10);
  EXPECT_EQ(Dialogs().menu.row, 5);
  SetMessageTop(0);
  EXPECT_EQ(Dialogs().box.top_row, 1);
  // The value for centring is a marker and not a row, so it must pass through unconverted.
  SetMessageTop(kDialogCentre);
  EXPECT_EQ(Dialogs().box.top_row, kDialogCentre);
}

}  // namespace
}  // namespace zynex::test
