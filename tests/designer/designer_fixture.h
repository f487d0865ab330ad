// Test fixture for the designer: a fresh headless machine, the runtime units
// started as the program starts them, and a designer state object with the
// core commands registered. Command folders' tests register their own
// commands on `designer` before Start().
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designer/core/app.h"
#include "designer/core/compose.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "platform/services.h"
#include "runtime/screen/image.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/window.h"
#include "tests/support/headless.h"

namespace tessora::test {

class DesignerTest : public zynex::test::HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the designer's start-up (the opening screen is off unless the
  // settings were changed before).
  void Start();
  // Runs the main loop until the quit request or until the script is used up.
  // True when the loop ended by the quit request.
  bool RunLoop();
  // The next command code the key reader gives for the script.
  uint8_t Next();
  // Runs a command's routine and composes the view after it, as the main
  // loop does; true when it ran to its end (false when the script ran out in
  // the middle, leaving the screen as it was then).
  bool Run(int code) {
    try {
      designer.commands.Run(designer, code);
    } catch (const zynex::platform::ScriptExhausted&) {
      return false;
    }
    Compose(designer);
    return true;
  }
  // Text of a screen row (1-based), code page 437.
  std::string Row(int row) const { return row_text(row - 1); }
  // A piece of a row: `len` characters from column `col` (1-based).
  std::string Text(int col, int row, int len) const { return Row(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len)); }
  // True when some row of the screen holds `text`.
  bool ScreenHas(const std::string& text) const;
  // Records every command code run through a registered routine (for codes
  // that have no routine yet).
  void RecordCode(int code);

  tessora::Designer designer;
  std::vector<int> ran;  // codes run through RecordCode routines, in order
};

inline void DesignerTest::SetUp() {
  HeadlessTest::SetUp();
  zynex::platform::HeapBudget::instance().reset();
  StartRuntimeUnits();
  designer.settings.set_byte(kOffOpeningScreen, 0);
  RegisterCoreCommands(designer);
}

inline void DesignerTest::TearDown() {
  zynex::platform::HeapBudget::instance().reset();
  HeadlessTest::TearDown();
}

inline void DesignerTest::Start() { StartDesigner(designer); }

inline bool DesignerTest::RunLoop() {
  try {
    MainLoop(designer);
  } catch (const zynex::platform::ScriptExhausted&) {
    return false;
  }
  return designer.loop.quit;
}

inline uint8_t DesignerTest::Next() { return NextCommand(designer); }

inline bool DesignerTest::ScreenHas(const std::string& text) const {
  for (int r = 1; r <= 50; ++r)
    if (Row(r).find(text) != std::string::npos) return true;
  return false;
}

inline void DesignerTest::RecordCode(int code) {
  designer.commands.Register(code, [this, code](Designer&) { ran.push_back(code); });
}

}  // namespace tessora::test
