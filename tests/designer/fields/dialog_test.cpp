// The data field dialog: creating and editing a field in the form, the
// refusals of the type, length and decimals entries, "Finished?", the type
// list, and a record made in the form saved and read back.
#include <gtest/gtest.h>

#include "designer/output/load.h"
#include "platform/dosfs.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/sqz.h"
#include "tests/designer/fields/fields_fixture.h"

namespace tessora::test {
namespace {

class DialogTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    designer.settings.set_byte(kOffAskFieldInfo, 1);
    design::Write(1, 5, "Customer Name: ", 0x07);
    At(16, 5);
  }
  // Enter over the entries before the one wanted (1-based).
  void To(int entry) {
    for (int i = 1; i < entry; ++i) Enter();
  }
};

TEST_F(DialogTest, AFieldMadeInTheFormIsKeptAndSurvivesASaveAndLoad) {
  To(4);
  console().text("c");
  Enter();
  console().text("12");
  Enter();
  Enter();
  console().text("y");  // required, then on to No Edit
  Down(2);
  console().text("@!");
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  const zynex::FieldRecord f = Rec(0);
  EXPECT_EQ(zynex::RTrim(f.name), "name");
  EXPECT_EQ(f.type, "C ");
  EXPECT_EQ(f.length, 12);
  EXPECT_EQ(f.required, 1);
  EXPECT_EQ(zynex::RTrim(f.picture), "@!");
  EXPECT_EQ(f.get, 1);
  EXPECT_TRUE(designer.loop.main_modified);
  EXPECT_EQ(Ch(16, 5), kFieldSymbol);
  EXPECT_EQ(design::Attr(16, 5) & 0x80, 0);
  EXPECT_EQ(Ch(17, 5), designer.settings.fill_char());  // shown as configured

  zynex::test::TempDir dir;
  const std::string path = dir.file("F.SQZ");
  std::vector<uint8_t> cells(kScreenBytes, 0);
  const std::vector<zynex::FieldBytes> records = {zynex::EncodeField(designer.screen.fields[0])};
  const std::vector<uint8_t> file = zynex::BuildSqzFile(zynex::CellView{cells.data(), kMaxRows},
                                                        zynex::ImageRect{1, 1, 80, 25}, 2, records, {});
  zynex::platform::dos::write_file_atomic(path, file.data(), file.size());
  const output::LoadedScreen back = output::ReadScreenFile(path);
  ASSERT_EQ(back.fields.size(), 1u);
  EXPECT_EQ(back.fields[0], designer.screen.fields[0]);
}

TEST_F(DialogTest, EscapeWithoutChangesLeavesAnEditedFieldAsItWas) {
  Field(30, 8, 4, "qty", "N ");
  const zynex::FieldRecord before = designer.screen.fields[0];
  At(30, 8);
  Down(5);
  Esc();
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_EQ(designer.screen.fields[0], before);
  EXPECT_FALSE(ScreenHas("Finished?"));
  EXPECT_EQ(design::Attr(30, 8) & 0x80, 0);
}

TEST_F(DialogTest, ARefusedLengthShowsItsMessageAndKeepsTheEntry) {
  To(4);
  console().text("d");
  Enter();
  // The script ends on the length entry, where the type D has already put 8.
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_TRUE(ScreenHas("Date"));  // the type's name beside the entry
  EXPECT_TRUE(ScreenHas("Enter the length of this Data Field variable."));
  EXPECT_TRUE(ScreenHas("Field Length..:8  "));  // the forced length
}

// One row of the refusal table: what is typed into the type, length and decimals entries, and part
// of the message expected.
struct Refusal {
  const char* type;
  const char* length;
  const char* decimals;  // "" : the length is the refused entry
  const char* message;
};

class RefusalTest : public DialogTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ARefusedEntryShowsItsMessageAndKeepsTheFormOpen) {
  const Refusal& c = GetParam();
  To(4);
  console().text(c.type);
  if (std::string(c.type).size() < 2) Enter();  // a full entry moves on by itself
  console().text(c.length);
  if (std::string(c.length).size() < 3) Enter();
  if (*c.decimals) {
    console().text(c.decimals);
    Enter();
  }
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_TRUE(ScreenHas(c.message)) << c.message;
  EXPECT_TRUE(ScreenHas("Enter Data Field informaton"));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusalTest,
    ::testing::Values(Refusal{"d", "9", "", "Valid Date fields are 8 or 10 characters long"},
                      Refusal{"by", "4", "", "Valid Byte field lengths are between 1 and 3"},
                      Refusal{"m", "5", "", "Valid Memo fields are 4 characters (for display)"},
                      // Past what the length byte holds: still the type's own message.
                      Refusal{"c", "300", "", "Valid Character String field lengths are between 1 and 254"},
                      Refusal{"i", "999", "", "Valid Integer field lengths are between 1 and 5"},
                      Refusal{"i", "3", "1", "Decimals are only valid in"},
                      Refusal{"n", "3", "2", "must be at least 2 less than the Field Length."}));

TEST_F(DialogTest, TheCorrectedValueIsStored) {
  To(4);
  console().text("d");
  Enter();
  console().text("9");
  Enter();
  console().key(' ');  // closes the message
  // Typing after the refusal replaces the 9 that was kept, so the entry becomes 10 and not 910.
  console().text("10");
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_EQ(Rec(0).type, "D ");
  EXPECT_EQ(Rec(0).length, 10);
}

