/*
 * Checks the rules for DBF field structures, the functions that rename, rebuild or create a file
 * from a field list, and the full-screen editor built on them. The rule tests work on plain field
 * lists; the others write real files in a temporary directory and compare bytes, records and memo
 * texts before and after. Databases are closed before a file is rebuilt, because the engine
 * refuses to restructure one that is open. The editor runs on keys queued beforehand, and where
 * the queue runs dry an exception leaves the screen as it stood for checking. The last test kills
 * a rebuild in a child process and reads the result with a separate DBF reader.
 */
#include "runtime/database/browse/structure.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>
#include <string>
#include <vector>

#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "runtime/interact/dialog.h"
#include "tests/runtime/database/browse/browse_fixture.h"
#include "tests/runtime/database/db_files.h"
#include "tests/tools/dbftool_run.h"
#include "tests/tools/peer_python.h"

namespace zynex::db {
namespace {

using namespace test_files;
namespace fs = std::filesystem;

// Sixteen character fields that fill a record to its limit: 15 times 254 is 3810, and 190 more
// makes 4000. One byte more in a field breaks the limit.
std::vector<StructField> Wide() {
  std::vector<StructField> t;
  for (int i = 1; i <= 15; ++i) t.push_back({"C" + std::to_string(i), 'C', 254, 0});
  t.push_back({"LAST", 'C', 190, 0});
  return t;
}

TEST(StructureRulesTest, ChecksOfEachEntry) {
  const std::vector<StructField> people = {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}};
  struct NameCase {
    const char* name;
    const char* message;
  };
  // Index 2 is one past the two existing fields, so each name is tried as a new entry, and NAME
  // clashes with field 0.
  for (const NameCase& c : std::vector<NameCase>{{"CITY", ""},
                                                 {"A_1", ""},
                                                 {"1ABC", "Illegal field name."},
                                                 {"A B", "Illegal field name."},
                                                 {"", "Illegal field name."},
                                                 {"NAME", "Field name is already in use."}})
    EXPECT_EQ(CheckName(people, 2, c.name), c.message) << c.name;
  // The entry being edited is left out of the duplicate check; otherwise a field could not keep
  // its name.
  EXPECT_EQ(CheckName(people, 0, "NAME"), "");  // its own name

  struct WidthCase {
    char type;
    int width;
    const char* message;
  };
  for (const WidthCase& c : std::vector<WidthCase>{{'C', 254, ""},
                                                   {'C', 255, "Illegal data length."},
                                                   {'C', 0, "Illegal data length."},
                                                   {'N', 19, ""},
                                                   {'N', 20, "Illegal Numeric data length."},
                                                   {'F', 0, "Illegal Numeric data length."},
                                                   {'D', 8, ""},
                                                   {'D', 9, "Illegal data length."}}) {
    // The candidate width is passed separately from the list, whose one field is only 1 wide. The
    // total stays far below the record limit, so just the rule for the type decides.
    std::vector<StructField> t = {{"X", c.type, 1, 0}};
    EXPECT_EQ(CheckWidth(t, 0, c.width), c.message) << c.type << c.width;
  }

