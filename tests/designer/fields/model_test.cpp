// The field model: type, length and decimals rules, the data-area fill over
// the view, the derived variable name, the samples of Show Field Data.
#include <gtest/gtest.h>

#include "designer/core/compose.h"
#include "designer/core/working.h"
#include "tests/designer/fields/fields_fixture.h"

namespace tessora::test {
namespace {

using fields::DecimalsMessage;
using fields::ForcedLength;
using fields::LengthMessage;
using fields::ValidateTypeCode;

// ValidateTypeCode rewrites its argument in place, so both the result and the string left behind
// are checked. An accepted code comes back trimmed, in capitals and padded to two characters (" n
// " gives "N "), and an empty one is accepted as two blanks. A refused code comes back without
// padding, as "X" does.
TEST(FieldTypes, TypeCodesAreNormalisedAndChecked) {
  struct Case { const char* in; bool ok; const char* out; };
  const Case cases[] = {
      {"s", true, "S "}, {" n ", true, "N "}, {"", true, "  "}, {"by", true, "BY"}, {"fd", true, "FD"},
      {"7", true, "7 "}, {"X", false, "X"}, {"BX", false, "BX"}, {"NN", false, "NN"}, {"ABC", false, "ABC"},
  };
  for (const Case& c : cases) {
    std::string t = c.in;
    EXPECT_EQ(ValidateTypeCode(t), c.ok) << c.in;
    EXPECT_EQ(t, c.out) << c.in;
  }
}

TEST(FieldTypes, LengthsDecimalsAndForcedLengthsFollowTheTable) {
  struct Case { const char* type; int length; bool ok; };
  const Case lengths[] = {
      {"D ", 9, false}, {"D ", 10, true}, {"D ", 8, true}, {"D ", 0, true}, {"FD", 7, false},
      {"B ", 2, false}, {"L ", 1, true}, {"BY", 4, false}, {"C ", 254, true}, {"C ", 255, false},
      {"I ", 6, false}, {"LI", 10, true}, {"M ", 5, false}, {"N ", 20, true}, {"R ", 21, false},
      {"SI", 3, true}, {"T ", 6, false}, {"T ", 8, true}, {"W ", 5, true}, {"  ", 200, true}, {"3 ", 1, true},
  };
  // An empty message means the length is accepted. Zero passes even for a date, and the blank type
  // takes 200.
  for (const Case& c : lengths) EXPECT_EQ(LengthMessage(c.length, c.type).empty(), c.ok) << c.type << c.length;
  EXPECT_EQ(LengthMessage(9, "D "), "Valid Date fields are 8 or 10 characters long");
  EXPECT_EQ(LengthMessage(6, "T "), "Valid Time field lengths are either 5 or 8 characters");

  // The length has to exceed the decimals by at least 2: two decimals fit in length 4, but in
  // length 3 they leave only 1.
  EXPECT_EQ(DecimalsMessage(2, "N ", 4), "");
  EXPECT_EQ(DecimalsMessage(2, "N ", 3),
            "Valid Numeric field decimals are between 1 and 18,;and must be at least 2 less than the Field Length. "
            "CENTERTEXT");
  EXPECT_EQ(DecimalsMessage(1, "I ", 5), "Decimals are only valid in;Float, Real and Numeric data fields. CENTERTEXT");
  EXPECT_NE(DecimalsMessage(1, "FD", 10), "");
  // Zero decimals pass for a type that takes none; one decimal on "I " or "FD" is refused.
  EXPECT_EQ(DecimalsMessage(0, "C ", 3), "");

  // ForcedLength gives the length to put in place of the one passed, or -1 to let it stand. A date
  // of length 0 becomes 8 while 10 is kept, and a memo becomes 4 even from 20.
  EXPECT_EQ(ForcedLength("D ", 0), 8);
  EXPECT_EQ(ForcedLength("D ", 10), -1);
  EXPECT_EQ(ForcedLength("M ", 20), 4);
  EXPECT_EQ(ForcedLength("CH", 9), 1);
  EXPECT_EQ(ForcedLength("C ", 0), -1);
}

// The length counts the decimal point: 7 with 2 decimals gives four nines, the point and two
// nines. A picture takes precedence over the type's own sample, a character field of length 0
// shows "?", and some types have no sample at all.
TEST(FieldTypes, SamplesByType) {
  struct Case { const char* type; int length; int decimals; const char* picture; const char* sample; };
  const Case cases[] = {
      {"N ", 7, 2, "", "9999.99"}, {"N ", 3, 0, "", "999"}, {"C ", 4, 0, "", "xxxx"}, {"D ", 8, 0, "", "01/01/80"},
      {"D ", 10, 0, "", "01/01/1980"}, {"L ", 1, 0, "", "Y"}, {"M ", 4, 0, "", "MEMO"}, {"T ", 5, 0, "", ""},
      {"C ", 0, 0, "", "?"}, {"C ", 5, 0, "@!", "@!"}, {"LI", 2, 0, "", "99"}, {"5 ", 3, 0, "", ""},
  };
  for (const Case& c : cases) {
    zynex::FieldRecord f;
    f.type = c.type;
    f.length = static_cast<uint8_t>(c.length);
    f.decimals = static_cast<uint8_t>(c.decimals);
    f.picture = c.picture;
    EXPECT_EQ(fields::SampleText(f), c.sample) << c.type << c.length;
  }
}

using ModelTest = FieldsTest;

// Only cells left of the field's column count, so "x" with the field in column 1 yields no name.
// The last word is taken without its trailing punctuation, put in lower case, and cut or padded to
// ten characters. The fallback "variable" comes back unpadded.
TEST_F(ModelTest, DerivedNamesComeFromTheLabelLeftOfTheField) {
  struct Case { const char* row_text; int col; const char* name; };
  const Case cases[] = {
      {"Customer Name: ", 16, "name      "},
      {"Qty?", 5, "qty       "},
      {"  Total.....", 13, "total     "},
      {"   ,,  ", 8, "variable"},
      {"x", 1, "variable"},
      {"~~~ ", 5, "variable"},
      {"ABCDEFGHIJKLMN", 15, "abcdefghij"},
  };
  for (const Case& c : cases) {
    design::Fill(1, 5, 80, 5, ' ', 0x07);
    design::Write(1, 5, c.row_text, 0x07);
    EXPECT_EQ(fields::DerivedName(c.col, 5), c.name) << c.row_text;
  }
}

TEST_F(ModelTest, TheFillCoversTheViewAndLeavesTheDesign) {
  const uint8_t fill = designer.settings.fill_char();
  // The letters take columns 76 to 80. The field symbol then replaces C and the fill character D,
  // which leaves E in column 80 as the design cell to look for under the fill.
  design::Write(76, 5, "ABCDE", 0x1E);
  design::Write(1, 6, "xyz", 0x2F);
  design::Put(79, 5, fill, 0x07);  // already the fill character: shown as it is
  Field(78, 5, 5);
  designer.screen.data_areas_visible = true;
  Compose(designer);
  EXPECT_EQ(Ch(78, 5), kFieldSymbol);
  // Length 5 includes the symbol in column 78, so four cells are filled: 79 and 80, then columns 1
  // and 2 of the next row.
  for (const auto& [c, r] : {std::pair{79, 5}, {80, 5}, {1, 6}, {2, 6}}) EXPECT_EQ(Ch(c, r), fill) << c << "," << r;
  EXPECT_EQ(video::Attr(79, 5), 0x07);
  EXPECT_EQ(Ch(3, 6), 'z');
  EXPECT_EQ(Ch(77, 5), 'B');
  // The design under the fill is untouched.
  EXPECT_EQ(design::Char(80, 5), 'E');
  EXPECT_EQ(design::Attr(80, 5), 0x1E);
  EXPECT_EQ(design::Char(1, 6), 'x');
  designer.screen.data_areas_visible = false;
  Compose(designer);
  EXPECT_EQ(Ch(80, 5), 'E');
  EXPECT_EQ(video::Attr(2, 6), 0x2F);
}

TEST_F(ModelTest, ADataAreaStopsAtTheScreensLastCell) {
  Field(79, 25, 10);
  designer.screen.data_areas_visible = true;
  Compose(designer);
  EXPECT_EQ(Ch(80, 25), designer.settings.fill_char());
  // Nine cells would follow the symbol, but only column 80 is left on the last row. DataAreaCells
  // does not count the symbol's own cell.
  EXPECT_EQ(fields::DataAreaCells(designer, Rec(0)).size(), 1u);
}

TEST_F(ModelTest, UndoBringsBackTheCellsUnderDataAreas) {
  design::Write(11, 8, "keep", 0x07);
  Field(10, 8, 5);
  designer.screen.data_areas_visible = true;
  // Taken while the fill is showing, the snapshot must still hold the design's letters and not the
  // fill characters.
  TakeSnapshot(designer);
  designer.screen.fields.clear();
  design::Fill(1, 8, 80, 8, ' ', 0x07);
  Undo(designer);
  Compose(designer);
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(Ch(11, 8), designer.settings.fill_char());
  designer.screen.data_areas_visible = false;
  Compose(designer);
  EXPECT_EQ(Row(8).substr(9, 5), "\x15keep");
}

TEST_F(ModelTest, TheDesignCopiedOutHoldsTheCellsUnderTheDataAreas) {
  design::Write(11, 8, "ab", 0x1E);
  Field(10, 8, 4);
  designer.screen.data_areas_visible = true;
  Compose(designer);
  std::vector<uint8_t> cells(kScreenBytes);
  CopyDesignOut(designer, cells.data());
  // Each cell is two bytes, character then attribute, in rows of 80. Column 11 of row 8 is
  // therefore at (7 * 80 + 10) * 2 = 1140, and at + 4 is column 13, the last cell the area covers.
  const size_t at = (7 * 80 + 10) * 2;
  EXPECT_EQ(cells[at], 'a');
  EXPECT_EQ(cells[at + 1], 0x1E);
  EXPECT_EQ(cells[at + 4], ' ');
  EXPECT_EQ(Ch(11, 8), designer.settings.fill_char());
}

TEST_F(ModelTest, DataAreasAreOffWhileAnAreaIsMarked) {
  design::Write(11, 8, "ab", 0x07);
  Field(10, 8, 3);
  designer.screen.data_areas_visible = true;
  Compose(designer);
  {
    // The areas stay off for as long as this object lives; leaving the block brings them back
    // without the test setting the flag again.
    DataAreasOff off(designer);
    Compose(designer);
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the \x15 escape.
    EXPECT_EQ(Row(8).substr(9, 3), "\x15" "ab");
  }
  Compose(designer);
  EXPECT_EQ(Ch(11, 8), designer.settings.fill_char());
}

TEST_F(ModelTest, ToggleDataAreasShowsAndHides) {
  design::Write(11, 8, "ab", 0x07);
  Field(10, 8, 3);
  designer.screen.data_areas_visible = false;
  ASSERT_TRUE(Run(kToggleDataAreas));
  EXPECT_TRUE(designer.screen.data_areas_visible);
  EXPECT_EQ(Ch(12, 8), designer.settings.fill_char());
  ASSERT_TRUE(Run(kToggleDataAreas));
  EXPECT_EQ(Row(8).substr(9, 3), "\x15" "ab");
}

TEST_F(ModelTest, ShowFieldDataFillsTheFieldsUntilAKey) {
  Field(10, 8, 7, "price", "N ");
  // The Field helper has no parameter for decimals, so the record is copied, completed and stored
  // back.
  designer.screen.fields[0] = [&] {
    zynex::FieldRecord f = Rec(0);
    f.decimals = 2;
    return f;
  }();
  // No key is queued, so the command is still waiting when the run ends, and the sample can be
  // read from the view. It starts on the symbol's cell and takes all seven columns, 10 to 16.
  EXPECT_FALSE(Run(kShowFieldData));
  EXPECT_EQ(Row(8).substr(9, 7), "9999.99");
  zynex::PopWindow();  // the copy the interrupted run left
  console().key('x');
  ASSERT_TRUE(Run(kShowFieldData));
  EXPECT_EQ(Ch(10, 8), kFieldSymbol);
  EXPECT_EQ(design::Char(11, 8), ' ');  // the texts were only shown
}

}  // namespace
}  // namespace tessora::test
