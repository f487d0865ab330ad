/*
 * Scripts pointer moves and button changes on a headless console and checks what mouse zones make
 * of them. AddMouseZone collects rectangles, ActivateZones makes them live, and a button change
 * that a zone accepts comes back from WaitForKeyOrMouse with that zone's code. DeactivateZones
 * empties the list and restores the earlier pointer and handler, while PushMouse and PopMouse set
 * that state aside and bring it back. Many checks read both Mouse(), the runtime's record, and
 * machine().mouse, the state of the driver below it.
 */
#include "runtime/ground/mouse.h"

#include <gtest/gtest.h>

#include "platform/services.h"
#include "runtime/ground/errors.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

class MouseTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Without a mouse no zone is recorded, so the tests would have nothing to work on.
    ASSERT_TRUE(MouseInstalled());
  }
  void TearDown() override {
    // The budget is one shared instance, so a limit set in a test must be lifted before the next
    // one allocates.
    platform::HeapBudget::instance().reset();
    HeadlessTest::TearDown();
  }
  // Script helpers in the runtime's 1-based cells.
  void click(int col, int row) { console().click(col - 1, row - 1); }
  void buttons(int col, int row, uint8_t b) { console().mouse(col - 1, row - 1, b); }
  // Reads events until the sentinel key "." and returns the mouse events.
  std::vector<KeyMouseEvent> events_until_sentinel() {
    // The sentinel queues behind the input scripted so far, so ignored clicks give an empty list
    // instead of running the script dry. A key other than "." would land in the list too.
    console().text(".");
    std::vector<KeyMouseEvent> out;
    for (;;) {
      KeyMouseEvent ev = WaitForKeyOrMouse();
      if (!ev.is_mouse() && ev.ch() == '.') return out;
      out.push_back(ev);
    }
  }
};

