// Fixture for the drawing tools: the designer started on a 25-line screen
// with the status line on top (working rows 2..25) and the tools
// registered, with helpers that script keys and draw test figures.
#pragma once

#include <string>

#include "designer/core/cursor.h"
#include "designer/core/linestyles.h"
#include "designer/core/settings.h"
#include "designer/core/video.h"
#include "designer/tools/area.h"
#include "designer/tools/register.h"
#include "designer/tools/tools.h"
#include "platform/machine.h"
#include "tests/designer/designer_fixture.h"

namespace tessora::test {

class ToolsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    RegisterToolCommands(designer);
    Start();
  }
  void At(int col, int row) { MoveCursorTo(designer, col, row); }
  Point Cursor() const { return {designer.screen.cursor_col, designer.screen.cursor_row}; }
  void Method(AreaMethod m) { designer.settings.set_byte(kOffAreaMethod, m); }

  // Keys: arrows and corners by name, `shift` for their Shift variants.
  void Key(const std::string& name, bool shift = false) {
    const uint8_t sh = shift ? zynex::platform::kShiftLeft : 0;
    if (name == "right") console().ext(77, sh);
    else if (name == "left") console().ext(75, sh);
    else if (name == "up") console().ext(72, sh);
    else if (name == "down") console().ext(80, sh);
    else if (name == "home") console().ext(71, sh);
    else if (name == "end") console().ext(79, sh);
    else if (name == "pgup") console().ext(73, sh);
    else if (name == "pgdn") console().ext(81, sh);
    else if (name == "tab") shift ? console().ext(15, sh) : console().key(9, 15);
    else if (name == "enter") console().key(13, 28);
    else if (name == "esc") console().key(27, 1);
    else console().key(static_cast<uint8_t>(name[0]));
  }
  void Keys(std::initializer_list<const char*> names) {
    for (const char* n : names) Key(n);
  }
  void Repeat(const char* name, int n) {
    for (int i = 0; i < n; ++i) Key(name);
  }

  // Draws a box outline of a line style straight into video memory.
  void Frame(int left, int top, int right, int bottom, int style) {
    const LineStyle& ls = LineStyleOf(style);
    design::Fill(left, top, right, top, ls.top, 0x07);
    design::Fill(left, bottom, right, bottom, ls.bottom, 0x07);
    design::Fill(left, top, left, bottom, ls.vertical, 0x07);
    design::Fill(right, top, right, bottom, ls.vertical, 0x07);
    design::Put(left, top, ls.top_left, 0x07);
    design::Put(right, top, ls.top_right, 0x07);
    design::Put(left, bottom, ls.bottom_left, 0x07);
    design::Put(right, bottom, ls.bottom_right, 0x07);
  }
  uint8_t Ch(int col, int row) const { return video::Char(col, row); }
  uint8_t At8(int col, int row) const { return video::Attr(col, row); }

  // Adds a data field with its symbol at a cell.
  void Field(int col, int row, uint8_t fg, uint8_t bg) {
    zynex::FieldRecord f;
    f.col = static_cast<int16_t>(col);
    f.row = static_cast<int16_t>(row);
    f.fg = fg;
    f.bg = bg;
    designer.screen.fields.push_back(f);
    design::Put(col, row, kFieldSymbol, static_cast<uint8_t>(fg + 16 * bg));
  }

  // The design rows 2..25 as bytes, for comparing before and after.
  std::string Design() const {
    std::string all;
    for (int r = 2; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        all += static_cast<char>(design::Char(c, r));
        all += static_cast<char>(design::Attr(c, r));
      }
    return all;
  }
  void SetDesign(const std::string& cells) {
    size_t i = 0;
    for (int r = 2; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c, i += 2)
        design::Put(c, r, static_cast<uint8_t>(cells[i]), static_cast<uint8_t>(cells[i + 1]));
  }
};

}  // namespace tessora::test
