// The program CPPAPP.TQT generates over the SAYS test screen, whose fields
// are all SAY fields: the form shows each record and takes the record keys
// one at a time.
#include <string>

#include "tests/designer/output/cppapp_fixture.h"

namespace zynex::test {
namespace {

namespace db = zynex::db;

class CppAppSaysTest : public CppAppFixture {};

TEST_F(CppAppSaysTest, ShowsEachRecordAndTakesTheRecordKeys) {
  const std::string dbf = dir_.file("CUST.DBF");
  db::CreateDbf(dbf, {{"NAME", 'C', 20, 0}, {"BALANCE", 'N', 10, 2}, {"ACTIVE", 'L', 1, 0}, {"NOTES", 'M', 10, 0}});
  db::Select(0);
  const int area = db::SelectedArea();
  db::USE(dbf);
  for (const char* name : {"Ada", "Bob"}) {
    db::ClearRecord();
    db::PutFieldStr(1, name);
    db::PutFieldReal(2, 7.5);
    db::Append();
  }
  db::Select(area);
  db::USE("");
  console().ext(0x51);  // PgDn: Bob
  console().key(0x15);  // Ctrl-U: deleted
  console().key(27);
  std::string error;
  EXPECT_EQ(RunForm(std::string(ZYNEX_SOURCE_DIR) + "/tests/designer/output/screens/SAYS.SQZ", dir_.path(), error, {}),
            0)
      << error;
  EXPECT_EQ(row_text(3).substr(19, 20), "Bob                 ");
  EXPECT_EQ(row_text(5).substr(19, 10), "      7.50");  // numbers right-aligned with their decimals
  EXPECT_EQ(row_text(7).substr(19, 1), "N");
  EXPECT_EQ(row_text(9).substr(19, 4), "memo");
  EXPECT_NE(row_text(24).find("Record 2/2 Deleted"), std::string::npos) << row_text(24);
}

}  // namespace
}  // namespace zynex::test
