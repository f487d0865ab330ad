// The Data menu commands on the designer: the current database in work
// area 1, its field list, the read-only browse and the structure editor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "designer/core/commands.h"
#include "platform/dosfs.h"
#include "designer/database/register.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "tests/designer/designer_fixture.h"

namespace tessora::test {
namespace {

namespace db = zynex::db;

class DatabaseCommandsTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    db::InitDbfEngine();
    db::InitMemo();
    zynex::SetHaltOff();
    RegisterDatabaseCommands(designer);
    saved_ = zynex::platform::dos::getcwd();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    db::CreateDbf("PEOPLE.DBF", {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 8, 2}});
    db::USE("PEOPLE.DBF");
    for (const char* n : {"Ann", "Bob"}) {
      db::ClearRecord();
      db::PutFieldStr(1, n);
      db::Append();
    }
    db::CloseDatabases();
    zynex::SetHaltOn();
  }
  void TearDown() override {
    db::CloseDatabases();
    if (chdir(saved_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << saved_;
    DesignerTest::TearDown();
  }
  void Run(int code) {
    try {
      designer.commands.Run(designer, code);
    } catch (const zynex::platform::ScriptExhausted&) {
    }
  }
  zynex::test::TempDir dir_;
  std::string saved_;
};

TEST_F(DatabaseCommandsTest, PickListAndBrowseTheCurrentDatabase) {
  console().key(13, 0x1C);  // the only file in the picker
  Run(kPickDatabase);
  EXPECT_EQ(designer.current.database, dir_.file("PEOPLE.DBF"));
  db::Select(1);
  EXPECT_EQ(db::RecCount(), 2);

  Run(kListDbfFields);  // waits in the pick list
  EXPECT_TRUE(ScreenHas("#  Name       Type      Len  Dec"));
  EXPECT_TRUE(ScreenHas("1  NAME       Character  10    0"));
  EXPECT_TRUE(ScreenHas("3  PAY        Numeric     8    2"));
  zynex::ResetWindowState();

  Run(kBrowseDbf);  // PLAIN: no key line, the names on the first row
  EXPECT_EQ(Row(1).substr(0, 4), "NAME");
  EXPECT_EQ(Row(2).substr(0, 3), "Ann");
  EXPECT_FALSE(ScreenHas("BROWSE "));
  zynex::ResetWindowState();
  console().key(27, 1);
  Run(kBrowseDbf);
  EXPECT_EQ(designer.current.database, dir_.file("PEOPLE.DBF"));
  EXPECT_EQ(zynex::ErrorNumber(), 0);
}

TEST_F(DatabaseCommandsTest, CreateModifyRunsTheEditorAndOpensTheResult) {
  console().text("NEW\r");         // the name entry
  console().text("CODE\r\r4\r");   // one field C4
  console().key(13, 0x1C);         // an empty name ends the editing
  console().key(13, 0x1C);         // confirmed
  Run(kCreateDbf);
  EXPECT_EQ(designer.current.database, dir_.file("NEW.DBF"));
  db::Select(1);
  EXPECT_EQ(db::FieldCount(), 1);
  EXPECT_EQ(db::Field(1), "CODE");
  // Esc at the name entry leaves everything as it was.
  console().key(27, 1);
  Run(kCreateDbf);
  EXPECT_EQ(designer.current.database, dir_.file("NEW.DBF"));
}

TEST_F(DatabaseCommandsTest, AFileThatWillNotOpenIsToldAndForgotten) {
  {
    FILE* f = std::fopen("BROKEN.DBF", "wb");
    std::fputs("not a database", f);
    std::fclose(f);
  }
  designer.current.database = dir_.file("BROKEN.DBF");
  Run(kBrowseDbf);  // the picker opens, since nothing is open in area 1
  EXPECT_TRUE(ScreenHas("Select Database:"));
}

}  // namespace
}  // namespace tessora::test
