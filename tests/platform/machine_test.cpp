/*
 * Checks Machine, with its ticks, key buffer, screen rows and mouse driver, on a HeadlessConsole
 * that plays a script. A test queues keys, delays, mouse events and resizes, and they take effect
 * only as waiting or pumping plays them. Time is a virtual clock moved by those waits, so
 * time-outs and tick counts can be compared exactly. Mouse tests follow an event from the script
 * through pump into the driver state, the installed handler and the cells on the screen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/headless.h"

namespace zynex::platform {
namespace {

// ---- Headless console: script and virtual clock ------------------------------

TEST(HeadlessConsoleTest, DelaysMoveTheClockOnlyWhileWaiting) {
  HeadlessConsole c;
  c.delay_ms(300);
  c.key('a');
  c.key('b');
  InputEvent ev;

  // A shorter time-out than the delay: nothing, and the rest of the delay remains.
  EXPECT_FALSE(c.wait(ev, 100));
  EXPECT_EQ(c.now_ms(), 100u);
  // The delay in front of 'a' is not counted: two keys are pending.
  EXPECT_EQ(c.pending(), 2u);

  ASSERT_TRUE(c.wait(ev, 200));
  EXPECT_EQ(c.now_ms(), 300u);
  EXPECT_EQ(ev.kind, InputEvent::Key);
  EXPECT_EQ(ev.ch, 'a');

  ASSERT_TRUE(c.wait(ev, 0));  // no delay before 'b'
  EXPECT_EQ(ev.ch, 'b');
  EXPECT_EQ(c.now_ms(), 300u);
}

TEST(HeadlessConsoleTest, ExhaustedScriptTimesOutOrThrows) {
  HeadlessConsole c;
  InputEvent ev;
  EXPECT_FALSE(c.wait(ev, 250));
  EXPECT_EQ(c.now_ms(), 250u);
  // A negative time-out waits without end, which on an empty script would hang the test run; hence
  // the exception.
  EXPECT_THROW(c.wait(ev, -1), ScriptExhausted);
}

TEST(HeadlessConsoleTest, TextMapsCharactersToKeys) {
  struct Case { char in; uint8_t ch, scan, shift; };
  const Case cases[] = {
      {'\r', 0x0D, 0x1C, 0}, {'\n', 0x0D, 0x1C, 0}, {'\t', 0x09, 0x0F, 0}, {'\x1b', 0x1B, 0x01, 0},
      {'\b', 0x08, 0x0E, 0}, {'a', 'a', 0x1E, 0},   {'Z', 'Z', 0x2C, kShiftLeft},
      {' ', ' ', 0x39, 0},   {'1', '1', 0x02, 0},   {'!', '!', 0x02, kShiftLeft},
      {'/', '/', 0x35, 0},   {'?', '?', 0x35, kShiftLeft},
      {'\x19', 0x19, 0x15, kShiftCtrl},  // Ctrl-Y
  };
  HeadlessConsole c;
  for (const Case& k : cases) c.text(std::string(1, k.in));
  for (const Case& k : cases) {
    InputEvent ev;
    ASSERT_TRUE(c.wait(ev, -1));
    EXPECT_EQ(ev.ch, k.ch) << "char " << int(k.in);
    EXPECT_EQ(ev.scan, k.scan) << "char " << int(k.in);
    EXPECT_EQ(ev.shift, k.shift) << "char " << int(k.in);
  }
}

TEST(HeadlessConsoleTest, ResizeChangesTheConsoleSizeWhenPlayed) {
  HeadlessConsole c(50, 80);
  c.resize(30, 100);
  EXPECT_EQ(c.rows(), 50);
  InputEvent ev;
  ASSERT_TRUE(c.wait(ev, -1));
  EXPECT_EQ(ev.kind, InputEvent::Resize);
  EXPECT_EQ(c.rows(), 30);
  EXPECT_EQ(c.cols(), 100);
}

// ---- Machine: ticks, keys, pump ---------------------------------------------

class MachineTest : public test::HeadlessTest {};

TEST_F(MachineTest, PumpWaitsWholeTicks) {
  for (int32_t t : {1, 5, 18, 91, 1000}) {
    // A new machine per round starts the ticks at zero. One tick is about 54.9 ms, so a time-out
    // cut to 54 ms would end with the count still at 0.
    install_machine(std::make_unique<Machine>(std::make_unique<HeadlessConsole>()));
    EXPECT_FALSE(machine().pump(t));
    EXPECT_EQ(machine().ticks(), static_cast<uint32_t>(t)) << t;
  }
}

TEST_F(MachineTest, TicksFollowTheVirtualClock) {
  console().delay_ms(10000);
  console().key('x');
  // Plays the whole delay: 10000 ms at 18.2 a second make the 182 ticks.
  machine().read_key();
  EXPECT_EQ(machine().ticks(), 182u);  // 18.2 ticks a second
}

TEST_F(MachineTest, KeyBufferPeeksReadsAndFlushes) {
  console().key('a', 0x1E);
  console().ext(0x3B);  // F1
  KeyStroke peek;
  ASSERT_TRUE(machine().key_available(&peek));
  EXPECT_EQ(peek.ch, 'a');
  ASSERT_TRUE(machine().key_available(&peek));  // peeking leaves it there
  EXPECT_EQ(peek.ch, 'a');
  KeyStroke k = machine().read_key();
  EXPECT_EQ(k.ch, 'a');
  EXPECT_EQ(k.scan, 0x1E);
  k = machine().read_key();
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.scan, 0x3B);
  EXPECT_FALSE(machine().key_available());

  console().text("xyz");
  // Moves just 'x' from the script into the key buffer; flush_keys empties that buffer and leaves
  // the script alone.
  machine().pump(0);
  machine().flush_keys();
  EXPECT_EQ(machine().read_key().ch, 'y');  // 'x' was flushed; the rest still arrives
}

TEST_F(MachineTest, ReadKeyOnAnEmptyScriptFailsAtOnce) {
  EXPECT_THROW(machine().read_key(), ScriptExhausted);
}

TEST_F(MachineTest, EndlessPollingFailsInsteadOfHanging) {
  console().delay_ms(100);  // the clock never gets there while the program only polls
  console().key('a');
  EXPECT_THROW({ while (!machine().key_available()) {} }, ScriptExhausted);
}

TEST_F(MachineTest, FramesWaitWhileKeysAreTypedAhead) {
  console().type_ahead = true;
  console().key('a');
  console().key('b');
  console().delay_ms(500);
  console().key('c');
  const int before = console().presents;
  ASSERT_TRUE(machine().pump(-1));  // 'a' was there: no frame
  ASSERT_TRUE(machine().pump(-1));  // 'b' too
  EXPECT_EQ(console().presents, before);
  ASSERT_TRUE(machine().pump(-1));  // 'c' comes later: the screen is shown first
  EXPECT_EQ(console().presents, before + 1);
}

TEST_F(MachineTest, PumpShowsTheScreenAndTimesOut) {
  console().delay_ms(2000);
  console().key('k');
  int before = console().presents;
  EXPECT_FALSE(machine().pump(18));  // about one second: the key is not there yet
  EXPECT_GT(console().presents, before);
  EXPECT_FALSE(machine().key_available());
  EXPECT_TRUE(machine().pump(-1));
  EXPECT_EQ(machine().read_key().ch, 'k');
  // The two waits add up to exactly the delay: about 989 ms in the first pump, the rest in the
  // second.
  EXPECT_EQ(console().now_ms(), 2000u);
}

TEST_F(MachineTest, ShiftFlagsFollowKeysAndKeepLockToggles) {
  // Each key read replaces the Shift and Ctrl bits with its own, while the lock bits stay. So Num
  // Lock, set here, survives both reads and Left Shift does not survive the second.
  machine().shift_flags = kShiftNumLock;
  console().key('A', 0x1E, kShiftLeft);
  console().ext(0x48, kShiftCtrl);
  machine().read_key();
  EXPECT_EQ(machine().shift_flags, kShiftNumLock | kShiftLeft);
  machine().read_key();
  EXPECT_EQ(machine().shift_flags, kShiftNumLock | kShiftCtrl);

  console().ext(0x52);  // Ins toggles the insert state
  console().ext(0x52);
  machine().read_key();
  EXPECT_EQ(machine().shift_flags, kShiftNumLock | kShiftInsert);
  machine().read_key();
  EXPECT_EQ(machine().shift_flags, kShiftNumLock);
}

TEST_F(MachineTest, ResizeIsNotInputButLimitsTheRows) {
  console().resize(30, 80);
  console().key('q');
  EXPECT_TRUE(machine().pump(-1));  // went on waiting past the resize
  EXPECT_EQ(machine().display.max_rows, 30);
  EXPECT_EQ(machine().read_key().ch, 'q');

  console().resize(20, 80);  // never fewer than 25: the console clips
  machine().pump(0);
  EXPECT_EQ(machine().display.max_rows, 25);
}

// Names match in capitals too, and null or an unknown name falls back to VGA.
TEST(AdapterTest, NamesSetClassModeAndLineLimit) {
  struct Case { const char* name; uint16_t adapter; uint8_t mode; int max_rows; };
  const Case cases[] = {
      {"mda", kAdapterMDA, 7, 25},         {"HERCULES", kAdapterHercules, 7, 25},
      {"cga", kAdapterCGA, 3, 25},         {"ega", kAdapterEGA, 3, 43},
      {"egamono", kAdapterEGAMono, 7, 43}, {"vga", kAdapterVGA, 3, 50},
      {"vgamono", kAdapterVGAMono, 7, 50}, {"mcga", kAdapterMCGA, 3, 50},
      {nullptr, kAdapterVGA, 3, 50},       {"nonsense", kAdapterVGA, 3, 50},
  };
  for (const Case& c : cases) {
    Display d;
    // Starts above the 25 and 43 line limits, so the last check proves that the rows are cut: 50
    // must come down to at most 43 for ega and 25 for cga.
    d.rows = 50;
    apply_adapter(d, c.name);
    EXPECT_EQ(d.adapter, c.adapter) << (c.name ? c.name : "(null)");
    EXPECT_EQ(d.mode, c.mode) << (c.name ? c.name : "(null)");
    EXPECT_EQ(d.max_rows, c.max_rows) << (c.name ? c.name : "(null)");
    EXPECT_LE(d.rows, d.max_rows);
  }
}

// The smaller limit counts: 45 from the console at first, then the 43 of ega and the 25 of cga,
// both under 45.
TEST(AdapterTest, MachineLimitsTheAdapterToTheConsole) {
  Machine m(std::make_unique<HeadlessConsole>(45, 80));
  EXPECT_EQ(m.display.max_rows, 45);
  m.select_adapter("ega");
  EXPECT_EQ(m.display.max_rows, 43);
  m.select_adapter("cga");
  EXPECT_EQ(m.display.max_rows, 25);
}

// ---- Mouse driver ------------------------------------------------------------------

struct Call { uint16_t events; uint8_t buttons; int x, y; };

class MouseTest : public test::HeadlessTest {
 protected:
  // The reset has to come first, as it clears the handler mask. A failing ASSERT leaves only this
  // helper, not the test that called it.
  void install(uint16_t mask) {
    ASSERT_TRUE(machine().mouse_reset());
    machine().mouse_set_handler(mask, [this](uint16_t e, uint8_t b, int x, int y) { calls.push_back({e, b, x, y}); });
  }
  std::vector<Call> calls;
};

TEST_F(MouseTest, ResetReportsWhetherTheConsoleHasAMouse) {
  console().set_mouse(false);
  EXPECT_FALSE(machine().mouse_reset());
  EXPECT_FALSE(machine().mouse.installed);
  console().set_mouse(true);
  EXPECT_TRUE(machine().mouse_reset());
  EXPECT_EQ(machine().mouse.visibility, -1);
  EXPECT_EQ(machine().mouse.handler_mask, 0);
}

TEST_F(MouseTest, HandlerGetsTransitionsInItsMask) {
  install(0x7F);
  console().click(10, 5);
  console().mouse(11, 5, 0);
  console().mouse(11, 5, 2);  // right button
  console().mouse(11, 5, 4);  // right up, middle down at once
  // click queues a press and a release, which with the three events after it makes five pumps:
  // four here and one below.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(machine().pump(-1));
  EXPECT_TRUE(machine().pump(-1));
  ASSERT_EQ(calls.size(), 5u);
  // Changes within one event arrive in one call with their bits joined; the right release and
  // middle press below do the same.
  EXPECT_EQ(calls[0].events, kMouseMoved | kLeftPressed);
  EXPECT_EQ(calls[0].buttons, 1);
  EXPECT_EQ(calls[0].x, 80);
  EXPECT_EQ(calls[0].y, 40);
  EXPECT_EQ(calls[1].events, kLeftReleased);
  EXPECT_EQ(calls[1].buttons, 0);
  EXPECT_EQ(calls[2].events, kMouseMoved);
  EXPECT_EQ(calls[3].events, kRightPressed);
  EXPECT_EQ(calls[4].events, kRightReleased | kMiddlePressed);
  EXPECT_EQ(machine().mouse.button_state, 4);
}

TEST_F(MouseTest, HandlerSeesOnlyWhatItAskedFor) {
  install(kLeftReleased);
  console().click(3, 3);
  console().mouse(4, 4, 0);
  machine().pump(-1);
  machine().pump(-1);
  machine().pump(-1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].events, kLeftReleased);
  EXPECT_EQ(machine().mouse.x, 32);  // the driver tracks moves all the same
}

TEST_F(MouseTest, PositionStaysOnTheDisplayAndInsideLimits) {
  install(0x7F);
  machine().display.rows = 25;
  console().mouse(200, 60, 0);
  machine().pump(-1);
  // Column 200 and row 60 are pulled back to the last cell, 79 and 24, so x is 632 and y 192.
  EXPECT_EQ(machine().mouse.x, 79 * 8);
  EXPECT_EQ(machine().mouse.y, 24 * 8);
  machine().mouse.min_y = 2 * 8;
  machine().mouse.max_y = 10 * 8;
  // The limits also bound positions set by the program: 0 rises to row 2, and 400 below falls to
  // row 10.
  machine().mouse_set_position(0, 0);
  EXPECT_EQ(machine().mouse.y, 16);
  machine().mouse_set_position(0, 400);
  EXPECT_EQ(machine().mouse.y, 80);
}

TEST_F(MouseTest, PointerWaitsForTheFirstMouseEvent) {
  ASSERT_TRUE(machine().mouse_reset());
  Display& d = machine().display;
  d.cell(40, 12)[1] = 0x1E;  // the start position, mid-screen
  machine().mouse_show();
  machine().refresh();
  EXPECT_EQ(attr_at(40, 12), 0x1E);
  machine().mouse_set_position(3 * 8, 3 * 8);  // the program placing it is not the user
  machine().refresh();
  EXPECT_EQ(attr_at(3, 3), 0);

  console().mouse(7, 4, 0);
  machine().pump(-1);
  EXPECT_EQ(attr_at(7, 4), 0x77);
  EXPECT_EQ(attr_at(40, 12), 0x1E);

  // A reset puts it back to the start position, hidden until the next event.
  ASSERT_TRUE(machine().mouse_reset());
  EXPECT_EQ(attr_at(7, 4), 0);
  machine().mouse_show();
  machine().refresh();
  EXPECT_EQ(attr_at(40, 12), 0x1E);
}

TEST_F(MouseTest, PointerIsDrawnWithTheMasksAndRemoved) {
  ASSERT_TRUE(machine().mouse_reset());
  // The pointer stays undrawn until a mouse event arrives, so one is played first.
  console().mouse(0, 0, 0);
  machine().pump(-1);
  Display& d = machine().display;
  d.cell(5, 2)[0] = 'A';
  d.cell(5, 2)[1] = 0x1E;
  machine().mouse_set_position(5 * 8, 2 * 8);
  machine().mouse_show();
  EXPECT_EQ(char_at(5, 2), 'A');
  // 0x1E XOR 0x77 is 0x69; the character is kept.
  EXPECT_EQ(attr_at(5, 2), 0x1E ^ 0x77);

  machine().mouse_hide();
  EXPECT_EQ(attr_at(5, 2), 0x1E);
  EXPECT_EQ(machine().mouse.visibility, -1);

  // Screen mask AND, cursor mask XOR on the whole cell word.
  machine().mouse.screen_mask = 0xFF00;
  // The cell word is 0x1E41, attribute high. AND 0xFF00 leaves 0x1E00 and XOR 0x00DB gives 0x1EDB:
  // the character is replaced and the attribute kept.
  machine().mouse.cursor_mask = 0x00DB;
  machine().mouse_show();
  EXPECT_EQ(char_at(5, 2), 0xDB);
  EXPECT_EQ(attr_at(5, 2), 0x1E);

  // Moving restores the old cell and draws at the new one.
  console().mouse(6, 2, 0);
  machine().pump(-1);
  EXPECT_EQ(char_at(5, 2), 'A');
  EXPECT_EQ(char_at(6, 2), 0xDB);
  machine().mouse_hide();
  EXPECT_EQ(char_at(6, 2), 0);
}

TEST_F(MouseTest, HidingDoesNotUndoWhatTheRuntimeWrote) {
  ASSERT_TRUE(machine().mouse_reset());
  console().mouse(0, 0, 0);
  machine().pump(-1);
  machine().mouse_show();
  // The write goes to the display cell while the pointer covers it. Hiding must then bring back
  // this Z and not the cell saved when the pointer was first drawn, so refresh has to take in the
  // new content before drawing over it.
  machine().display.cell(0, 0)[0] = 'Z';  // written over the pointer
  machine().display.cell(0, 0)[1] = 0x07;
  machine().refresh();                     // the pointer comes back on top
  EXPECT_EQ(attr_at(0, 0), 0x07 ^ 0x77);
  machine().mouse_hide();
  EXPECT_EQ(char_at(0, 0), 'Z');
  EXPECT_EQ(attr_at(0, 0), 0x07);
}

// Hides nest and shows do not: each hide needs its own show, but since the count stops at 0, spare
// shows are lost and a single hide is enough afterwards.
TEST_F(MouseTest, VisibilityCountsLikeTheDriver) {
  ASSERT_TRUE(machine().mouse_reset());
  machine().mouse_hide();  // -2
  machine().mouse_show();  // -1: still hidden
  EXPECT_EQ(machine().mouse.visibility, -1);
  machine().mouse_show();
  machine().mouse_show();  // never above 0
  EXPECT_EQ(machine().mouse.visibility, 0);
  machine().mouse_hide();
  EXPECT_EQ(machine().mouse.visibility, -1);
}

TEST_F(MachineTest, CurrentMachineCanBeRemovedAndReplaced) {
  EXPECT_TRUE(has_machine());
  auto m = remove_machine();
  EXPECT_FALSE(has_machine());
  // Ownership passes out with remove_machine and back in here; m is empty afterwards.
  install_machine(std::move(m));
  EXPECT_TRUE(has_machine());
}

}  // namespace
}  // namespace zynex::platform