  struct DecCase {
    char type;
    int width, decimals;
    bool ok;
  };
  // Two limits meet here. Width 3 allows 1 decimal and not 2, as the point and a digit before it
  // need room. Width 19 would leave room for 16 by that count, yet 15 is the most accepted.
  for (const DecCase& c : std::vector<DecCase>{{'N', 3, 2, false},
                                               {'N', 3, 1, true},
                                               {'N', 19, 16, false},
                                               {'N', 19, 15, true},
                                               {'F', 5, 0, true},
                                               {'C', 10, 1, false}})
    EXPECT_EQ(CheckDecimals(c.type, c.width, c.decimals).empty(), c.ok)
        << c.type << c.width << "." << c.decimals;
  EXPECT_EQ(CheckDecimals('N', 3, 2), "Illegal number of decimal places.");
}

TEST(StructureRulesTest, RecordSizeLimitIs4000BytesOfFields) {
  std::vector<StructField> t = Wide();
  EXPECT_EQ(RecordData(t), 4000);
  EXPECT_EQ(FirstBadField(t, nullptr), -1);
  // Widening LAST from 190 to 191 would give 4001 bytes. The new width replaces the old one in the
  // sum and is not added to it.
  EXPECT_EQ(CheckWidth(t, 15, 191), "Maximum record length exceeded");
  // With width 0 the new field leaves the sum at 4000, so even a width of 1 is too much.
  t.push_back({"MORE", 'C', 0, 0});
  EXPECT_EQ(CheckWidth(t, 16, 1), "Maximum record length exceeded");
  std::string why;
  t.back().width = 1;
  // An overlong record is reported at index 0, although the surplus comes from the last field; -1
  // means that nothing is wrong.
  EXPECT_EQ(FirstBadField(t, &why), 0);
  EXPECT_EQ(why, "Maximum record length exceeded");
}

TEST(StructureRulesTest, TypesInTheirOrderAndNames) {
  std::string order;
  char t = 'C';
  // Each type is added before stepping on, so six rounds give the whole cycle, and M leads back to
  // C.
  for (int i = 0; i < 6; ++i, t = NextType(t)) order += t;
  EXPECT_EQ(order, "CDLNFM");
  EXPECT_EQ(NextType('M'), 'C');
  // Names are padded to the nine characters of "Character", which keeps the columns of the form
  // aligned.
  EXPECT_EQ(TypeName('N'), "Numeric  ");
  EXPECT_EQ(TypeName('C'), "Character");
}

class StructureTest : public BrowseTest {
 protected:
  // Uses EXPECT because ASSERT cannot return from a function with a result; after a failed load
  // the caller goes on with whatever the list holds.
  std::vector<StructField> Loaded(const std::string& path) {
    std::vector<StructField> t;
    EXPECT_TRUE(LoadStructure(path, &t)) << Errors().context;
    return t;
  }
};

TEST_F(StructureTest, RenameInPlaceKeepsTheFile) {
  const std::string path = People(3);
  CloseDatabases();
  const std::vector<uint8_t> before = ReadBytes(path);
  std::vector<StructField> t = Loaded(path);
  t[0].name = "FULLNAME";
  t[6].name = "TOWN";
  // This is the condition for renaming in place: when anything besides names differs, the records
  // would no longer match the header.
  ASSERT_TRUE(OnlyNamesChanged(Loaded(path), t));
  ASSERT_TRUE(RenameFieldsInPlace(path, t));
  const std::vector<uint8_t> after = ReadBytes(path);
  ASSERT_EQ(after.size(), before.size());
  // A DBF header has 32 bytes of general data, 32 for each field and one closing byte; seven
  // fields would give 257. From there on the records must be byte for byte the same.
  const size_t header = 32 * (t.size() + 1) + 1;
  EXPECT_TRUE(std::equal(before.begin() + header, before.end(), after.begin() + header));
  EXPECT_EQ(Loaded(path), t);
  USE(path);
  EXPECT_EQ(GetFieldStr(FieldNo("FULLNAME")), "Name1     ");
  EXPECT_EQ(ReadMemo(GetFieldLong(FieldNo("NOTE"))), (std::vector<std::string>{"first memo", "second line"}));
}

TEST_F(StructureTest, InsertKeepsTheDataOfUnchangedNamesAndBacksUp) {
  const std::string path = People(3);
  GO(2);
  // The deletion mark on record 2 has to survive the rebuild, which is checked further down.
  DeleteRec();
  CloseDatabases();
  const std::vector<uint8_t> old_dbf = ReadBytes(path);
  const std::vector<uint8_t> old_dbt = ReadBytes(dir_.file("PEOPLE.DBT"));
  // Data is carried over by field name, not by position. The insertion shifts the old fields up by
  // one, so index 1 is NAME, 2 is AGE and 3 is PAY.
  std::vector<StructField> t = Loaded(path);
  t.insert(t.begin(), StructField{"CODE", 'C', 4, 0});
  t[2].name = "YEARS";  // was AGE: loses its data
  t[3].width = 10;      // PAY N8.2 widened
  std::vector<int32_t> progress;
  RestructureHooks hooks;
  // The hook receives a running record number, so its last call reports 3, the number of records.
  hooks.progress = [&](int32_t n) { progress.push_back(n); };
  ASSERT_TRUE(Restructure(path, t, hooks)) << Errors().context;
  EXPECT_EQ(progress.back(), 3);
  EXPECT_EQ(Loaded(path), t);
  USE(path);
  ASSERT_EQ(RecCount(), 3);
  GO(3);
  EXPECT_EQ(GetFieldStr(FieldNo("NAME")), "Name3     ");
  // The old file has no field called YEARS, so the new one starts blank and reads as 0.
  EXPECT_EQ(GetFieldLong(FieldNo("YEARS")), 0);
  EXPECT_DOUBLE_EQ(GetFieldReal(FieldNo("PAY")), 4.5);
  EXPECT_EQ(GetFieldStr(FieldNo("CITY")), "Town3       ");
  GO(2);
  EXPECT_TRUE(Deleted());
  GO(1);
  EXPECT_EQ(ReadMemo(GetFieldLong(FieldNo("NOTE"))), (std::vector<std::string>{"first memo", "second line"}));
  CloseDatabases();
  // The old file is the backup; the DBT is shared as it was and copied to .TBK.
  EXPECT_EQ(ReadBytes(dir_.file("PEOPLE.BAK")), old_dbf);
  EXPECT_EQ(ReadBytes(dir_.file("PEOPLE.DBT")), old_dbt);
  EXPECT_EQ(ReadBytes(dir_.file("PEOPLE.TBK")), old_dbt);
  // The rebuild works under temporary names, and none may remain after success.
  EXPECT_FALSE(fs::exists(dir_.file("$CREATE$.$$$")));
  EXPECT_FALSE(fs::exists(dir_.file("$CREATE$.DBT")));
}

TEST_F(StructureTest, OverwriteEmptiesAndCreateMakesTheMemoFile) {
  const std::string path = People(3);
  CloseDatabases();
  // Unlike Restructure, this replaces the file of that name without keeping its records or a
  // backup.
  ASSERT_TRUE(CreateStructure(path, {{"ONLY", 'C', 5, 0}, {"TEXT", 'M', 10, 0}}));
  USE(path);
  EXPECT_EQ(RecCount(), 0);
  EXPECT_EQ(FieldCount(), 2);
  CloseDatabases();
  // One 512-byte block and a single byte more: the memo file is new as well, and the old texts are
  // gone from it.
  EXPECT_EQ(fs::file_size(dir_.file("PEOPLE.DBT")), 513u);
  EXPECT_FALSE(fs::exists(dir_.file("PEOPLE.BAK")));
}

TEST_F(StructureTest, AFailedRestructureLeavesTheOriginal) {
  const std::string path = People(3);
  CloseDatabases();
  const std::vector<uint8_t> before = ReadBytes(path);
  // A record size the engine refuses: nothing is created or renamed.
  std::vector<StructField> t = Loaded(path);
  // The blank makes the name illegal, so the structure is refused before the original is touched.
  t.push_back({"BAD NAME", 'C', 5, 0});
  EXPECT_FALSE(Restructure(path, t));
  EXPECT_NE(ErrorNumber(), 0);
  // The error is cleared so that the number checked after the second attempt can only come from
  // that attempt.
  ClearError();
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(fs::exists(dir_.file("$CREATE$.$$$")));
  EXPECT_FALSE(fs::exists(dir_.file("PEOPLE.BAK")));
  // The file open elsewhere under the same name: refused, the original kept.
  USE(path);
  // With the illegal field gone the structure itself is valid, which leaves the open file as the
  // reason for error 214.
  t.pop_back();
  t.push_back({"EXTRA", 'C', 5, 0});
  EXPECT_FALSE(Restructure(path, t));
  EXPECT_EQ(ErrorNumber(), 214);
  CloseDatabases();
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(StructureTest, FormCreatesAFileFromTypedFields) {
  // The editor takes the name by reference and may change it: it stays after a file is written and
  // becomes empty when the user gives up.
  std::string name = dir_.file("NEW.DBF");
  // The whole dialogue is queued before the editor starts, since the call returns only when the
  // form is finished. Names typed in lower case are stored in upper case.
  console().text("name\r");   // name, then the type entry
  console().key('\r');        // Character
  console().text("12\r");     // width
  console().text("AGE");
  console().key('\r');
  console().key('n');         // Numeric, on to the width
  console().text("5\r");
  console().text("2\r");      // decimals
  console().text("BORN\r");
  // Choosing Date sets the width to 8 and goes straight to the next row, so no width or decimals
  // are queued for BORN.
  console().key('d');         // Date: the width is fixed
  console().key('\r');        // an empty name on the new row ends the editing
  console().key('\r');        // "Press <Enter> to confirm."
  StructureEditor(name);
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(name, dir_.file("NEW.DBF"));
  EXPECT_EQ(Loaded(name), (std::vector<StructField>{{"NAME", 'C', 12, 0}, {"AGE", 'N', 5, 2}, {"BORN", 'D', 8, 0}}));
  EXPECT_EQ(WindowDepth(), 0u);
}

TEST_F(StructureTest, FormRefusesBadEntriesWithTheirMessages) {
  std::string name = dir_.file("NEW.DBF");
  // The queue ends while the message waits for a key. The exception this raises is the expected
  // way out and leaves the message on the screen.
  console().text("9X");        // not a letter first
  console().key('\r');
  try {
    StructureEditor(name);
    FAIL() << "the editor should wait for a key";
  } catch (const platform::ScriptExhausted&) {
  }
  // The message is 49 characters long, and 31 blanks fill the row to 80, so nothing else may stand
  // on it.
  EXPECT_EQ(Row(3), "Illegal field name.  Press any key to continue..." + std::string(31, ' '));
  // The editor was left by an exception and not by its own exit, so the window state is reset
  // before the next run.
  ResetWindowState();
  name = dir_.file("NEW.DBF");
  // The first Enter ends the name and the second accepts Character, which puts the cursor on the
  // width.
  console().text("X\r\r");
  console().text("255");       // too wide for a character field (a full entry moves on)
  try {
    StructureEditor(name);
  } catch (const platform::ScriptExhausted&) {
  }
  EXPECT_EQ(Row(3).substr(0, 50), "Illegal data length.  Press any key to continue...");
  ResetWindowState();
  name = dir_.file("NEW.DBF");
  // Esc asks, Y leaves without writing anything.
  console().key(27, 1);
  console().key('Y');
  StructureEditor(name);
  EXPECT_EQ(name, "");
  EXPECT_FALSE(fs::exists(dir_.file("NEW.DBF")));
}

TEST_F(StructureTest, FormShowsTheRecordSizeOfAnExistingFile) {
  const std::string path = dir_.file("WIDE.DBF");
  ASSERT_TRUE(CreateStructure(path, Wide()));
  std::string name = path;
  // A menu left with Esc after its caller chose a preselection leaves no
  // trace: "Database exists" opens on Modify, never on Overwrite.
  SetMenuInitialChoice(2);
  console().key(27);
  StringMenu("[B]lack;[B]lue;[G]reen");
  console().key('\r');         // Modify (the first choice)
  try {
    StructureEditor(name);
  } catch (const platform::ScriptExhausted&) {
  }
  // The 4000 bytes of fields and the one-byte deletion mark make 4001, while the remaining space
  // is counted on the fields alone.
  EXPECT_EQ(Row(25).substr(0, 40), "Record Size: 4001    Bytes remaining: 0 ");
  EXPECT_NE(Row(22).find("MODIFY STRUCTURE"), std::string::npos);
  EXPECT_NE(Row(22).find("Field: 1/16"), std::string::npos);
  EXPECT_EQ(Row(7).substr(0, 14), "  1 C1        ");
  EXPECT_EQ(Row(6).substr(16, 14), "Type     Width");
  EXPECT_EQ(Row(7).substr(16, 14), "Character  254");
  // The list runs in two columns of 15 rows, so field 16 stands on the same row as field 1.
  EXPECT_EQ(Row(7).substr(43, 14), " 16 LAST      ");
}

// Each run is killed at a random moment of its own length; the file under
// the name must read in a peer with every record and its memo text, in the
// old structure or the new.
TEST_F(StructureTest, ARestructureKilledAtRandomMomentsLosesNothing) {
  if (test::PeerPython().empty()) GTEST_SKIP() << "python3 with the dbf and dbfread modules is not installed";
  constexpr int kRecords = 4000;
  const std::string path = dir_.file("KILL.DBF");
  auto make = [&] {
    CloseDatabases();
    // A killed run can leave backups and temporary files behind; they are removed so that each
    // round starts from the same state.
    for (const char* f : {"KILL.DBF", "KILL.DBT", "KILL.BAK", "KILL.TBK", "$CREATE$.$$$", "$CREATE$.DBT"})
      fs::remove(dir_.file(f));
    CreateDbf(path, {{"NAME", 'C', 10, 0}, {"NUM", 'N', 6, 0}, {"NOTE", 'M', 10, 0}});
    USE(path);
    for (int i = 1; i <= kRecords; ++i) {
      ClearRecord();
      PutFieldStr(1, "Name" + std::to_string(i));
      PutFieldLong(2, i);
      // Records 1, 101, 201 and so on get a memo, 40 in total, the last being 3901, whose text is
      // looked for after each kill.
      if (i % 100 == 1) PutFieldLong(3, WriteMemo({"memo " + std::to_string(i)}));
      Append();
    }
    CloseDatabases();
  };
  // ID comes first because it does not exist in the old structure: the first field listed then
  // tells which version is under the name.
  const std::vector<StructField> next = {
      {"ID", 'N', 8, 0}, {"NAME", 'C', 14, 0}, {"NUM", 'C', 6, 0}, {"NOTE", 'M', 10, 0}};
  // With halting off a failure comes back as false and becomes the exit status. _exit skips the
  // exit handlers and destructors the child inherited from the test program.
  auto run = [&] {
    SetHaltOff();
    _exit(Restructure(path, next) ? 0 : 1);
  };
  // How long a whole run takes.
  make();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(InChild(run), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  // The seed is fixed, but the delays scale with the measured time, so the moments of the kills
  // can still vary between runs.
  std::mt19937 rng(17);
  for (int round = 0; round < 8; ++round) {
    make();
    const auto at = std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, span.count())(rng));
    // Text still buffered would be copied into the child by fork, so it is written out first.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) run();
    std::this_thread::sleep_for(at);
    // SIGKILL cannot be caught, so the child gets no chance to tidy up. If it has already
    // finished, it stays a zombie until waitpid, and its process number cannot belong to another
    // process.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const test::ToolResult r =
        test::RunProgram(test::PeerPython(), {test::kPeerScripts + "read_with_dbfread.py", path}, dir_);
    ASSERT_EQ(r.status, 0) << "round " << round << ": " << r.err;
    const bool switched = r.out.rfind("FIELDS ID:", 0) == 0;
    EXPECT_NE(r.out.find("COUNT " + std::to_string(kRecords) + "\n"), std::string::npos) << r.out.substr(0, 200);
    // The closing bar keeps Name1 from matching Name101. The samples take the first and last
    // records and two between them.
    for (int i : {1, 101, 2345, kRecords}) {
      const std::string name = "NAME=Name" + std::to_string(i) + "|";
      EXPECT_NE(r.out.find(name), std::string::npos) << "round " << round << " record " << i;
    }
    EXPECT_NE(r.out.find("NOTE=memo 3901"), std::string::npos) << "round " << round << (switched ? " new" : " old");
  }
}

}  // namespace
}  // namespace zynex::db