TEST_F(MouseTest, ReleaseOnlyZoneGivesOneEventAndPressReleaseZoneTwo) {
  struct Case { uint8_t mask; std::vector<uint8_t> bits; };
  const Case cases[] = {
      {kMouseLeftReleased, {kMouseLeftReleased}},
      {kMouseLeftPressed | kMouseLeftReleased, {kMouseLeftPressed, kMouseLeftReleased}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    AddMouseZone(10, 5, 20, 6, 7, 0x0102, c.mask);
    ActivateZones();
    click(12, 6);
    const auto evs = events_until_sentinel();
    ASSERT_EQ(evs.size(), c.bits.size());
    for (size_t i = 0; i < evs.size(); ++i) {
      EXPECT_EQ(evs[i].buttons, c.bits[i]);
      // Byte 0 is 1 for a mouse event, followed by column, row and button bit; the code 0x0102
      // comes low byte first, as 0x02, 0x01.
      EXPECT_EQ(evs[i].bytes(), (std::array<uint8_t, 8>{1, 12, 6, c.bits[i], 0x02, 0x01, 0, 0}));
    }
    // Empties the zone list, so the next mask is tested with its own zone alone.
    DeactivateZones();
  }
}

TEST_F(MouseTest, ClicksOutsideEveryZoneOrWithOtherButtonsAreIgnored) {
  // The edges belong to the zone: it takes columns 10 to 20 and rows 5 to 6, so column 21 and row
  // 7 are the first cells outside.
  AddMouseZone(10, 5, 20, 6, 0, 1, kMouseLeftPressed | kMouseLeftReleased);
  ActivateZones();
  click(21, 5);       // right of the zone
  click(10, 7);       // below it
  buttons(10, 5, 2);  // right button on it
  buttons(10, 5, 0);
  EXPECT_TRUE(events_until_sentinel().empty());
}

TEST_F(MouseTest, NewestZoneWinsWhenItAcceptsTheEvent) {
  AddMouseZone(1, 1, 80, 25, 0, kZoneCancel, kMouseRightReleased | kMouseLeftReleased);
  AddMouseZone(10, 10, 12, 10, 0, 0x0A, kMouseLeftReleased);
  ActivateZones();
  click(11, 10);     // both contain it: the newer one
  click(30, 3);      // only the older one
  buttons(11, 10, 2);  // the newer one does not take right releases
  buttons(11, 10, 0);
  const auto evs = events_until_sentinel();
  // Neither mask accepts a press, so each press and release pair gives one event. The right
  // release at 11,10 falls through to the older zone because the newer one accepts left releases
  // only.
  ASSERT_EQ(evs.size(), 3u);
  EXPECT_EQ(evs[0].code, 0x0A);
  EXPECT_EQ(evs[1].code, kZoneCancel);
  EXPECT_EQ(evs[2].code, kZoneCancel);
  EXPECT_EQ(evs[2].buttons, kMouseRightReleased);
}

TEST_F(MouseTest, HeldButtonKeepsReportingPressWhileMoving) {
  AddMouseZone(1, 1, 80, 25, 0, 5, kMouseLeftPressed);
  ActivateZones();
  buttons(3, 3, 1);
  // The button is still down in a new cell, which counts as another press. The release that
  // follows gives no event, since the mask lacks it.
  buttons(4, 3, 1);
  buttons(4, 3, 0);
  const auto evs = events_until_sentinel();
  ASSERT_EQ(evs.size(), 2u);
  EXPECT_EQ(evs[1].col(), 4);
  EXPECT_EQ(evs[1].buttons, kMouseLeftPressed);
}

TEST_F(MouseTest, DoubleClickByTicksWithinOneZone) {
  // 5 ticks are about 275 ms; releases are compared by whole ticks.
  struct Case { uint64_t gap_ms; bool same_zone; uint8_t double_click; };
  // 280 ms counts as 5 ticks and still makes a double click; 330 ms counts as 6 and does not. The
  // last case is quick enough but releases in the other zone.
  const Case cases[] = {
      {50, true, 1}, {280, true, 1}, {330, true, 0}, {50, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap_ms);
    AddMouseZone(1, 1, 10, 1, 0, 1, kMouseLeftReleased);
    AddMouseZone(1, 2, 10, 2, 0, 2, kMouseLeftReleased);
    ActivateZones();
    console().delay_ms(10000);  // away from any earlier release
    click(3, 1);
    console().delay_ms(c.gap_ms);
    click(3, c.same_zone ? 1 : 2);
    const auto evs = events_until_sentinel();
    ASSERT_EQ(evs.size(), 2u);
    EXPECT_EQ(evs[0].double_click, 0);
    EXPECT_EQ(evs[1].double_click, c.double_click);
    DeactivateZones();
  }
}

TEST_F(MouseTest, FirstReleaseRightAfterStartIsNoDoubleClick) {
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  ActivateZones();
  click(5, 5);  // tick 0, the zone's initial release time
  const auto evs = events_until_sentinel();
  ASSERT_EQ(evs.size(), 1u);
  // Measured from that initial value the gap is under 5 ticks, so the time alone would make this a
  // double click.
  EXPECT_EQ(evs[0].double_click, 0);
}

TEST_F(MouseTest, EventCarriesTheShiftFlags) {
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  ActivateZones();
  // The scripted click carries no flags; the event takes them from the machine's state.
  machine().shift_flags = platform::kShiftCtrl;
  click(5, 5);
  const auto evs = events_until_sentinel();
  ASSERT_EQ(evs.size(), 1u);
  EXPECT_EQ(evs[0].shift, platform::kShiftCtrl);
}

TEST_F(MouseTest, LeftHandedExchangesTheButtons) {
  Mouse().left_handed = true;
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftPressed | kMouseLeftReleased);
  AddMouseZone(1, 1, 80, 25, 0, 2, kMouseRightPressed | kMouseRightReleased);
  ActivateZones();
  buttons(5, 5, 2);  // the physical right button
  // Polling takes in the scripted press, so the button state can be checked while the release is
  // not yet in the script.
  ASSERT_TRUE(KeyOrButtonPressed());
  EXPECT_EQ(MouseButtons(), kButtonLeft);
  EXPECT_TRUE(LeftButtonDown());
  buttons(5, 5, 0);
  click(5, 5);       // the physical left button
  const auto evs = events_until_sentinel();
  // Both zones cover the same cells, and only the masks tell them apart. The physical right button
  // yields code 1, so the exchange takes effect before a zone is chosen.
  ASSERT_EQ(evs.size(), 4u);
  EXPECT_EQ(evs[0].code, 1);
  EXPECT_EQ(evs[0].buttons, kMouseLeftPressed);
  EXPECT_EQ(evs[1].buttons, kMouseLeftReleased);
  EXPECT_EQ(evs[2].code, 2);
  EXPECT_EQ(evs[2].buttons, kMouseRightPressed);
  EXPECT_EQ(evs[3].buttons, kMouseRightReleased);
}

