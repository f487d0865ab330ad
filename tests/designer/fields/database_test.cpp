// Data fields over a real database: Show Field Data with the current
// record's values and the form's field picker.
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

#include "designer/database/register.h"
#include "platform/dosfs.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"
#include "tests/designer/fields/fields_fixture.h"

namespace tessora::test {
namespace {

namespace db = zynex::db;

class FieldsDatabaseTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    db::InitDbfEngine();
    zynex::HaltOff quiet;
    const std::string name = dir_.file("PEOPLE.DBF");
    db::CreateDbf(name, {{"NAME", 'C', 10, 0}, {"BORN", 'D', 8, 0}, {"PAY", 'N', 8, 2}});
    db::Select(1);
    db::USE(name);
    db::ClearRecord();
    db::PutFieldStr(1, "Ann");
    db::PutFieldStr(2, "03/04/71");
    db::PutFieldReal(3, 12.5);
    db::Append();
    db::GoTop();
    ASSERT_EQ(zynex::ErrorNumber(), 0);
    designer.current.database = db::DbfName();
  }
  void TearDown() override {
    db::CloseDatabases();
    FieldsTest::TearDown();
  }
  void Set(size_t i, const std::function<void(zynex::FieldRecord&)>& change) {
    zynex::FieldRecord f = Rec(i);
    change(f);
    designer.screen.fields[i] = f;
  }
  zynex::test::TempDir dir_;
};

TEST_F(FieldsDatabaseTest, ShowFieldDataUsesTheCurrentRecord) {
  designer.settings.set_byte(kOffRealData, 1);
  Field(10, 6, 10, "name", "C ");
  Field(10, 7, 10, "born", "D ");
  Field(10, 8, 8, "pay", "N ");
  Field(10, 9, 4, "nosuch", "C ");
  Set(3, [](zynex::FieldRecord& f) { f.alias = "OTHER"; });
  EXPECT_FALSE(Run(kShowFieldData));
  EXPECT_EQ(Row(6).substr(9, 10), "Ann       ");
  EXPECT_EQ(Row(7).substr(9, 10), "03/04/2071");  // stored with the current century
  EXPECT_EQ(Row(8).substr(9, 8), "   12.50");
  EXPECT_EQ(Row(9).substr(9, 4), "xxxx");  // no such alias: the sample
}

TEST_F(FieldsDatabaseTest, TheFieldPickerFillsTheRecordFromTheDbfField) {
  designer.settings.set_byte(kOffAskFieldInfo, 1);
  At(30, 10);
  Down(3);  // the picker opens at once for a new field: line 4 is PAY
  Enter();
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  const zynex::FieldRecord f = Rec(0);
  EXPECT_EQ(zynex::RTrim(f.name), "PAY");
  EXPECT_EQ(zynex::RTrim(f.alias), "PEOPLE");
  EXPECT_EQ(f.type, "N ");
  EXPECT_EQ(f.length, 8);
  EXPECT_EQ(f.decimals, 2);
}

TEST_F(FieldsDatabaseTest, F10OrADoubleClickOnTheNameEntryPicksAField) {
  designer.settings.set_byte(kOffAskFieldInfo, 1);
  Field(30, 10, 0, "old");
  const std::function<void()> ways[] = {
      [&] {
        Enter();  // to Variable Name
        F10();
      },
      [&] {
        console().delay_ms(1000);
        console().click(21, 2);  // Variable Name (column 22, row 3), double clicked
        console().click(21, 2);
      },
  };
  for (const auto& open_picker : ways) {
    Set(0, [](zynex::FieldRecord& f) {
      f.name = "old";
      f.type = "  ";
      f.length = 0;
    });
    At(30, 10);
    open_picker();
    console().ext(80);  // NAME
    Enter();
    CtrlEnd();
    ASSERT_TRUE(Run(kNewDataField));
    EXPECT_EQ(zynex::RTrim(Rec(0).name), "NAME");
    EXPECT_EQ(Rec(0).type, "C ");
    EXPECT_EQ(Rec(0).length, 10);
  }
}

// A database the engine refuses (its header cut short), chosen through the
// field picker's "<Select New Database>" line of the form; a library halt
// would end these tests with an exception.
class DamagedDatabaseTest : public FieldsDatabaseTest {
 protected:
  void SetUp() override {
    FieldsDatabaseTest::SetUp();
    std::string people = zynex::test::ReadText(dir_.file("PEOPLE.DBF"));
    ASSERT_GT(people.size(), 40u);
    zynex::platform::dos::write_file_atomic(broken_, people.data(), 40);
    RegisterDatabaseCommands(designer);
    saved_cwd_ = zynex::platform::dos::getcwd();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    designer.settings.set_byte(kOffAskFieldInfo, 1);
    Field(30, 10, 0, "old");
    At(30, 10);
    Enter();  // to Variable Name
    F10();
    Enter();              // <Select New Database>
    console().ext(0x47);  // Home: BROKEN.DBF, the first file
    Enter();
  }
  void TearDown() override {
    if (chdir(saved_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << saved_cwd_;
    FieldsDatabaseTest::TearDown();
  }
  const std::string broken_ = dir_.file("BROKEN.DBF");
  std::string saved_cwd_;
};

TEST_F(DamagedDatabaseTest, TheRefusalIsToldInAMessageBox) {
  // The engine's own error for the file (a halt would end the test).
  {
    zynex::HaltOff quiet;
    db::Select(2);
    db::USE(broken_);
    EXPECT_EQ(zynex::ErrorNumber(), 210);
    EXPECT_NE(zynex::Errors().context.find("is not a dBASE database."), std::string::npos);
    zynex::ClearError();
    db::Select(1);
  }
  EXPECT_FALSE(Run(kNewDataField));  // waits on the message
  EXPECT_TRUE(ScreenHas("Could not open the database named: "));
  EXPECT_TRUE(ScreenHas("BROKEN.DBF"));
}

TEST_F(DamagedDatabaseTest, TheFormGoesOnAfterTheRefusal) {
  console().key(' ');  // the message
  Esc();               // the picker again, now with nothing to pick from
  console().key(25);   // ^Y clears the entry: the form is back
  console().text("kept");
  CtrlEnd();
  ASSERT_TRUE(Run(kNewDataField));
  EXPECT_EQ(Name(0), "kept");
  EXPECT_EQ(Rec(0).type, "  ");
  EXPECT_EQ(zynex::ErrorNumber(), 0);
  EXPECT_TRUE(designer.current.database.empty());
}

}  // namespace
}  // namespace tessora::test
