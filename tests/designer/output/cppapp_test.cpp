// The program CPPAPP.TQT generates over the CUST test screen (fields of
// CUST.DBF of every kind, a SAY field, a program variable), compiled into
// this test by zynex_generate, driven through the headless console: the key
// contract, what reaches the database and what the form shows.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/database/browse/start.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/sayget.h"
#include "platform/dosfs.h"
#include "tests/designer/output/cppapp_fixture.h"
#include "tests/support/headless.h"

namespace zynex::test {
namespace {

namespace db = zynex::db;

const std::string kScreen = std::string(ZYNEX_SOURCE_DIR) + "/tests/designer/output/screens/CUST.SQZ";

// Key codes.
constexpr uint8_t kCtrlW = 0x17, kCtrlU = 0x15, kEsc = 27;
constexpr uint8_t kPgDn = 0x51, kPgUp = 0x49, kDown = 0x50, kF3 = 0x3D, kF4 = 0x3E, kCtrlHome = 0x77,
                  kCtrlEnd = 0x75;

struct Customer {
  std::string name, city, code;
};

class CppAppTest : public CppAppFixture {
 protected:
  std::string Dbf() const { return dir_.file("CUST.DBF"); }
  // CUST.DBF as the screen's fields make it, holding `records`.
  void Make(const std::vector<Customer>& records, std::vector<db::FieldSpec> fields = {}) {
    if (fields.empty()) {
      fields = {{"NAME", 'C', 20, 0},   {"CITY", 'C', 15, 0},   {"BALANCE", 'N', 10, 2}, {"SINCE", 'D', 8, 0},
                {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"CODE", 'C', 6, 0}};
    }
    db::CreateDbf(Dbf(), fields);
    db::Select(0);
    const int area = db::SelectedArea();
    db::USE(Dbf());
    for (const Customer& c : records) {
      db::ClearRecord();
      db::PutFieldStr(db::FieldNo("NAME"), c.name);
      db::PutFieldStr(db::FieldNo("CITY"), c.city);
      if (db::FieldNo("CODE") > 0) db::PutFieldStr(db::FieldNo("CODE"), c.code);
      db::Append();
    }
    db::Select(area);
    db::USE("");
  }
  // Runs the form over the scripted keys; returns its status.
  int Run() {
    error_.clear();
    return RunForm(kScreen, dir_.path(), error_, {});
  }
  // The field `name` of every record (with "*" before a deleted one).
  std::vector<std::string> Column(const std::string& name) { return ColumnOf(Dbf(), name); }
  // Raw bytes of field `field` of record `recno`, as the file holds them.
  std::string Raw(const std::string& field, int32_t recno) {
    db::Select(0);
    const int area = db::SelectedArea();
    db::USE(Dbf());
    const std::string raw = db::Peek(db::FieldNo(field), recno);
    db::Select(area);
    db::USE("");
    return raw;
  }
  void Enter() { console().key('\r', 0x1C); }
  void Key(uint8_t ch) { console().key(ch); }
  void Ext(uint8_t scan) { console().ext(scan); }
  bool Shows(const std::string& text) {
    for (int row = 0; row < 25; ++row)
      if (row_text(row).find(text) != std::string::npos) return true;
    return false;
  }
  std::string error_, other_;
};

TEST_F(CppAppTest, AMissingDatabaseIsMadeFromTheFieldsAndATypedRecordSaved) {
  console().text("Ada");
  Enter();
  console().text("Paris");
  Enter();
  console().text("12.5");
  Enter();
  console().text("010226");  // the date field is left when typed full
  Key(kCtrlW);               // saved, the form stays on the record
  Key(kEsc);                 // unchanged since the save: no question
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), std::vector<std::string>{"Ada"});
  EXPECT_EQ(Column("CITY"), std::vector<std::string>{"Paris"});
  // Numbers keep their decimals; the date is stored in the file's own form.
  EXPECT_EQ(Raw("BALANCE", 1), "     12.50");
  EXPECT_EQ(Raw("SINCE", 1), "20260102");
  EXPECT_TRUE(zynex::platform::dos::exists(dir_.file("CUST.DBT")));
  EXPECT_TRUE(Shows("Record 1/1"));
}

TEST_F(CppAppTest, TheHelpRowSaysWhenTheDatabaseWasMade) {
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_NE(row_text(24).find(" Made " + Dbf() + " from the screen's fields."), std::string::npos) << row_text(24);
  EXPECT_EQ(Column("NAME"), std::vector<std::string>{});
}

// A save writes the fields the user changed into the record as the file
// holds it then: what another copy of the program wrote meanwhile stays.
TEST_F(CppAppTest, ASaveKeepsWhatAnotherCopyWroteToOtherFields) {
  Make({{"Ada", "Paris", ""}});
  // Shift-F1: another program writes the city meanwhile.
  SetKeyProc(0x54, [this] {
    const std::string cmd = "'" + std::string(ZYNEX_BINARY_DIR) + "/tools/dbftool/dbftool' replace '" + Dbf() +
                            "' 1 CITY Rome >/dev/null 2>&1";
    other_ = std::system(cmd.c_str()) == 0 ? "" : "dbftool replace failed";
  });
  console().text("Amy");
  Ext(0x54);
  Key(kCtrlW);
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  SetKeyProc(0x54, {});
  EXPECT_EQ(other_, "");
  EXPECT_EQ(Column("NAME"), std::vector<std::string>{"Amy"});
  EXPECT_EQ(Column("CITY"), std::vector<std::string>{"Rome"});
  EXPECT_NE(row_text(5).find("Rome"), std::string::npos) << row_text(5);  // shown after the save
}

