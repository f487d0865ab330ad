// Fixture for the dialog and pick-list tests: the display fixture with the
// dialog and pick-list state fresh, and screen search helpers.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"

#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"
#include "tests/runtime/screen/display_fixture.h"

namespace zynex::test {

// A headless console that keeps every frame the program shows, so what a
// box looked like while it waited can be checked after it is gone.
class Recorder : public platform::HeadlessConsole {
 public:
  using Frame = std::array<uint8_t, platform::kCols * platform::kMaxRows * 2>;
  std::vector<Frame> frames;
  std::vector<uint8_t> help;  // the help context at each frame
  void present(const platform::Display& d) override {
    HeadlessConsole::present(d);
    frames.push_back(d.mem);
    help.push_back(HelpContext());
  }
  static std::string RowOf(const Frame& f, int row) {
    std::string s;
    for (int c = 0; c < platform::kCols; ++c) s.push_back(static_cast<char>(f[((row - 1) * 80 + c) * 2]));
    return s;
  }
  static uint8_t AttrOf(const Frame& f, int col, int row) { return f[((row - 1) * 80 + col - 1) * 2 + 1]; }
};

class DialogTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    recorder_ = nullptr;
  }
  void TearDown() override {
    DisplayTest::TearDown();
  }

  // Text of a 1-based row.
  std::string Row(int row) const { return row_text(row - 1); }
  // 1-based column and row of the first occurrence of `s`, {0, 0} if none.
  std::pair<int, int> Where(const std::string& s) const {
    for (int row = 1; row <= platform::machine().display.rows; ++row) {
      const size_t at = Row(row).find(s);
      if (at != std::string::npos) return {static_cast<int>(at) + 1, row};
    }
    return {0, 0};
  }
  bool OnScreen(const std::string& s) const { return Where(s).first != 0; }

  // Puts a recording machine in place of the fixture's one.
  Recorder& UseRecorder() {
    auto rec = std::make_unique<Recorder>();
    Recorder* r = rec.get();
    platform::install_machine(std::make_unique<platform::Machine>(std::move(rec)));
    Mouse().enabled = true;  // the driver is found; tests that click switch the option on
    InitKeyboardLayer();
    Mouse().enabled = false;
    Fill(' ', 0x07);
    recorder_ = r;
    return *r;
  }
  // The console the keys go to: the recorder once it is in place.
  platform::HeadlessConsole& script() { return recorder_ ? *recorder_ : console(); }

  void Enter() { script().text("\r"); }
  void Esc() { script().key(0x1B, 0x01); }
  void Ext(uint8_t scan) { script().ext(scan); }

 private:
  Recorder* recorder_ = nullptr;
};

inline constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D,
                         kScanPgUp = 0x49, kScanPgDn = 0x51, kScanHome = 0x47, kScanEnd = 0x4F,
                         kScanIns = 0x52, kScanF1 = 0x3B, kScanShiftTab = 0x0F;

}  // namespace zynex::test
