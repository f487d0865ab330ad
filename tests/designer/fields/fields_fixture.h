// Fixture for the data field commands: the designer started on a 25-line
// screen with the status line on top (working rows 2..25) and the data field
// commands registered, with helpers for keys, fields and labels.
#pragma once

#include <string>

#include "designer/core/cursor.h"
#include "designer/core/settings.h"
#include "designer/core/video.h"
#include "designer/fields/field_model.h"
#include "designer/fields/register.h"
#include "runtime/ground/strutil.h"
#include "tests/designer/designer_fixture.h"

namespace tessora::test {

class FieldsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    RegisterDataFieldCommands(designer);
    designer.settings.set_byte(kOffTypeAhead, 0);
    Start();
  }
  void At(int col, int row) { MoveCursorTo(designer, col, row); }

  void Enter() { console().key(13, 28); }
  void Esc() { console().key(27, 1); }
  void Down(int n = 1) {
    for (int i = 0; i < n; ++i) console().ext(80);
  }
  void CtrlEnd() { console().ext(0x75); }
  void F10() { console().ext(0x44); }

  // Adds a field with its symbol (and nothing else) at a cell.
  size_t Field(int col, int row, int length = 0, const std::string& name = "", const std::string& type = "  ") {
    zynex::FieldRecord f;
    f.col = static_cast<int16_t>(col);
    f.row = static_cast<int16_t>(row);
    f.name = name;
    f.type = type;
    f.length = static_cast<uint8_t>(length);
    f.get = 1;
    f.fg = 7;
    designer.screen.fields.push_back(f);
    design::Put(col, row, kFieldSymbol, 0x07);
    return designer.screen.fields.size() - 1;
  }
  zynex::FieldRecord Rec(size_t i) const { return designer.screen.fields.at(i); }
  std::string Name(size_t i) const { return zynex::RTrim(Rec(i).name); }
  uint8_t Ch(int col, int row) const { return video::Char(col, row); }
};

}  // namespace tessora::test
