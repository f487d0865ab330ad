/*
 * Scripts keys and mouse input on a headless console and checks how the key calls consume them. An
 * extended key is read as 0 and then as its scan code, with Keyboard().extended_pending holding
 * the state between the two reads. The one-byte and event forms take such a key in a single call
 * and must leave nothing pending.
 */
#include "runtime/ground/keys.h"

#include <gtest/gtest.h>

#include "runtime/ground/mouse.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

class KeysTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
  }
};

TEST_F(KeysTest, ExtendedKeyTakesTwoReads) {
  console().ext(0x3B);  // F1
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(LastScan(), 0x3B);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(Keyboard().extended_pending);
  EXPECT_TRUE(KeyPressed());  // the script is empty: only the pending scan code counts
  EXPECT_EQ(ReadKey(), 0x3B);
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(LastChar(), 0);
}

TEST_F(KeysTest, PeekLeavesTheKeyAndRemembersIt) {
  console().text("ab");
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(LastScan(), 0x1E);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(LastChar(), 'a');
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(LastScan(), 0x30);
  EXPECT_THROW(ReadKey(), platform::ScriptExhausted);
}

TEST_F(KeysTest, OneByteForm) {
  EXPECT_EQ(OneByteKey('x', 0x2D), 'x');
  // An extended key becomes 128 plus its scan code, so 0x3B gives 187.
  EXPECT_EQ(OneByteKey(0, 0x3B), 128 + 0x3B);
  EXPECT_EQ(OneByteKey(0, 0x48), 128 + 0x48);
  console().text("q");
  console().ext(0x50);
  EXPECT_EQ(ReadKeyByte(), 'q');
  EXPECT_EQ(ReadKeyByte(), 128 + 0x50);
  EXPECT_FALSE(Keyboard().extended_pending);
}

TEST_F(KeysTest, WaitForKeyOrMouseReturnsKeyEvents) {
  console().text("x");
  console().ext(0x48);  // Up
  KeyMouseEvent ev = WaitForKeyOrMouse();
  // Byte 1 holds the scan code and byte 2 the character; an ordinary key leaves the scan code at
  // 0.
  EXPECT_EQ(ev.bytes(), (std::array<uint8_t, 8>{0, 0, 'x', 0, 0, 0, 0, 0}));
  ev = WaitForKeyOrMouse();
  EXPECT_EQ(ev.bytes(), (std::array<uint8_t, 8>{0, 0x48, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ev.key_byte(), 128 + 0x48);
  EXPECT_FALSE(Keyboard().extended_pending);
}

TEST_F(KeysTest, WaitAfterAHalfReadExtendedKeyDeliversItsScanCode) {
  console().ext(0x44);  // F10
  ASSERT_EQ(ReadKey(), 0);
  const KeyMouseEvent ev = WaitForKeyOrMouse();
  EXPECT_FALSE(ev.is_mouse());
  EXPECT_EQ(ev.ch(), 0);
  EXPECT_EQ(ev.scan(), 0x44);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(KeysTest, KeyOrButtonPressedSeesKeysAndZoneEvents) {
  EXPECT_FALSE(KeyOrButtonPressed());
  AddMouseZone(1, 1, 80, 25, 0, 0x1234, kMouseLeftPressed);
  ActivateZones();
  console().mouse(5, 5, 1);
  EXPECT_TRUE(KeyOrButtonPressed());
  // The event belongs to the mouse, so KeyPressed must not count it.
  EXPECT_FALSE(KeyPressed());
  const KeyMouseEvent ev = WaitForKeyOrMouse();
  EXPECT_TRUE(ev.is_mouse());
  EXPECT_EQ(ev.code, 0x1234);
  EXPECT_FALSE(KeyOrButtonPressed());
}

TEST_F(KeysTest, WaitForInputLetsTheClockRun) {
  const uint32_t start = TickCount();
  EXPECT_FALSE(WaitForInput(18));
  EXPECT_GE(TickCount() - start, 18u);
  // The key comes after 100 ms, about two ticks, well within the 18 allowed.
  console().delay_ms(100);
  console().text("k");
  EXPECT_TRUE(WaitForInput(18));
  EXPECT_TRUE(KeyPressed());
}

}  // namespace
}  // namespace zynex
