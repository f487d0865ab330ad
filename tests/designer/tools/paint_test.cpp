// The eight area paint commands: what each writes into the rectangle, the
// fill value taken from the starting cell, the enclosed area of the fill
// commands, field symbols kept, and Escape.
#include <gtest/gtest.h>

#include "designer/core/commands.h"
#include "designer/core/working.h"
#include "runtime/screen/sqz.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

class PaintTest : public test::ToolsTest {
 protected:
  void Marked(int code) {
    At(10, 5);
    Keys({"right", "right", "down", "enter"});
    ASSERT_TRUE(Run(code));
  }
};

TEST_F(PaintTest, WhatEachMarkedCommandWrites) {
  struct Case {
    uint8_t code;
    uint8_t ch, attr;   // expected inside the rectangle ('\0': the character kept)
  };
  const Case cases[] = {
      {kEraseArea, ' ', 0x4F},
      {kPaintArea, 0, 0x4F},
      {kEraseChars, ' ', 0x1E},
      {kPaintBackground, 0, 0x4E},
      {kCoverArea, 'a', 0x1E},  // the starting cell, not the far corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.code));
    designer.undo.present = false;
    design::Write(10, 5, "abcd", 0x1E);
    design::Write(10, 6, "efgh", 0x1E);
    design::PutAttr(12, 6, 0x2A);
    designer.screen.attr = 0x4F;
    Marked(c.code);
    for (int row = 5; row <= 6; ++row)
      for (int col = 10; col <= 12; ++col) {
        const uint8_t keep = static_cast<uint8_t>("abcdefgh"[(row - 5) * 4 + (col - 10)]);
        EXPECT_EQ(Ch(col, row), c.ch ? c.ch : keep) << col << "," << row;
        if (col != 12 || row != 6) {
          EXPECT_EQ(At8(col, row), c.attr) << col << "," << row;
        }
      }
    // The far corner has a colour of its own (2Ah).
    const uint8_t corner = c.code == kEraseChars ? 0x2A : c.code == kPaintBackground ? 0x4A : c.attr;
    EXPECT_EQ(At8(12, 6), corner);
    EXPECT_EQ(Ch(13, 5), 'd');  // outside stays
    EXPECT_EQ(At8(13, 5), 0x1E);
    EXPECT_TRUE(HasSnapshot(designer));
    EXPECT_EQ(Cursor(), (Point{10, 5}));
  }
}

TEST_F(PaintTest, FillCommandsUseTheEnclosedArea) {
  Frame(10, 5, 20, 9, 2);
  design::Write(12, 7, "xy", 0x07);
  designer.screen.attr = 0x3F;
  At(15, 8);  // on a space: the fill erases the characters
  ASSERT_TRUE(Run(kFillChar));
  EXPECT_EQ(Text(11, 7, 9), "         ");
  design::Put(20, 7, ' ', 0x07);  // a gap in the right side: the area reaches the screen edge on that row
  design::Put(12, 7, 'x', 0x07);
  At(12, 7);  // on a character: the rectangle of the cursor's row and column extents takes it
  ASSERT_TRUE(Run(kFillChar));
  for (int row = 5; row <= 9; ++row)
    EXPECT_EQ(Row(row).substr(9, 71), row == 5 || row == 9 ? Row(row).substr(9, 71)
                                                           : "\263" + std::string(70, 'x'));
  ASSERT_TRUE(Run(kFillColor));
  EXPECT_EQ(At8(11, 8), 0x3F);
  EXPECT_EQ(At8(15, 6), 0x3F);
  EXPECT_EQ(At8(10, 8), 0x07);  // the box stays
  designer.undo.present = false;
  At(10, 7);  // on the box line: nothing at all
  ASSERT_TRUE(Run(kFillColor));
  EXPECT_FALSE(HasSnapshot(designer));
}

TEST_F(PaintTest, FieldSymbolsAndPaintDataFields) {
  Field(11, 5, 14, 1);
  Field(40, 20, 14, 1);
  designer.screen.attr = 0x4F;
  Marked(kEraseArea);
  EXPECT_EQ(Ch(11, 5), kFieldSymbol);
  EXPECT_EQ(At8(11, 5), 0x1E);
  ASSERT_EQ(designer.screen.fields.size(), 2u);
  designer.screen.attr = 0x2F;
  Marked(kPaintFields);
  EXPECT_EQ(At8(11, 5), 0x2F);
  EXPECT_EQ(Ch(10, 5), ' ');
  EXPECT_EQ(At8(10, 5), 0x4F);  // no cell but the symbol changes
  const zynex::FieldRecord moved = designer.screen.fields[0];
  EXPECT_EQ(moved.fg, 15);
  EXPECT_EQ(moved.bg, 2);
  EXPECT_EQ(designer.screen.fields[1].fg, 14);  // outside the rectangle
}

TEST_F(PaintTest, PendingTextAndEscape) {
  design::Write(10, 5, "abc", 0x1E);
  const std::string before = Design();
  At(10, 5);
  Keys({"right", "down"});
  EXPECT_FALSE(Run(kEraseArea));  // the script ends while the area is marked
  EXPECT_EQ(Text(10, 1, 36), "ERASE AREA PENDING..................");
  EXPECT_EQ(designer.pending.name, "ERASE AREA PENDING..................");
  SetDesign(before);
  At(10, 5);
  Keys({"right", "down", "esc"});
  ASSERT_TRUE(Run(kEraseArea));
  EXPECT_TRUE(Design() == before);
  EXPECT_FALSE(HasSnapshot(designer));
  EXPECT_EQ(designer.pending.name, "");
  EXPECT_EQ(Text(1, 1, 7), "F1=Help");
  EXPECT_EQ(Text(10, 1, 5), "File=");
}

}  // namespace
}  // namespace tessora