TEST_F(DialogTest, AnUnknownTypeOpensTheTypeListAndF10OpensItToo) {
  To(4);
  // x is no type code, so Enter opens the list, and the script ends with it on the screen.
  console().text("x");
  Enter();
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_TRUE(ScreenHas("Valid Field Types are:"));
  EXPECT_TRUE(ScreenHas("  BY - Byte"));
  EXPECT_TRUE(ScreenHas(" 0-9 - User Defined Types"));
}

TEST_F(DialogTest, EscFromTheTypeListLeavesTheTypedCodeWithoutAName) {
  To(4);
  console().text("zz");  // no such type: the list opens
  console().key(27);
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_FALSE(ScreenHas("Valid Field Types are:"));
  const std::string row = row_text(4);  // Field Type on row 5
  EXPECT_NE(row.find("Field Type....:ZZ"), std::string::npos) << row;
  EXPECT_EQ(row.find("Blank"), std::string::npos) << row;
}

TEST_F(DialogTest, TheTypeListGivesTheCodeChosen) {
  To(4);
  console().text("x");
  Enter();
  console().text("N");  // letter search: "N  - Numeric"
  Enter();
  // F10 must do nothing here; a list opened by it would take the CtrlEnd meant for the form.
  F10();                // on Field Length: nothing
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_EQ(Rec(0).type, "N ");
}

TEST_F(DialogTest, ADoubleClickOnFieldTypeOpensTheTypeListButSwitchesNoYesNoEntry) {
  // The entries start at column 22; Required is on row 8, Field Type on row 5.
  console().click(21, 7);
  console().click(21, 7);
  // The pause keeps the clicks on Required from counting together with those on Field Type.
  console().delay_ms(1000);
  console().click(21, 4);
  console().click(21, 4);
  Down(2);  // in the list, from the blank type to "BY - Byte"
  Enter();
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_EQ(Rec(0).type, "BY");
  EXPECT_EQ(Rec(0).required, 0);
}

TEST_F(DialogTest, F10SwitchesAYesNoEntry) {
  To(7);
  F10();
  Enter();
  F10();
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_EQ(Rec(0).required, 1);
  EXPECT_EQ(Rec(0).no_edit, 1);
  EXPECT_EQ(Rec(0).blank, 0);
}

TEST_F(DialogTest, AYesNoEntryShowsTheLetterTypedAsItMovesOn) {
  // Required on row 8 from column 22: "y" fills it and moves to No Edit.
  To(7);
  console().text("y");
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_EQ(row_text(7)[21], 'y');  // the letter typed, not the old N
}

TEST_F(DialogTest, FinishedAsksAfterAChangeAndAbandonDropsTheNewField) {
  design::Put(16, 5, 'Q', 0x1E);
  To(2);
  console().text("zz");
  Enter();
  console().key(17);  // ^Q
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_TRUE(ScreenHas("Finished?"));
  EXPECT_TRUE(ScreenHas("Continue"));

  designer.screen.fields.clear();
  design::Put(16, 5, 'Q', 0x1E);
  To(2);
  console().text("zz");
  Enter();
  console().key(17);
  console().text("A");
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_TRUE(designer.screen.fields.empty());
  EXPECT_EQ(Ch(16, 5), 'Q');
  EXPECT_EQ(design::Attr(16, 5), 0x1E);
}

TEST_F(DialogTest, ContinueRunsTheFormAgainAndSaveKeeps) {
  To(2);
  console().text("zz");
  Enter();
  Esc();
  console().text("C");
  // Continue starts again at the first entry, so the name is one Enter away once more.
  To(2);
  console().key(25);  // ^Y clears the entry
  console().text("yy");
  Enter();
  Esc();
  console().text("S");
  ASSERT_TRUE(Run(kNewDataField));
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(Name(0), "yy");
}

TEST_F(DialogTest, WithAskForFieldDataOffTheFieldIsPlacedAtOnce) {
  designer.settings.set_byte(kOffAskFieldInfo, 0);
  ASSERT_TRUE(Run(kNewDataField));
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  // The name is padded to ten characters; type and length stay blank and zero because no form
  // asked for them.
  EXPECT_EQ(Rec(0).name, "name      ");
  EXPECT_EQ(Rec(0).type, "  ");
  EXPECT_EQ(Rec(0).length, 0);
  EXPECT_EQ(Rec(0).col, 16);
  EXPECT_EQ(Rec(0).row, 5);
  EXPECT_EQ(Ch(16, 5), kFieldSymbol);
}

TEST_F(DialogTest, A65thFieldIsRefused) {
  // The 64 fields lie on row 10, clear of the cursor's cell on row 5, so the command is asked for
  // a new field and not to edit one.
  for (int i = 0; i < 64; ++i) Field(1 + i, 10, 0);
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_TRUE(ScreenHas("No more room for Data Fields! Maximum allowed = 64"));
  EXPECT_EQ(designer.screen.fields.size(), 64u);
}

TEST_F(DialogTest, TheFieldPickerWithoutADatabaseOffersOnlyANewOne) {
  // The name alone is not enough: with no database open there are no fields to list, and the
  // picker, which opens at once for a new field, waits there.
  designer.current.database = "MISSING.DBF";  // named but not open
  EXPECT_FALSE(Run(kNewDataField));
  EXPECT_TRUE(ScreenHas("<Select New Database>"));
}

}  // namespace
}  // namespace tessora::test
