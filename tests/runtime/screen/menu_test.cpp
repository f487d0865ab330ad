/*
 * Drives the menu code from end to end on a simulated machine. A test draws choices into video
 * memory, queues keys, clicks or delays on the console, then runs the menu, which takes its input
 * from that queue and leaves its result in the shared state behind Menu(). The queue has to be
 * filled first, because a run waits until something ends it. The starting choice and the painted
 * bar carry over from one run to the next inside a test, and several tests count on that.
 */
#include "runtime/screen/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/screen/menu_find.h"
#include "runtime/screen/sqz.h"
#include "tests/runtime/screen/display_fixture.h"

namespace zynex::test {
namespace {

constexpr uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D, kF1 = 0x3B;

// Screen positions in these tests count from 1, column first, while the console's mouse calls
// count from 0.
class MenuTest : public DisplayTest {
 protected:
  // Choices on rows 5, 6 and 8 of the rectangle 10,5 .. 30,8 (row 7 blank).
  void ThreeChoices() {
    // Blanking all 21 columns first also resets their attributes, so a second call removes a bar
    // left by an earlier run.
    for (int row = 5; row <= 8; ++row) Put(10, row, std::string(21, ' '));
    Put(10, 5, "Open file");
    Put(10, 6, "Save");
    Put(10, 8, "Quit");
  }
  // Colours 0 on 7 make the bar attribute 70h, the value the tests look for under the selection.
  void RunThree() { RunMenu(10, 5, 30, 8, 0, 7); }
  // Choice numbers seen by the move callback.
  std::vector<int> moves;
  void RecordMoves() {
    Menu().move_callback = [this] { moves.push_back(Menu().choice_number); };
  }
  void Esc() { console().key(0x1B, 0x01); }
  void Enter() { console().text("\r"); }
  // Runs only the search for choices over the present video memory; it needs no queued key and
  // paints no bar.
  MenuLayout Find(int left, int top, int right, int bottom) {
    const auto& d = display();
    MenuLayout layout;
    FindMenuChoices(ScreenView{d.mem.data(), d.mem.size(), d.rows}, left, top, right, bottom, layout);
    return layout;
  }
};

TEST_F(MenuTest, VerticalMenuSkipsBlankRowsAndWraps) {
  ThreeChoices();
  RecordMoves();
  for (uint8_t k : {kDown, kDown, kDown, kUp}) console().ext(k);
  Enter();
  RunThree();
  // The callback runs once at the start and once after each key: 1 at the start, Down to 2 and 3,
  // Down wraps to 1, Up wraps back to 3, and Enter reports 3 again.
  EXPECT_EQ(moves, (std::vector<int>{1, 2, 3, 1, 3, 3}));
  EXPECT_EQ(Menu().choice_number, 3);
  EXPECT_EQ(Menu().choice_char, 'Q');
  EXPECT_EQ(Menu().choice_text, "QUIT");
  EXPECT_EQ(Menu().exit_key, 13);
  // The selection becomes the next run's starting choice, so later runs in a test begin where the
  // last one ended.
  EXPECT_EQ(Menu().starting_choice, 3);
  EXPECT_FALSE(Menu().menu_flag);
  // The bar stays on the selection across the rectangle; other rows are back.
  for (int col = 10; col <= 30; ++col) EXPECT_EQ(Attr(col, 8), 0x70) << col;
  for (int col = 10; col <= 30; ++col) EXPECT_EQ(Attr(col, 5), 0x07) << col;
}

TEST_F(MenuTest, VerticalChoiceTextStopsAtTheFirstSpace) {
  ThreeChoices();
  Enter();
  RunThree();
  EXPECT_EQ(Menu().choice_text, "OPEN");
}

TEST_F(MenuTest, TriggerIsTheOneCharacterOfAnotherAttribute) {
  // The numbers in bright are offsets from 0 into text that get attribute 0Fh, while the other
  // characters keep 07h.
  struct Case { const char* text; std::vector<int> bright; uint8_t trigger; };
  const Case cases[] = {
      {"Save As", {5}, 'A'},    // only the A is white
      {"Save As", {}, 'S'},     // all grey
      {"Save As", {2, 5}, 'S'}, // v and A white: two differ
      {"  quit", {}, 'Q'},      // leading blanks skipped, upper-cased
      {"\x82lan", {}, 0x90},    // e acute becomes E acute
      {"x-Ray", {2}, 'R'},
      {" No", {1}, 'N'},        // the marked first letter of a two-letter item
      {" No", {2}, 'O'},
  };
  int row = 1;
  for (const Case& c : cases) {
    Put(1, row, c.text, 0x07);
    for (int i : c.bright) SetAttr(1 + i, row, 0x0F);
    ++row;
  }
  // The cases fill rows 1 to 8 without a gap, so choice i of the layout belongs to case i.
  MenuLayout m = Find(1, 1, 20, row - 1);
  // Stops here on a wrong count, since the loop below indexes choices by case number.
  ASSERT_EQ(m.choices.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(m.choices[i].trigger, cases[i].trigger) << cases[i].text;
}

TEST_F(MenuTest, TypingATriggerSelectsAndOtherCharactersDoNothing) {
  ThreeChoices();
  SetAttr(11, 5, 0x0F);  // Open file: p is the trigger
  RecordMoves();
  console().text("zq");
  RunThree();
  // The z matches no trigger but still causes a callback with the choice unchanged, which gives
  // the second 1; q then jumps to 3.
  EXPECT_EQ(moves, (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(Menu().choice_number, 3);
  EXPECT_EQ(Menu().exit_key, 'Q');

  // The bar has been over row 5 and left it by now, and p must still pick the first choice.
  console().text("p");
  RunThree();
  EXPECT_EQ(Menu().choice_number, 1);
  EXPECT_EQ(Menu().choice_char, 'P');
}

TEST_F(MenuTest, EscEndsOnlyWhenEnabled) {
  ThreeChoices();
  Menu().esc_enable = false;
  // With Esc disabled this key is dropped and the menu goes on to read Down and Enter.
  Esc();
  console().ext(kDown);
  Enter();
  RunThree();
  EXPECT_EQ(Menu().choice_number, 2);

  Menu().esc_enable = true;
  ThreeChoices();  // wipe the bar the first menu left on its selection
  // This run starts on choice 2, left by the first run, and Down takes the bar to 3 before the
  // Esc. The starting choice must still be 2 afterwards, not 3.
  console().ext(kDown);
  Esc();
  RunThree();
  EXPECT_EQ(Menu().choice_number, 0);
  EXPECT_EQ(Menu().choice_char, ' ');
  EXPECT_EQ(Menu().choice_text, "");
  EXPECT_EQ(Menu().exit_key, 27);
  EXPECT_EQ(Menu().starting_choice, 2);  // an Esc keeps the last selection
  // After an Esc no bar remains, unlike after a selection. Row 6 is where this run's bar began.
  for (int col = 10; col <= 30; ++col) EXPECT_EQ(Attr(col, 5), 0x07);
  for (int col = 10; col <= 30; ++col) EXPECT_EQ(Attr(col, 6), 0x07);
}

TEST_F(MenuTest, TimeOutEndsAsEscOnTheVirtualClock) {
  ThreeChoices();
  Menu().timeout = 5;
  // Four seconds of waiting is inside the five-second limit, so the Enter still counts.
  console().delay_ms(4000);
  Enter();
  RunThree();
  EXPECT_EQ(Menu().choice_number, 1);

  const uint32_t start = TickCount();
  RunStoredMenu(10, 5, 30, 8);  // the menu flag is off: nothing runs
  EXPECT_EQ(TickCount(), start);
  RunMenu(10, 5, 30, 8, 0, 7);  // no key at all
  EXPECT_EQ(Menu().choice_number, 0);
  EXPECT_EQ(Menu().exit_key, 27);
  // The clock runs at about 18.2 ticks a second, so five seconds are about 91 ticks, which lies
  // between the bounds 90 and 108.
  EXPECT_GT(TickCount() - start, 5u * 18);
  EXPECT_LT(TickCount() - start, 6u * 18);
}

TEST_F(MenuTest, StartingChoiceCountsChoicesAndIsClamped) {
  ThreeChoices();
  struct Case { int16_t start; int want; };
  for (Case c : {Case{0, 1}, Case{-3, 1}, Case{2, 2}, Case{3, 3}, Case{9, 3}}) {
    // Must be set in each round, because the run before has replaced it with its own selection.
    Menu().starting_choice = c.start;
    Enter();
    RunThree();
    EXPECT_EQ(Menu().choice_number, c.want) << c.start;
  }
}

TEST_F(MenuTest, PushMenuNestsAndPopMenuRestartsTheOuterChoice) {
  ThreeChoices();
  int outer_moves = 0;
  Menu().move_callback = [&] { ++outer_moves; };
  console().text("q");
  RunThree();
  ASSERT_EQ(Menu().choice_number, 3);

  // The pushed level starts fresh, with choice 1 and no callback, while the outer menu's state
  // waits on the stack.
  PushMenu();
  EXPECT_EQ(MenuDepth(), 1u);
  EXPECT_EQ(Menu().starting_choice, 1);
  EXPECT_FALSE(Menu().move_callback);
  Enter();
  RunThree();
  EXPECT_EQ(Menu().choice_number, 1);

  // Popping brings back the outer results and callback, and the outer selection 3 as the starting
  // choice.
  PopMenu();
  EXPECT_EQ(MenuDepth(), 0u);
  EXPECT_EQ(Menu().starting_choice, 3);
  EXPECT_EQ(Menu().choice_number, 3);
  EXPECT_EQ(Menu().choice_text, "QUIT");
  ASSERT_TRUE(Menu().move_callback);
  // Comparing the count before and after shows that the restored callback is really called, not
  // merely present.
  const int before = outer_moves;
  Enter();
  RunThree();
  EXPECT_EQ(Menu().choice_number, 3);
  EXPECT_GT(outer_moves, before);
}

TEST_F(MenuTest, MenuStackErrors) {
  // With halting off an error is recorded for ErrorNumber() to return instead of ending the call
  // with an exception.
  SetHaltOff();
  PopMenu();
  EXPECT_EQ(ErrorNumber(), 218);
  EXPECT_EQ(Errors().context, "Empty Menu Stack [PopMenu]");
  ClearError();
  // A tiny heap limit makes the push fail; the depth must then still be 0, with no half-made
  // entry.
  platform::HeapBudget::instance().set_limit(100);
  PushMenu();
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "Insufficient Memory [PushMenu]");
  EXPECT_EQ(MenuDepth(), 0u);
}

TEST_F(MenuTest, NoChoicesRaisesTheLibraryError) {
  SetHaltOff();
  struct Rect { int l, t, r, b; };
  // Nothing is drawn in this test, so the first rectangle is plain blank. The others start right
  // of column 80, have their corners swapped, or lie on rows 30 to 40.
  for (Rect r : {Rect{10, 5, 30, 8}, Rect{90, 5, 95, 8}, Rect{30, 8, 10, 5}, Rect{1, 30, 80, 40}}) {
    ClearError();
    RunMenu(r.l, r.t, r.r, r.b, 0, 7);
    EXPECT_EQ(ErrorNumber(), 254);
    EXPECT_EQ(Errors().context, "ERROR: No menu choices found.");
    EXPECT_FALSE(Menu().menu_flag);
  }
}

TEST_F(MenuTest, LightBarOfZeroInvertsTheCells) {
  Put(10, 5, "One", 0x1E);
  Put(10, 6, "Two", 0x1E);
  Enter();
  RunMenu(10, 5, 14, 6, 0, 0);
  // Inverting is an exclusive-or with 77h: 1Eh becomes 69h under the text, and the blank cells'
  // 07h becomes 70h.
  EXPECT_EQ(Attr(10, 5), 0x69);
  EXPECT_EQ(Attr(14, 5), 0x07 ^ 0x77);
  EXPECT_EQ(Attr(10, 6), 0x1E);

  SetForceMonochrome(true);  // forced monochrome inverts whatever the bar attribute
  // The two trailing blanks give columns 13 and 14 the same attribute as the text and overwrite
  // the bar of the first run.
  Put(10, 5, "One  ", 0x1E);
  console().ext(kDown);
  Enter();
  RunMenu(10, 5, 14, 6, 0, 7);
  EXPECT_EQ(Attr(10, 6), 0x69);
  EXPECT_EQ(Attr(10, 5), 0x1E);
}

TEST_F(MenuTest, LightBarAttributeGoesThroughTheColourMap) {
  InstallColorMap(MonochromeColorMap());
  Put(10, 5, "One");
  Enter();
  // The bar attribute before mapping is 14 + 1 * 16 = 1Eh.
  RunMenu(10, 5, 14, 5 + 1, 14, 1);  // yellow on blue -> 0Fh through the table
  EXPECT_EQ(Menu().light_bar_attr, 0x0F);
  EXPECT_EQ(Attr(10, 5), 0x0F);
}

TEST_F(MenuTest, MouseClickSelectsAndRightClickCancels) {
  Mouse().enabled = true;
  ThreeChoices();
  // The console takes the position from 0. A click on a choice ends the menu as Enter does, with
  // exit key 13.
  console().click(19, 7);  // column 20, row 8: the third choice
  RunThree();
  EXPECT_EQ(Menu().choice_number, 3);
  EXPECT_EQ(Menu().exit_key, 13);
  // The menu's own mouse zones must be gone once it returns, and nothing may stay on the zone
  // stack.
  EXPECT_FALSE(ZonesActive());
  EXPECT_TRUE(Mouse().stack.empty());

  // Only a press, without a release, so the bar moves but the menu goes on; the Enter makes the
  // selection.
  console().mouse(15, 5, 1);  // press on the second choice moves the bar
  Enter();
  RunThree();
  EXPECT_EQ(Menu().choice_number, 2);

  console().mouse(25, 6, 2);  // right button on the blank row 7
  console().mouse(25, 6, 0);
  RunThree();
  EXPECT_EQ(Menu().choice_number, 0);
}

TEST_F(MenuTest, TheCallersMouseZonesComeBackAfterTheMenu) {
  Mouse().enabled = true;
  ThreeChoices();
  // This zone lies away from the menu; the run must set it aside and then bring it back, still
  // active and with its code.
  AddMouseZone(1, 1, 5, 1, 7, 0x1234, kMouseLeftReleased);
  ActivateZones();
  console().click(19, 7);
  RunThree();
  EXPECT_EQ(Menu().choice_number, 3);
  ASSERT_TRUE(ZonesActive());
  ASSERT_EQ(Mouse().zones.size(), 1u);
  EXPECT_EQ(Mouse().zones[0].code, 0x1234);
  DeactivateZones();
}

TEST_F(MenuTest, HorizontalMenuFindsChoicesAndTriggers) {
  // File lands on columns 2 to 5, Edit on 8 to 11 and View-Mode on 14 to 22. The hyphen does not
  // split a choice.
  Put(1, 1, " File  Edit  View-Mode ", 0x07);
  SetAttr(9, 1, 0x0F);  // the d of Edit
  // A rectangle one row high is searched as a horizontal menu.
  MenuLayout m = Find(1, 1, 30, 1);
  ASSERT_TRUE(m.horizontal);
  ASSERT_EQ(m.choices.size(), 3u);
  EXPECT_EQ(m.choices[0].first_col, 2);
  EXPECT_EQ(m.choices[0].last_col, 5);
  EXPECT_EQ(m.choices[1].trigger, 'D');
  EXPECT_EQ(m.choices[2].text, "VIEW-MODE");
  EXPECT_EQ(m.choices[2].trigger, 'V');

  RecordMoves();
  for (uint8_t k : {kRight, kRight, kRight, kLeft}) console().ext(k);
  Enter();
  RunMenu(1, 1, 30, 1, 0, 7);
  EXPECT_EQ(moves, (std::vector<int>{1, 2, 3, 1, 3, 3}));
  EXPECT_EQ(Menu().choice_text, "VIEW-MODE");
  // The bar runs from one column before the choice to one after it.
  EXPECT_EQ(Attr(13, 1), 0x70);
  EXPECT_EQ(Attr(23, 1), 0x70);
  EXPECT_EQ(Attr(12, 1), 0x07);
  EXPECT_EQ(Attr(24, 1), 0x07);

  console().text("d");
  RunMenu(1, 1, 30, 1, 0, 7);
  EXPECT_EQ(Menu().choice_number, 2);
}

TEST_F(MenuTest, HorizontalMenuHasAtMostTwentyFourChoices) {
  std::string row;
  // Twenty-six choices of one letter and one blank take 52 columns, so the cut to 24 comes from
  // the limit and not from the screen edge.
  for (int i = 0; i < 26; ++i) row += std::string(1, static_cast<char>('A' + i)) + " ";
  Put(1, 1, row);
  EXPECT_EQ(Find(1, 1, 80, 1).choices.size(), 24u);
}

TEST_F(MenuTest, ArrowExitsEndAHorizontalMenu) {
  Put(1, 1, " File  Edit ");
  struct Case { uint8_t scan; uint8_t exit; };
  // Down, Up, PgUp, PgDn, Home and End each end the menu with a control code as the exit key.
  for (Case c : {Case{kDown, 24}, Case{kUp, 5}, Case{0x49, 18}, Case{0x51, 3}, Case{0x47, 1},
                 Case{0x4F, 26}}) {
    console().ext(kRight);
    console().ext(c.scan);
    RunMenu(1, 1, 20, 1, 0, 7);
    EXPECT_EQ(Menu().exit_key, c.exit) << int(c.scan);
    // These exits keep the current choice, where an Esc would set it to 0.
    EXPECT_EQ(Menu().choice_number, 2);
    // Without this the next round would start on choice 2, and its Right would move the bar off
    // it.
    Menu().starting_choice = 1;
  }
  // With the switch off Down is ignored, so the Enter after it ends the menu.
  Menu().arrow_exit_enable = false;
  console().ext(kDown);
  Enter();
  RunMenu(1, 1, 20, 1, 0, 7);
  EXPECT_EQ(Menu().exit_key, 13);
}

TEST_F(MenuTest, SideExitsEndAVerticalMenu) {
  ThreeChoices();
  console().ext(kDown);
  console().ext(kLeft);
  RunThree();
  // Left ends the menu with 19 and Right with 4, and the choice under the bar is kept.
  EXPECT_EQ(Menu().exit_key, 19);
  EXPECT_EQ(Menu().choice_number, 2);
  console().ext(kRight);
  RunThree();
  EXPECT_EQ(Menu().exit_key, 4);

  Menu().side_exit_enable = false;
  console().ext(kLeft);
  console().key(4);  // Ctrl-D is Right's code and obeys the same switch
  Enter();
  RunThree();
  EXPECT_EQ(Menu().exit_key, 13);
}

TEST_F(MenuTest, HotKeyEndsTheMenuAndCallsItsCallback) {
  ThreeChoices();
  int hot_calls = 0;
  // Hot keys are listed by scan code, one character each, and the same scan code comes back as the
  // exit key.
  Menu().hot_keys = std::string(1, static_cast<char>(kF1));
  Menu().hot_key_callback = [&] { ++hot_calls; };
  console().ext(kDown);
  console().ext(kF1);
  RunThree();
  EXPECT_EQ(Menu().exit_key, kF1);
  EXPECT_EQ(Menu().choice_number, 2);
  EXPECT_EQ(hot_calls, 1);
}

TEST_F(MenuTest, CallbacksKeepTheBarAttributeAndCanStopTheMenu) {
  ThreeChoices();
  // The first call comes with choice 1 and only changes the attribute; the call after Down sees
  // choice 2 and stops the menu.
  Menu().move_callback = [] {
    Menu().light_bar_attr = 0x4F;
    if (Menu().choice_number == 2) Menu().stop = true;
  };
  console().ext(kDown);
  RunThree();
  EXPECT_EQ(Menu().choice_number, 2);
  // A callback's change to the bar attribute does not last: both the setting and the painted bar
  // are 70h at the end.
  EXPECT_EQ(Menu().light_bar_attr, 0x70);
  EXPECT_EQ(Attr(10, 6), 0x70);

  Menu().move_callback = nullptr;
  Menu().key_hook = [] { Menu().stop = true; };  // ends without any key
  RunThree();
  EXPECT_EQ(Menu().choice_number, 2);
}

TEST_F(MenuTest, CursorIsHiddenWhileRunningAndNumLockRestored) {
  ThreeChoices();
  // Lets the menu switch NumLock off while it runs; the other shift flags must stay as they are.
  Menu().numlock_control_off = false;
  machine().shift_flags = platform::kShiftNumLock | platform::kShiftCaps;
  display().cursor_shape = 0x0607;
  std::vector<uint16_t> shapes;
  std::vector<uint8_t> flags;
  Menu().move_callback = [&] {
    shapes.push_back(display().cursor_shape);
    flags.push_back(machine().shift_flags);
  };
  console().ext(kDown);
  Enter();
  RunThree();
  ASSERT_GE(shapes.size(), 2u);
  // Index 1 is the call after Down, taken while the menu is still running.
  EXPECT_EQ(shapes[1], platform::kCursorHidden);
  EXPECT_EQ(flags[1] & platform::kShiftNumLock, 0);
  EXPECT_EQ(display().cursor_shape, 0x0607);
  EXPECT_EQ(machine().shift_flags, platform::kShiftNumLock | platform::kShiftCaps);

  display().mode = 7;  // monochrome: the colour default shape is not restored as is
  Menu().move_callback = nullptr;
  Enter();
  RunThree();
  EXPECT_EQ(display().cursor_shape, 0x0C0D);
}

TEST_F(MenuTest, PoppedImageRunsItsMenuThroughTheSeam) {
  ThreeChoices();
  ASSERT_TRUE(PopHooks().menus_on_pop());
  DisplayOpts().menus_on_pop = false;
  EXPECT_FALSE(PopHooks().menus_on_pop());
  console().text("s");
  // Calling the hook directly runs the menu although the option is off, so the check belongs to
  // the caller. The attribute 1Fh is used as it stands.
  PopHooks().run_menu(ImageRect{10, 5, 30, 8}, 0x1F, PoppedImage{});
  EXPECT_EQ(Menu().choice_number, 2);
  EXPECT_EQ(Attr(10, 6), 0x1F);
}

TEST_F(MenuTest, PoppedSubScreenWithOverrideShadowAutoPushAndMenu) {
  // A working screen with a three-choice menu inside a sub-screen.
  std::vector<uint8_t> work(25 * 80 * 2);
  for (size_t i = 0; i < work.size(); i += 2) {
    work[i] = ' ';
    work[i + 1] = 0x1E;
  }
  // The lines go to rows 6 to 8 from column 24, inside the menu area that spans columns 22 to 38.
  const char* lines[] = {"Open", "Save", "Quit"};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; lines[k][i]; ++i) work[((6 + k - 1) * 80 + 24 + i - 1) * 2] = lines[k][i];
  SqzSaveOptions opts;
  opts.bar = 0x4F;
  opts.has_menu = true;
  opts.menu = {22, 6, 38, 8};
  const auto file = BuildSqzFile(CellView{work.data(), 25}, ImageRect{20, 5, 40, 9}, kFull25, {}, opts);

  Pattern();
  const auto before = display().mem;
  DisplayOpts().auto_push = true;
  DisplayOpts().shadow = true;
  SetPopPosition(10, 10);  // the image moves by -10 columns, +5 rows
  // The menu runs inside PopImage, so its keys must be waiting before the call.
  console().ext(kDown);
  Enter();
  PopImage(file);
  // The position override serves one image only and is used up by it.
  EXPECT_FALSE(PopPositionSet());
  EXPECT_EQ(Menu().choice_text, "SAVE");
  // The image now covers 10,10 to 30,14, so Save has moved from row 6 + 1 to row 12 and from
  // column 24 to 14.
  EXPECT_EQ(row_text(11).substr(13, 4), "Save");
  EXPECT_EQ(Attr(12, 12), 0x4F);  // the bar spans the moved menu area, columns 12..28
  EXPECT_EQ(Attr(28, 12), 0x4F);
  EXPECT_EQ(Attr(11, 12), 0x1E);
  EXPECT_EQ(Attr(31, 11), 0x08);  // right shadow
  EXPECT_EQ(Attr(12, 15), 0x08);  // bottom shadow
  // The automatic push left one window; popping it must restore the cells under the image and
  // under its shadow.
  ASSERT_EQ(WindowDepth(), 1u);
  PopWindow();
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 25 * 160, display().mem.begin()));
}

TEST_F(MenuTest, StoredMenuShiftsUpForImagesDrawnHigher) {
  ThreeChoices();
  console().text("\r");
  // RunStoredMenu returns at once while this flag is off.
  Menu().menu_flag = true;
  // The last argument moves the area up one row, to rows 5 to 8. Without the shift the first
  // choice would be Save on row 6.
  RunStoredMenu(10, 6, 30, 9, true);  // stored one row lower than drawn
  EXPECT_EQ(Menu().choice_text, "OPEN");
}

}  // namespace
}  // namespace zynex::test
