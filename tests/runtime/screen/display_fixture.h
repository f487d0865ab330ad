// Fixture for the window and menu tests: a fresh headless machine with the
// display units installed into the pop seam, and helpers that write text into
// video memory.
#pragma once

#include <string>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/display.h"
#include "runtime/screen/image.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/popseam.h"
#include "runtime/screen/window.h"
#include "tests/support/headless.h"

namespace zynex::test {

class DisplayTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::HeapBudget::instance().reset();
    InitScreenDisplay();
    Mouse().enabled = false;  // tests that click switch it on
    Fill(' ', 0x07);
  }
  void TearDown() override {
    platform::HeapBudget::instance().reset();
    HeadlessTest::TearDown();
  }

  platform::Display& display() { return machine().display; }

  // Writes `s` at 1-based column and row with one attribute.
  void Put(int col, int row, const std::string& s, uint8_t attr = 0x07) {
    for (size_t i = 0; i < s.size(); ++i) {
      uint8_t* c = display().cell(col - 1 + static_cast<int>(i), row - 1);
      c[0] = static_cast<uint8_t>(s[i]);
      c[1] = attr;
    }
  }
  void SetAttr(int col, int row, uint8_t attr) { display().cell(col - 1, row - 1)[1] = attr; }
  // 1-based accessors.
  uint8_t Attr(int col, int row) const { return attr_at(col - 1, row - 1); }
  uint8_t Char(int col, int row) const { return char_at(col - 1, row - 1); }
  // Every cell of video memory gets character `ch` and attribute `attr`.
  void Fill(uint8_t ch, uint8_t attr) {
    auto& mem = display().mem;
    for (size_t i = 0; i < mem.size(); i += 2) {
      mem[i] = ch;
      mem[i + 1] = attr;
    }
  }
  // A pattern that differs in every cell, so a misplaced restore shows.
  void Pattern() {
    auto& mem = display().mem;
    for (size_t i = 0; i < mem.size(); i += 2) {
      mem[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
      mem[i + 1] = static_cast<uint8_t>(1 + (i / 2) % 250);
    }
  }
};

}  // namespace zynex::test