TEST_F(MouseTest, ActivationCentresShowsAndInstallsAndDeactivationUndoesIt) {
  int handler_calls = 0;
  // This handler is in place before the zones are: activation replaces its mask 0x04 with 0x7F,
  // and deactivation has to put it back.
  machine().mouse_set_handler(0x04, [&](uint16_t, uint8_t, int, int) { ++handler_calls; });
  SetMousePosition(70, 20);
  AddMouseZone(10, 4, 20, 8, 0, 1, kMouseLeftReleased);  // oldest: centre 15,6
  AddMouseZone(1, 1, 2, 2, 0, 2, kMouseLeftReleased);
  ActivateZones();
  EXPECT_TRUE(ZonesActive());
  int col = 0, row = 0;
  // The pointer moves to the middle of the oldest zone: (10 + 20) / 2 = 15 and (4 + 8) / 2 = 6.
  GetMousePosition(col, row);
  EXPECT_EQ(col, 15);
  EXPECT_EQ(row, 6);
  EXPECT_EQ(machine().mouse.visibility, 0);
  EXPECT_EQ(machine().mouse.handler_mask, 0x7F);

  DeactivateZones();
  EXPECT_FALSE(ZonesActive());
  EXPECT_TRUE(Mouse().zones.empty());
  GetMousePosition(col, row);
  EXPECT_EQ(col, 70);
  EXPECT_EQ(row, 20);
  EXPECT_LT(machine().mouse.visibility, 0);
  EXPECT_EQ(machine().mouse.handler_mask, 0x04);
  click(3, 3);
  // One wait takes the press and the next the release; the handler's mask lets only one of them
  // through.
  EXPECT_TRUE(WaitForInput(1));
  EXPECT_TRUE(WaitForInput(1));
  EXPECT_EQ(handler_calls, 1);  // the previous handler has its release back
}

TEST_F(MouseTest, CentringOffLeavesThePointer) {
  Mouse().centring = false;
  SetMousePosition(70, 20);
  AddMouseZone(10, 4, 20, 8, 0, 1, kMouseLeftReleased);
  ActivateZones();
  int col = 0, row = 0;
  GetMousePosition(col, row);
  EXPECT_EQ(col, 70);
  EXPECT_EQ(row, 20);
}

TEST_F(MouseTest, ActivationNeedsZonesAndAMouse) {
  // With an empty zone list activation does nothing, even though a mouse is present.
  ActivateZones();
  EXPECT_FALSE(ZonesActive());

  console().set_mouse(false);
  // The keyboard layer is set up again after the mouse is taken away, and only then is
  // MouseInstalled expected to be false.
  InitKeyboardLayer();
  EXPECT_FALSE(MouseInstalled());
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  EXPECT_TRUE(Mouse().zones.empty());
  ActivateZones();
  EXPECT_FALSE(ZonesActive());
  PopMouse();  // a no-op without a mouse, not an error
  EXPECT_EQ(ErrorNumber(), 0);
  console().text("z");
  EXPECT_EQ(WaitForKeyOrMouse().ch(), 'z');
}

TEST_F(MouseTest, MouseOptionOffCountsAsNoMouse) {
  Mouse().enabled = false;
  InitKeyboardLayer();
  EXPECT_FALSE(MouseInstalled());
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  EXPECT_TRUE(Mouse().zones.empty());
  Mouse().enabled = true;
}

