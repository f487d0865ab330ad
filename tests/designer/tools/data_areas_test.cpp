// Drawing over shown data areas: the fill is only on the view, so what the
// commands draw lands in the design under it and is still there when the
// areas are hidden.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/fields/field_model.h"
#include "designer/fields/register.h"
#include "runtime/screen/sqz.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class DataAreasTest : public test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterDataFieldCommands(designer);
    // A field at column 10 of row 5 whose data area covers "abc" after it.
    design::Write(11, 5, "abc", 0x07);
    zynex::FieldRecord f;
    f.col = 10;
    f.row = 5;
    f.length = 4;
    f.fg = 7;
    designer.screen.fields.push_back(f);
    design::Put(10, 5, kFieldSymbol, 0x07);
    designer.screen.data_areas_visible = true;
    Compose(designer);
  }
  void HideAreas() {
    designer.screen.data_areas_visible = false;
    Compose(designer);
  }
};

TEST_F(DataAreasTest, PaintCommandsColourTheDesignUnderTheFill) {
  struct Case {
    uint8_t code;
    uint8_t attr;  // of the cells under the data area afterwards
  };
  for (const Case& c : {Case{kPaintArea, 0x1E}, Case{kPaintBackground, 0x17}}) {
    SCOPED_TRACE(int(c.code));
    designer.screen.attr = 0x1E;
    At(5, 5);
    Repeat("right", 10);
    Key("enter");
    ASSERT_TRUE(Run(c.code));
    EXPECT_EQ(Ch(12, 5), designer.settings.fill_char());  // the areas are back
    HideAreas();
    EXPECT_EQ(Row(5).substr(9, 4), "\x15" "abc");
    EXPECT_EQ(At8(12, 5), c.attr);
    // Shown again for the next case, from the original colour.
    design::Write(11, 5, "abc", 0x07);
    designer.screen.data_areas_visible = true;
    Compose(designer);
  }
}

TEST_F(DataAreasTest, ALineAcrossAShownDataAreaStaysWhenTheAreasAreHidden) {
  At(12, 3);
  Keys({"down", "down", "down", "enter"});
  ASSERT_TRUE(Run(kVerticalLine));
  EXPECT_EQ(Ch(12, 5), designer.settings.fill_char());
  HideAreas();
  EXPECT_EQ(Ch(12, 5), LineStyleOf(designer.current.line_style).vertical);
  EXPECT_EQ(Ch(11, 5), 'a');
  EXPECT_EQ(Ch(13, 5), 'c');
}

}  // namespace
}  // namespace tessora
