// Files shared with other dBASE tools: python3-dbf writes, the engine reads;
// the engine and dbftool write, dbfread reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "tests/support/headless.h"
#include "tests/tools/dbftool_run.h"
#include "tests/tools/peer_python.h"

namespace zynex::test {
namespace {

// Ends in a slash, so python() can append a script name directly.
const std::string& kPeers = kPeerScripts;

// The engine runs inside this process, dbftool and the Python scripts as child processes, all on
// files in dir_. A test that used the engine calls CloseDatabases() before a peer reads the file.
class PeersTest : public HeadlessTest {
 protected:
  // GTEST_SKIP returns from here, so the engine setup below is left out and the test body does not
  // run. TearDown() still does, and CloseDatabases() is then called without that setup.
  void SetUp() override {
    HeadlessTest::SetUp();
    if (PeerPython().empty()) GTEST_SKIP() << "python3 with the dbf and dbfread modules is not installed";
    db::InitDbfEngine();
    db::InitMemo();
    db::Settings().date_format = 0;
    SetHaltOff();
  }
  // Runs even when an ASSERT has left the test early, so no table stays in use for the next test.
  // dir_ is destroyed only after this.
  void TearDown() override {
    db::CloseDatabases();
    HeadlessTest::TearDown();
  }
  ToolResult python(const std::string& script, const std::string& arg) {
    return RunProgram(PeerPython(), {kPeers + script, arg}, dir_);
  }
  // dbfread's view of a file: its output, with any complaint failing the test.
  std::string dbfread(const std::string& file) {
    ToolResult r = python("read_with_dbfread.py", dir_.file(file));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
  }
  // python3-dbf's view of a file, in the same form, with its CODEPAGE line
  // taken off into `code_page`.
  std::string pydbf(const std::string& file, std::string* code_page = nullptr) {
    ToolResult r = python("read_with_dbf.py", dir_.file(file));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // For "CODEPAGE cp850\n" at position 0, `end` is 14: the nine characters of the label are
    // skipped, "cp850" is kept, and 15 characters with the newline are erased. What remains can be
    // compared directly with dbfread(). Without such a line, `code_page` is left untouched.
    const size_t at = r.out.find("CODEPAGE ");
    if (at == std::string::npos) return r.out;
    const size_t end = r.out.find('\n', at);
    if (code_page) *code_page = r.out.substr(at + 9, end - at - 9);
    return r.out.erase(at, end - at + 1);
  }
  // Checks the status only; unlike ok() in DbftoolFixture it lets a warning on standard error
  // pass.
  std::string tool(const std::vector<std::string>& args) {
    ToolResult r = Dbftool(args, dir_);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    return r.out;
  }
  TempDir dir_;
};

// For an empty or all-blank string find_last_not_of() returns npos, and npos + 1 wraps to 0, which
// gives "".
std::string Trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

TEST_F(PeersTest, FilesOfPythonDbfReadThroughTheEngine) {
  ToolResult made = python("make_with_dbf.py", dir_.path());
  ASSERT_EQ(made.status, 0) << made.err;
  db::USE(dir_.file("PEERS.DBF"));
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(db::RecCount(), 5);
  ASSERT_EQ(db::FieldCount(), 7);
  EXPECT_EQ(db::FieldType(4), 'F');

  // What the engine should return for each record. Names are in the file's code page, where 81h is
  // ü, and dates have two-digit years. A logical that dbfread shows as None, as for "Long memo"
  // below, reads as false here.
  struct Row { bool deleted; const char* name; int age; double pay, rate; const char* born; bool ok; };
  const Row rows[] = {
      {false, "M\x81ller", 42, 1234.5, 3.25, "12/31/99", true},
      {true, "Deleted one", 7, -0.75, 0.125, "02/29/24", false},
      {false, "Smith", 0, 0, -12.5, "  /  /  ", false},
      {true, "Also gone", 99, 99.99, 1, "01/01/00", true},
      {false, "Long memo", 5, 5, 5, "07/04/76", false},
  };
  // Ten lines of 11 characters and fifty of 12 make 710 even without line ends, so this text needs
  // more than one 512-byte block.
  std::vector<std::string> long_memo;
  for (int i = 0; i < 60; ++i) long_memo.push_back("memo line " + std::to_string(i));
  const std::vector<std::vector<std::string>> memos = {
      {"line one", "line two"}, {"gone"}, {}, {"x"}, long_memo};
  // Record numbers start at 1, the arrays at 0.
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    db::GO(r);
    const Row& want = rows[r - 1];
    EXPECT_EQ(db::Deleted(), want.deleted);
    EXPECT_EQ(Trimmed(db::GetFieldStr(1)), want.name);
    EXPECT_EQ(db::GetFieldLong(2), want.age);
    EXPECT_NEAR(db::GetFieldReal(3), want.pay, 1e-9);
    EXPECT_NEAR(db::GetFieldReal(4), want.rate, 1e-9);
    EXPECT_EQ(db::GetFieldStr(5), want.born);
    EXPECT_EQ(db::GetFieldBool(6), want.ok);
    std::vector<std::string> memo = db::ReadMemo(db::GetFieldLong(7));
    if (memo == std::vector<std::string>{""}) memo.clear();  // an empty text
    EXPECT_EQ(memo, memos[r - 1]);
    EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  }