TEST_F(MouseTest, ZoneIsNotAddedWhenMemoryIsShort) {
  // 16 is the smallest limit that admits a zone. At 15 the zone is left out and the list stays
  // empty.
  platform::HeapBudget::instance().set_limit(15);
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  EXPECT_TRUE(Mouse().zones.empty());
  platform::HeapBudget::instance().set_limit(16);
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  EXPECT_EQ(Mouse().zones.size(), 1u);
}

TEST_F(MouseTest, PushMouseWithoutMemoryRaises217) {
  // With halting off an error is only recorded; otherwise it would be thrown as a HaltException
  // and end the test here.
  SetHaltOff();
  platform::HeapBudget::instance().set_limit(15);
  PushMouse();
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "Insufficient memory[PushMouse]");
  EXPECT_TRUE(Mouse().stack.empty());
}

TEST_F(MouseTest, PopMouseOnAnEmptyStackRaises218) {
  // Halting is on here, so the error is thrown, yet its number and context are recorded as well.
  EXPECT_THROW(PopMouse(), HaltException);
  EXPECT_EQ(ErrorNumber(), 218);
  EXPECT_EQ(Errors().context, "Empty mouse stack [PopMouse]");

  // Clears the first 218, so that the one checked below can only come from the second call.
  ClearError();
  SetHaltOff();
  PopMouse();
  EXPECT_EQ(ErrorNumber(), 218);
}

TEST_F(MouseTest, PushMouseParksActiveZonesAndPopMouseBringsThemBack) {
  AddMouseZone(1, 1, 10, 1, 0, 0x11, kMouseLeftReleased);
  ActivateZones();
  // Moves the pointer off the spot activation chose, so the position checked after PopMouse shows
  // what was saved.
  SetMousePosition(30, 12);
  PushMouse();
  EXPECT_FALSE(ZonesActive());
  EXPECT_TRUE(Mouse().zones.empty());
  // While the zones are parked, no handler of theirs may stay installed.
  EXPECT_EQ(machine().mouse.handler_mask, 0);
  EXPECT_LT(machine().mouse.visibility, 0);

  AddMouseZone(1, 3, 10, 3, 0, 0x22, kMouseLeftReleased);
  ActivateZones();
  click(2, 1);  // the parked zone is not live
  click(2, 3);
  auto evs = events_until_sentinel();
  ASSERT_EQ(evs.size(), 1u);
  EXPECT_EQ(evs[0].code, 0x22);
  DeactivateZones();

  PopMouse();
  EXPECT_TRUE(ZonesActive());
  EXPECT_EQ(machine().mouse.visibility, 0);
  int col = 0, row = 0;
  // Centring on the zone again would have put the pointer on row 1; PopMouse must return it to
  // where it stood at PushMouse.
  GetMousePosition(col, row);
  EXPECT_EQ(col, 30);
  EXPECT_EQ(row, 12);
  click(2, 1);
  click(2, 3);  // the popped-off zone is gone
  evs = events_until_sentinel();
  ASSERT_EQ(evs.size(), 1u);
  EXPECT_EQ(evs[0].code, 0x11);
}

TEST_F(MouseTest, PushPopOfInactiveZonesKeepsThemInactive) {
  AddMouseZone(1, 1, 10, 1, 0, 0x11, kMouseLeftReleased);
  PushMouse();
  // The second push saves an empty list, so the first pop brings back nothing and only the second
  // returns zone 0x11.
  PushMouse();
  PopMouse();
  EXPECT_TRUE(Mouse().zones.empty());
  PopMouse();
  EXPECT_FALSE(ZonesActive());
  ASSERT_EQ(Mouse().zones.size(), 1u);
  EXPECT_EQ(Mouse().zones[0].code, 0x11);
  EXPECT_TRUE(Mouse().stack.empty());
}

TEST_F(MouseTest, PopMouseDropsZonesTheCallerLeftActive) {
  int calls = 0;
  machine().mouse_set_handler(0x7F, [&](uint16_t, uint8_t, int, int) { ++calls; });
  PushMouse();
  AddMouseZone(1, 1, 80, 25, 0, 1, kMouseLeftReleased);
  ActivateZones();
  // The zone added after PushMouse is still live here. PopMouse must take it down with its pointer
  // and handler before the saved state returns.
  PopMouse();
  EXPECT_FALSE(ZonesActive());
  EXPECT_TRUE(Mouse().zones.empty());
  EXPECT_LT(machine().mouse.visibility, 0);
  click(3, 3);
  // One wait takes only the press, so the restored handler has run once although its mask also
  // admits the release.
  EXPECT_TRUE(WaitForInput(1));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(MouseEventPending());
}