TEST_F(CppAppTest, StartsOnTheFirstRecordAndShowsItsFieldsAndSays) {
  Make({{"Ada", "Paris", "C-001"}, {"Bob", "Lyon", "C-002"}});
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_NE(row_text(3).find("Ada"), std::string::npos) << row_text(3);
  EXPECT_EQ(row_text(3).substr(59, 6), "C-001 ");  // the SAY field
  EXPECT_EQ(attr_at(59, 3), 14 + 16 * 1);         // in its colours
  EXPECT_NE(row_text(13).find("memo"), std::string::npos) << row_text(13);
  // No field symbol is left anywhere on the form.
  for (int row = 0; row < 25; ++row) EXPECT_EQ(row_text(row).find('\x15'), std::string::npos) << row;
  EXPECT_TRUE(Shows("Record 1/2"));
}

TEST_F(CppAppTest, PageKeysSaveAndMoveAndPastTheLastIsABlankNewRecord) {
  Make({{"Ada", "Paris", ""}, {"Bob", "Lyon", ""}});
  console().text("Amy");  // over "Ada" (the field is edited from its start)
  Ext(kPgDn);             // saved, on to Bob
  Ext(kPgDn);             // past the last: a blank form
  Ext(kPgDn);             // nothing typed: still no new record
  Ext(kPgUp);             // back to Bob
  console().text("Ben");
  Ext(kPgUp);             // Ben saved, on to Amy
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"Amy", "Ben"}));
  EXPECT_NE(row_text(3).find("Amy"), std::string::npos) << row_text(3);

  // Typing on the blank form past the last makes a new record.
  Ext(kPgDn);
  Ext(kPgDn);
  console().text("Cy");
  Ext(kCtrlEnd);
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"Amy", "Ben", "Cy"}));
}

TEST_F(CppAppTest, EscAsksSaveChangesOnlyWhenTheRecordChanged) {
  Make({{"Ada", "Paris", ""}});
  console().text("Zed");
  Key(kEsc);
  console().text("n");  // Save changes? No
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), std::vector<std::string>{"Ada"});

  console().text("Zed");
  Key(kEsc);
  console().text("y");  // Yes
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), std::vector<std::string>{"Zed"});

  // Cancel goes back to the form, which a second Esc and No then leave.
  console().text("Kim");
  Key(kEsc);
  Key(kEsc);  // the question's Esc: stay
  Key(kEsc);
  console().text("n");
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), std::vector<std::string>{"Zed"});
}

TEST_F(CppAppTest, CtrlUDeletesAndRecallsTheRecord) {
  Make({{"Ada", "Paris", ""}, {"Bob", "Lyon", ""}});
  Key(kCtrlU);
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"*Ada", "Bob"}));
  EXPECT_TRUE(Shows("Record 1/2 Deleted"));

  Key(kCtrlU);
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"Ada", "Bob"}));
}

TEST_F(CppAppTest, F3BrowsesAndEnterEditsThatRecordInTheForm) {
  Make({{"Ada", "Paris", ""}, {"Bob", "Lyon", ""}, {"Cy", "Rome", ""}});
  Ext(kF3);
  Ext(kDown);
  Ext(kDown);
  Enter();  // Cy
  console().text("Cyd");
  Key(kCtrlW);
  Ext(kF3);
  Ext(kDown);
  Key(kEsc);  // Esc leaves the browse where the form was
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_EQ(Column("NAME"), (std::vector<std::string>{"Ada", "Bob", "Cyd"}));
  EXPECT_TRUE(Shows("Record 3/3"));
}

TEST_F(CppAppTest, F4FindsTheNextRecordHoldingAText) {
  Make({{"Ada", "Paris", ""}, {"Bob", "Lyon", ""}, {"Cy", "Rome", ""}});
  Ext(kF4);
  console().text("rome");
  Enter();
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  EXPECT_TRUE(Shows("Record 3/3"));
  EXPECT_NE(row_text(3).find("Cy"), std::string::npos);
}

TEST_F(CppAppTest, AMemoFieldEditsItsTextInAWindow) {
  Make({{"Ada", "Paris", ""}});
  for (int i = 0; i < 5; ++i) Enter();  // to the memo field
  Ext(kCtrlHome);                       // its editor
  console().text("likes tea");
  Key(kCtrlW);  // keeps the text
  Key(kCtrlW);  // saves the record
  Key(kEsc);
  EXPECT_EQ(Run(), 0) << error_;
  db::Select(0);
  db::USE(Dbf());
  db::GO(1);
  EXPECT_EQ(db::ReadMemo(db::GetFieldLong(db::FieldNo("NOTES"))), std::vector<std::string>{"likes tea"});
  db::USE("");
}

// A database that lacks a field, or holds one with another type, is named
// before the form shows and the program ends with status 2.
TEST_F(CppAppTest, AFieldTheDatabaseLacksOrHoldsWithAnotherTypeIsNamed) {
  Make({}, {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"BALANCE", 'C', 10, 0}, {"SINCE", 'D', 8, 0},
            {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 6, 0}});
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(error_, Dbf() + ": the field BALANCE is C 10,0, the screen's field is N\n" + Dbf() +
                        " has no field NOTES\n");
  EXPECT_FALSE(Shows("Customers"));
}

}  // namespace
}  // namespace zynex::test