  // Packed by the engine, the file still reads cleanly in dbfread.
  db::Pack();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  db::CloseDatabases();
  const std::string after = dbfread("PEERS.DBF");
  EXPECT_NE(after.find("COUNT 3\n"), std::string::npos) << after;
  EXPECT_NE(after.find("  NAME=Müller|AGE=42|PAY=1234.5|RATE=3.25|BORN=1999-12-31|OK=True|NOTE=line one\\nline two\n"),
            std::string::npos) << after;
  EXPECT_NE(after.find("  NAME=Long memo|AGE=5|PAY=5.0|RATE=5.0|BORN=1976-07-04|OK=None|NOTE=memo line 0\\n"),
            std::string::npos) << after;
  // One search covers both deleted records: "gone" is the memo text of record 2 and part of the
  // name of record 4.
  EXPECT_EQ(after.find("gone"), std::string::npos) << after;
}

TEST_F(PeersTest, FilesOfTheEngineReadByDbfread) {
  tool({"create", "out.dbf", "NAME:C:12", "QTY:N:5", "PRICE:N:9:2", "RATE:F:8:3", "DAY:D", "PAID:L", "NOTE:M"});
  tool({"append", "out.dbf", "Gr\xC3\xBC\xC3\x9F" "e", "12", "1,234.56", "0.5", "12/31/1999", "T", "one\ntwo"});
  tool({"append", "out.dbf", "Dropped", "1", "1", "1", "01/02/2003", "F", "lost"});
  tool({"append", "out.dbf", "Plain", "-40", "-0.01", "-2.25", "", "N", ""});
  // Fills its fields to the last column: 99999 in N 5 and 999999.99, nine characters, in N 9.2.
  tool({"append", "out.dbf", "Widest", "99999", "999999.99", "1", "02/29/2024", "Y", "x"});
  tool({"replace", "out.dbf", "3", "NOTE", "added later"});
  tool({"delete", "out.dbf", "2"});
  // A deleted record still counts and is shown with a star until the pack below. Each memo ends in
  // an extra \n because dbftool stores a line end after the last line too.
  EXPECT_EQ(dbfread("out.dbf"),
            "FIELDS NAME:C:12:0 QTY:N:5:0 PRICE:N:9:2 RATE:F:8:3 DAY:D:8:0 PAID:L:1:0 NOTE:M:10:0\n"
            "COUNT 4\n"
            "  NAME=Grüße|QTY=12|PRICE=1234.56|RATE=0.5|DAY=1999-12-31|PAID=True|NOTE=one\\ntwo\\n\n"
            "* NAME=Dropped|QTY=1|PRICE=1.0|RATE=1.0|DAY=2003-01-02|PAID=False|NOTE=lost\\n\n"
            "  NAME=Plain|QTY=-40|PRICE=-0.01|RATE=-2.25|DAY=None|PAID=False|NOTE=added later\\n\n"
            "  NAME=Widest|QTY=99999|PRICE=999999.99|RATE=1.0|DAY=2024-02-29|PAID=True|NOTE=x\\n\n");

  tool({"pack", "out.dbf"});
  const std::string packed = dbfread("out.dbf");
  EXPECT_NE(packed.find("COUNT 3\n"), std::string::npos) << packed;
  EXPECT_EQ(packed.find("Dropped"), std::string::npos) << packed;
  EXPECT_NE(packed.find("NAME=Plain|QTY=-40|PRICE=-0.01|RATE=-2.25|DAY=None|PAID=False|NOTE=added later\\n\n"),
            std::string::npos) << packed;
}

// Both peers read what dbftool writes in a code page of its own: text in
// that code page, memo texts that end where they end (two 1Ah bytes), an
// empty memo field as blanks, a logical not yet known.
TEST_F(PeersTest, CodePagesMemosAndUnknownLogicalsReadByBothPeers) {
  tool({"create", "--codepage", "850", "OUT.DBF", "NAME:C:12", "QTY:N:5", "PAID:L", "NOTE:M"});
  std::string many;
  // With two-byte line ends this makes 10 * 13 + 30 * 14 = 550 bytes, so the text runs on into a
  // second block.
  for (int i = 0; i < 40; ++i) many += "memo line " + std::to_string(i) + "\n";
  tool({"append", "OUT.DBF", "\xC3\x98re", "1", "T", "one\ntwo"});
  tool({"append", "OUT.DBF", "\xC3\x86r\xC3\xB8", "2", "?", ""});
  tool({"append", "OUT.DBF", "Long", "3", "F", many});
  tool({"append", "OUT.DBF", "Gone", "4", "N", "dropped"});
  const std::string dbf = ReadText(dir_.file("OUT.DBF"));
  // A record takes 29 bytes. The header is 32 bytes, 32 for each of four fields and an end byte,
  // 161 in all. Adding record 1 and the 19 bytes before NOTE in record 2 gives 209.
  const size_t record = 1 + 12 + 5 + 1 + 10, second_note = 32 * 5 + 1 + record + (1 + 12 + 5 + 1);
  EXPECT_EQ(dbf.substr(second_note, 10), std::string(10, ' '));  // no memo text: blanks
  EXPECT_EQ(static_cast<uint8_t>(dbf[29]), 0x02);                 // code page 850
  const std::string dbt = ReadText(dir_.file("OUT.DBT"));
  // The first text starts behind the 512-byte header block; each \n given to append is stored as
  // \r\n.
  EXPECT_EQ(dbt.substr(512, 12), "one\r\ntwo\r\n\x1A\x1A");
  tool({"replace", "OUT.DBF", "2", "QTY", "20"});  // the unknown logical stays unknown
  tool({"replace", "OUT.DBF", "1", "NOTE", "first\nagain"});
  tool({"delete", "OUT.DBF", "4"});

  // Only a prefix of the output: it breaks off inside the long memo, whose end is checked
  // separately below.
  const std::string want =
      "FIELDS NAME:C:12:0 QTY:N:5:0 PAID:L:1:0 NOTE:M:10:0\n"
      "COUNT 4\n"
      "  NAME=\xC3\x98re|QTY=1|PAID=True|NOTE=first\\nagain\\n\n"
      "  NAME=\xC3\x86r\xC3\xB8|QTY=20|PAID=None|NOTE=None\n"
      "  NAME=Long|QTY=3|PAID=False|NOTE=" + std::string("memo line 0\\nmemo line 1\\n");
  std::string code_page;
  const std::string by_dbf = pydbf("OUT.DBF", &code_page);
  // rfind() with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(code_page.rfind("cp850", 0), 0u) << code_page;
  const std::string by_dbfread = dbfread("OUT.DBF");
  EXPECT_EQ(by_dbf, by_dbfread);
  EXPECT_EQ(by_dbfread.substr(0, want.size()), want) << by_dbfread;
  EXPECT_NE(by_dbfread.find("memo line 39\\n\n"), std::string::npos);  // nothing of the next text
  EXPECT_NE(by_dbfread.find("* NAME=Gone|QTY=4|PAID=False|NOTE=dropped\\n\n"), std::string::npos) << by_dbfread;
  EXPECT_NE(tool({"list", "OUT.DBF"}).find("\t\xC3\x86r\xC3\xB8         \t   20\t?\tmemo\n"), std::string::npos);

  // Packed, both still agree.
  tool({"pack", "OUT.DBF"});
  EXPECT_EQ(pydbf("OUT.DBF"), dbfread("OUT.DBF"));

  // A file python3-dbf writes in code page 850 lists in its own letters.
  const ToolResult made = RunProgram(PeerPython(), {"-c",
      "import dbf, sys\n"
      "t = dbf.Table(sys.argv[1] + '/CP850.DBF', 'NAME C(10)', dbf_type='db3', codepage='cp850')\n"
      "t.open(dbf.READ_WRITE)\nt.append(('\xC3\x98re',))\nt.close()\n", dir_.path()}, dir_);
  ASSERT_EQ(made.status, 0) << made.err;
  // list is not told the code page, so it has to take it from the file to print the Ø as UTF-8.
  EXPECT_EQ(tool({"list", "CP850.DBF"}), " \t\xC3\x98re       \n");
}

TEST_F(PeersTest, EngineWritesThroughItsApiReadByDbfread) {
  const std::string path = dir_.file("API.DBF");
  db::CreateDbf(path, {{"ID", 'N', 4, 0}, {"TEXT", 'C', 6, 0}});
  db::USE(path);
  for (int i = 1; i <= 300; ++i) {
    // The Put calls fill the record buffer and Append() writes it as a new record. That record
    // stays the current one, so DeleteRec() marks the record just added.
    db::ClearRecord();
    db::PutFieldLong(1, i);
    db::PutFieldStr(2, "r" + std::to_string(i));
    db::Append();
    if (i % 3 == 0) db::DeleteRec();
  }
  // Deletion marks do not move records, so before the pack number 5 is still the record with ID 5.
  db::GO(5);
  db::PutFieldStr(2, "five");
  db::Replace();
  db::Pack();
  db::CloseDatabases();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  const std::string out = dbfread("API.DBF");
  // Every third of 300 records was deleted, which leaves 200.
  EXPECT_NE(out.find("COUNT 200\n"), std::string::npos);
  // ID 6 is missing between 5 and 7, and the order of the rest is kept.
  EXPECT_NE(out.find("  ID=4|TEXT=r4\n  ID=5|TEXT=five\n  ID=7|TEXT=r7\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  ID=299|TEXT=r299\n"), std::string::npos);
  EXPECT_EQ(out.find("ID=300|"), std::string::npos);
}

}  // namespace
}  // namespace zynex::test