TEST_F(MouseTest, PointerVisibilityIsCounted) {
  EXPECT_EQ(Mouse().visibility, -1);
  // The count goes from -1 to -2, so one ShowMouse only brings it back to -1 and the pointer stays
  // hidden.
  HideMouse();
  ShowMouse();
  EXPECT_EQ(machine().mouse.visibility, -1);
  ShowMouse();
  // A surplus ShowMouse leaves the count at 0, so a single HideMouse is enough to hide the pointer
  // again.
  ShowMouse();
  EXPECT_EQ(Mouse().visibility, 0);
  EXPECT_EQ(machine().mouse.visibility, 0);
  HideMouse();
  EXPECT_EQ(machine().mouse.visibility, -1);
}

TEST_F(MouseTest, PointerPositionAndRowLimit) {
  SetMousePosition(80, 25);
  int col = 0, row = 0;
  GetMousePosition(col, row);
  EXPECT_EQ(col, 80);
  EXPECT_EQ(row, 25);
  // The limit pulls a pointer already below it up to row 10 at once, and it also holds for later
  // moves, such as the one to row 24.
  LimitMouseRows(10);
  GetMousePosition(col, row);
  EXPECT_EQ(row, 10);
  SetMousePosition(1, 24);
  GetMousePosition(col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 10);
}

TEST_F(MouseTest, RangeHoldsPositionsAndReportsAndComesBack) {
  const MouseRange full = GetMouseRange();
  // The order is left, top, right, bottom. The pointer is moved into the new range at once, before
  // any further input.
  SetMouseRange({10, 5, 30, 5});  // one row, as Horizontal Line holds it
  int col = 0, row = 0;
  GetMousePosition(col, row);
  EXPECT_EQ(row, 5);
  SetMousePosition(50, 20);
  GetMousePosition(col, row);
  EXPECT_EQ(col, 30);
  EXPECT_EQ(row, 5);
  buttons(3, 12, 0);  // the terminal reports a cell outside it
  // Takes in the scripted report; its cell 3,12 is held to the nearest one in range, 10,5.
  machine().pump(-1);
  GetMousePosition(col, row);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
  const MouseRange r = GetMouseRange();
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 30);
  SetMouseRange(full);
  SetMousePosition(50, 20);
  GetMousePosition(col, row);
  EXPECT_EQ(col, 50);
  EXPECT_EQ(row, 20);
}

TEST_F(MouseTest, PointerMasksRedrawTheShownPointer) {
  machine().display.cell(4, 4)[0] = 'a';
  machine().display.cell(4, 4)[1] = 0x1E;
  // Column 5, row 5 in 1-based cells is display cell 4,4, the one prepared above.
  buttons(5, 5, 0);
  machine().pump(-1);
  ShowMouse();
  // The first mask is ANDed with the cell, the second XORed. 0xFF00 keeps the attribute and drops
  // the 'a'; 0xF742 then puts in 'B' and turns attribute 0x1E into 0xE9.
  SetMousePointer(0xFF00, 0xF700 | 'B');  // the letter, blinking
  EXPECT_EQ(char_at(4, 4), 'B');
  EXPECT_EQ(attr_at(4, 4), 0x1E ^ 0xF7);
  uint16_t screen = 0, cursor = 0;
  GetMousePointer(screen, cursor);
  EXPECT_EQ(screen, 0xFF00);
  EXPECT_EQ(cursor, 0xF700 | 'B');
  // Hiding must put back the cell as it was before the pointer was drawn, not the masked one.
  HideMouse();
  EXPECT_EQ(char_at(4, 4), 'a');
  EXPECT_EQ(attr_at(4, 4), 0x1E);
}

}  // namespace
}  // namespace zynex
