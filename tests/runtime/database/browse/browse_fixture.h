// Fixture for the browse and structure editor tests: the display units,
// data entry and the DBF engine with memo files on a headless machine, a
// scratch directory and a small file of people.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/errors.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "tests/runtime/screen/display_fixture.h"

namespace zynex::db {

inline constexpr uint8_t kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40, kF7 = 0x41, kF8 = 0x42,
                         kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                         kDown = 0x50, kPgDn = 0x51, kCtrlLeft = 0x73, kCtrlRight = 0x74, kCtrlEnd = 0x75;

class BrowseTest : public test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    InitSayGet();
    InitDbfEngine();
    InitMemo();
    Settings().date_format = 0;
    SetHaltOff();
  }
  void TearDown() override {
    CloseDatabases();
    DisplayTest::TearDown();
  }

  // PEOPLE.DBF: NAME C10, AGE N3, PAY N8.2, BORN D, OK L, NOTE M, CITY C12,
  // with `count` records (Name1.., ages 21.., city "Town" + number).
  std::string People(int count) {
    const std::string path = dir_.file("PEOPLE.DBF");
    CreateDbf(path, {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 8, 2}, {"BORN", 'D', 8, 0},
                     {"OK", 'L', 1, 0}, {"NOTE", 'M', 10, 0}, {"CITY", 'C', 12, 0}});
    USE(path);
    for (int i = 1; i <= count; ++i) {
      ClearRecord();
      PutFieldStr(1, "Name" + std::to_string(i));
      PutFieldLong(2, 20 + i);
      PutFieldReal(3, i * 1.5);
      PutFieldStr(4, "12/31/99");
      PutFieldBool(5, i % 2 == 0);
      PutFieldLong(6, i == 1 ? WriteMemo({"first memo", "second line"}) : 0);
      PutFieldStr(7, "Town" + std::to_string(i));
      Append();
    }
    GoTop();
    return path;
  }

  // Runs BROWSE with the keys already scripted; true when it ended, false
  // when it was left waiting for a key (the screen then shows that moment).
  bool Run(const std::string& command) {
    try {
      BROWSE(command);
      return true;
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
  }
  std::string Row(int row) const { return row_text(row - 1); }
  bool OnScreen(const std::string& s) const {
    for (int r = 1; r <= platform::machine().display.rows; ++r)
      if (Row(r).find(s) != std::string::npos) return true;
    return false;
  }
  void Ext(uint8_t scan) { console().ext(scan); }
  void Key(uint8_t ch) { console().key(ch); }
  void Esc() { console().key(27, 1); }
  void Enter() { console().key(13, 0x1C); }

  test::TempDir dir_;
};

}  // namespace zynex::db
