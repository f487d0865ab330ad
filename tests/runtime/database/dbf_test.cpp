/*
 * Exercises the dBASE table engine from the outside: tests create or hand-build files in a
 * temporary directory, open them with USE, move and edit through the selected work area, then
 * check both the reported state and the raw bytes on disk. The engine calls take no handle, so the
 * selected area, the last error and Settings() are shared state that one step leaves for the next.
 * Bytes that closing writes, such as the header's count and date, are read back after USE("") or
 * CloseDatabases. Errors are checked by number and often by their full context text, so a reworded
 * message breaks tests here. The last tests check the number conversions, 6-byte reals and field
 * text, against reference calculations.
 */
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"

#include <sys/stat.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/dosfs.h"
#include "platform/services.h"
#include "runtime/ground/dates.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/memo.h"
#include "runtime/ground/real48.h"
#include "runtime/database/vfile.h"
#include "runtime/ground/errors.h"
#include "tests/runtime/database/db_files.h"
#include "tests/support/headless.h"

namespace zynex::db {
namespace {

using namespace test_files;

// A range past the end yields a marker text instead of an out-of-bounds read, so a file that came
// out too short shows up as a readable mismatch.
std::string Text(const std::vector<uint8_t>& b, size_t off, size_t n) {
  if (off + n > b.size()) return "<beyond the file>";
  return std::string(reinterpret_cast<const char*>(b.data()) + off, n);
}

// Fixture for the tests that need the engine. GoogleTest builds a new fixture object for each
// test, so every test has its own `dir` and can reuse names such as PEOPLE.DBF.
class DbfTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitMemo();
    InitVirtualFiles();
    // With halting off, a failing call records its error and returns, which is what lets the tests
    // look at ErrorNumber() and Errors().context afterwards. HaltingFailureLeavesTheAreaClosed
    // turns it on for a few calls.
    SetHaltOff();
  }
  void TearDown() override {
    // The heap budget is reached through a shared instance, so a limit left by a test that stopped
    // early would starve the tests after it.
    platform::HeapBudget::instance().set_limit(std::nullopt);
    HeadlessTest::TearDown();
  }
  std::string Path(const std::string& name) { return dir.file(name); }

  // PEOPLE: NAME C10, AMOUNT N8.2, QTY N5, BORN D, OK L, NOTES M.
  std::string MakePeople() {
    const std::string p = Path("PEOPLE.DBF");
    // The lower-case names and the type 'c' are deliberate input: the header test expects them
    // stored as NAME and C. D, L and M are given length 0 because their lengths are fixed by type,
    // 8, 1 and 10.
    CreateDbf(p, {{"name", 'c', 10, 0}, {"amount", 'N', 8, 2}, {"qty", 'N', 5, 0},
                  {"born", 'D', 0, 0}, {"ok", 'L', 0, 0}, {"notes", 'M', 0, 0}});
    EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
    return p;
  }

  // Appends one record to the table in the selected area, which must have the PEOPLE layout
  // because the fields are set by number. Field 6, the memo, is left as ClearRecord sets it. The
  // ASSERT ends only this helper on failure; the calling test goes on.
  void AddPerson(const std::string& name, double amount, int qty, const std::string& born, bool ok) {
    ClearRecord();
    PutFieldStr(1, name);
    PutFieldReal(2, amount);
    PutFieldLong(3, qty);
    PutFieldStr(4, born);
    PutFieldBool(5, ok);
    Append();
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  }

  test::TempDir dir;
};

TEST_F(DbfTest, CreateWritesHeaderDescriptorsAndEndByte) {
  const std::string p = MakePeople();
  auto b = ReadBytes(p);
  // One 32-byte file header, six 32-byte descriptors and the end-of-list byte: 225. An empty table
  // adds just the 0x1A end mark, so the file has 226 bytes.
  const size_t header = 32 * 7 + 1;
  ASSERT_EQ(b.size(), header + 1);
  EXPECT_EQ(b[0], 0x83);                        // memo field present
  EXPECT_EQ(GetLE32(b.data(), b.size(), 4), 0u);
  EXPECT_EQ(GetLE16(b.data(), b.size(), 8), header);
  // The leading 1 is the delete flag in front of the fields; the record comes to 43 bytes.
  EXPECT_EQ(GetLE16(b.data(), b.size(), 10), 1 + 10 + 8 + 5 + 8 + 1 + 10);
  EXPECT_EQ(Text(b, 32, 4), std::string("NAME", 4));
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b[64 + 16], 8);   // AMOUNT length
  EXPECT_EQ(b[64 + 17], 2);   // decimals
  EXPECT_EQ(b[128 + 16], 8);  // D gets length 8
  EXPECT_EQ(b[160 + 16], 1);  // L gets 1
  EXPECT_EQ(b[192 + 16], 10); // M gets 10
  EXPECT_EQ(b[header - 1], 0x0D);
  EXPECT_EQ(b[header], 0x1A);
  auto dbt = ReadBytes(Path("PEOPLE.DBT"));
  // The new memo file is one 512-byte header block plus an end mark. The number at its start is
  // the next free block, 1, as block 0 is the header itself.
  ASSERT_EQ(dbt.size(), 513u);
  EXPECT_EQ(GetLE32(dbt.data(), dbt.size(), 0), 1u);
  EXPECT_EQ(dbt[512], 0x1A);
}

TEST_F(DbfTest, CreateRefusesBadFieldsAndCreatesNothing) {
  const std::string bad = Path("BAD.DBF");
  struct Case {
    std::vector<FieldSpec> fields;
    int error;
    std::string context;  // empty: not checked
  } cases[] = {
      {{{"A", 'C', 5, 0}, {"B", 'X', 3, 0}}, 211, ""},
      {{{"A B", 'C', 5, 0}}, 220,
       "Invalid field name \"A B\" (a letter, then up to 9 letters, digits or _) in " + bad + " [CreateDbf]"},
      {{{"1A", 'C', 5, 0}}, 220, ""},
      {{{"_A", 'C', 5, 0}}, 220, ""},
      {{{"", 'C', 5, 0}}, 220, ""},
      {{{"ABCDEFGHIJK", 'C', 5, 0}}, 220, ""},  // 11 characters
      {{{"NAME", 'C', 5, 0}, {"Name", 'N', 3, 0}}, 220, "Field name NAME occurs twice in " + bad + " [CreateDbf]"},
      {{{"A", 'C', 0, 0}}, 220, ""},
  };
  // Every case targets the same path, so the check that nothing exists there also shows that a
  // refused create leaves no partial file for the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.back().name);
    CreateDbf(bad, c.fields);
    EXPECT_EQ(ErrorNumber(), c.error);
    if (!c.context.empty()) {
      EXPECT_EQ(Errors().context, c.context);
    }
    EXPECT_FALSE(platform::dos::exists(bad));
  }
  // Names at the edge of the rule: lower case, digit and underscore are accepted, and so is a
  // length of exactly 10.
  CreateDbf(bad, {{"a_1", 'C', 5, 0}, {"ABCDEFGHIJ", 'N', 3, 0}});
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  // The explicit length 4 takes in the zero byte after A_1, so this also checks that a short name
  // is followed by zero padding.
  EXPECT_EQ(Text(ReadBytes(bad), 32, 4), std::string("A_1\0", 4));
}

TEST_F(DbfTest, EmptyFileStateAndSkipIsEmpty) {
  const std::string p = MakePeople();
  USE(p);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  // The buffer holds converted values, not the 43 bytes of file text: each C or D field takes one
  // byte more than its text, an N with decimals takes 6 bytes, an N without takes 4, and a memo
  // number takes 4.
  EXPECT_EQ(BufferSize(), 38);  // 1 + 11 + 6 + 4 + 11 + 1 + 4
  // An empty table is at its beginning and its end at once, with record number 0, and the buffer
  // reads as blanks.
  EXPECT_TRUE(dEOF());
  EXPECT_TRUE(dBOF());
  EXPECT_EQ(RecNo(), 0);
  EXPECT_EQ(GetFieldStr(1), "          ");
  EXPECT_EQ(GetFieldStr(4), "  /  /  ");
  GoTop();
  EXPECT_EQ(RecNo(), 0);
  SKIP(1);
  EXPECT_EQ(ErrorNumber(), 212);
  EXPECT_EQ(Errors().context, "Database \"" + DbfName() + "\" is empty. [SKIP]");
  EXPECT_EQ(Alias(), "PEOPLE");
}

TEST_F(DbfTest, AppendCloseUpdatesHeaderAndRecordText) {
  const std::string p = MakePeople();
  USE(p);
  AddPerson("Smith", 12.5, 42, "12/31/99", true);
  AddPerson("Jones", -3.25, -7, "  /  /  ", false);
  EXPECT_EQ(RecCount(), 2);
  EXPECT_EQ(RecNo(), 2);
  // An empty name closes the selected area. The count, the date and the end byte are checked after
  // this, once the header has been brought up to date.
  USE("");
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;

  auto b = ReadBytes(p);
  const size_t header = 32 * 7 + 1, rl = 43;
  // 225 + 2 * 43 + 1 = 312 bytes: header, two records, end mark.
  ASSERT_EQ(b.size(), header + 2 * rl + 1);
  EXPECT_EQ(GetLE32(b.data(), b.size(), 4), 2u);
  int y, m, d;
  Today(&y, &m, &d);
  // The header keeps the year as an offset from 1900 in a single byte.
  EXPECT_EQ(b[1], y - 1900);
  EXPECT_EQ(b[2], m);
  EXPECT_EQ(b[3], d);
  // The date was entered with a two-digit year, so the stored century is the engine's current one
  // and cannot be a fixed literal in the expected text.
  const std::string century = std::to_string(CurrentCentury());
  // A memo field without a text holds blanks.
  EXPECT_EQ(Text(b, header, rl), " Smith        12.50   42" + century + "991231T          ");
  // Numbers are right-aligned in their width, -3.25 as three blanks and five characters in N8.2.
  // The blank date is stored as eight blanks, not as zeros.
  EXPECT_EQ(Text(b, header + rl, rl), " Jones        -3.25   -7        F          ");
  EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(DbfTest, NavigationAtBothEnds) {
  USE(MakePeople());
  for (int i = 1; i <= 3; ++i) AddPerson("P" + std::to_string(i), i, i, "01/02/03", false);
  GoTop();
  EXPECT_EQ(RecNo(), 1);
  // Moving back from the first record stays on it and raises the beginning flag.
  SKIP(-1);
  EXPECT_EQ(RecNo(), 1);
  EXPECT_TRUE(dBOF());
  SKIP(2);
  EXPECT_EQ(RecNo(), 3);
  EXPECT_EQ(GetFieldStr(1), "P3        ");
  // Stepping past the last record is allowed once: the position becomes the count plus one, here
  // 4. A further SKIP forward is the error.
  SKIP(1);
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecNo(), 4);
  EXPECT_EQ(GetFieldStr(1), "          ");  // cleared at end
  SKIP(1);
  EXPECT_EQ(ErrorNumber(), 212);
  EXPECT_EQ(Errors().context, "Database \"" + DbfName() + "\" is past EOF. [SKIP]");
  // The end position counts as record 4, so one step back lands on 3, and the earlier 212 no
  // longer shows after the successful call.
  SKIP(-1);
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(RecNo(), 3);
  SKIP(-100);
  EXPECT_EQ(RecNo(), 1);
  EXPECT_TRUE(dBOF());
  GoBottom();
  EXPECT_EQ(RecNo(), 3);
  GO(2);
  EXPECT_EQ(GetFieldLong(3), 2);
  // A number out of range is an error and also moves the area to the end position, which is why
  // the Replace below is refused as being at EOF.
  GO(9);
  EXPECT_EQ(ErrorNumber(), 212);
  EXPECT_EQ(Errors().context, "Invalid record number = 9 Database \"" + DbfName() + "\" [GO]");
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecNo(), 4);
  Replace();
  EXPECT_EQ(Errors().context, "Database \"" + DbfName() + "\" is at EOF. [REPLACE]");
  SKIP(0);  // at end: buffer cleared, no error
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST_F(DbfTest, DeleteRecallAndSkipDeleted) {
  const std::string p = MakePeople();
  USE(p);
  for (int i = 1; i <= 4; ++i) AddPerson("P" + std::to_string(i), 0, i, "", false);
  GO(1);
  DeleteRec();
  GO(4);
  DeleteRec();
  EXPECT_TRUE(Deleted());
  // The area is still open here, so the delete mark must have reached the file without a close.
  // Offset 225 is the flag byte of record 1.
  auto b = ReadBytes(p);
  EXPECT_EQ(b[32 * 7 + 1], '*');
  // From here GoTop, GoBottom and SKIP pass over deleted records. Records 1 and 4 are deleted, so
  // the visible ones are 2 and 3.
  Settings().skip_deleted = true;
  GoTop();
  EXPECT_EQ(RecNo(), 2);
  GoBottom();
  EXPECT_EQ(RecNo(), 3);
  SKIP(1);  // record 4 is hidden: at end
  EXPECT_TRUE(dEOF());
  GO(4);  // GO ignores visibility
  EXPECT_EQ(RecNo(), 4);
  // Recalling record 4 makes it visible again, so GoBottom now finds it rather than 3.
  RecallRec();
  EXPECT_FALSE(Deleted());
  GoBottom();
  EXPECT_EQ(RecNo(), 4);
  GO(2);
  DeleteRec();
  GO(3);
  DeleteRec();
  GO(4);
  DeleteRec();
  // With all four records hidden GoTop ends at the end position, 4 + 1 = 5, the same place as
  // running off the last record.
  GoTop();  // everything deleted
  EXPECT_TRUE(dEOF());
  EXPECT_EQ(RecNo(), 5);
}

TEST_F(DbfTest, ReplaceShowsWhatTheFileHolds) {
  USE(MakePeople());
  AddPerson("Big", 0, 0, "", false);
  PutFieldReal(2, 123456.78);  // 9 characters in an 8-character field
  PutFieldLong(3, 1234567);
  // Values too wide for their fields are no error. The file gets asterisks over the full width, 8
  // + 5 = 13, and the buffer then reads 0 for both, in line with what a fresh read of asterisks
  // gives.
  Replace();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(GetFieldReal(2), 0);
  EXPECT_EQ(GetFieldLong(3), 0);
  auto b = ReadBytes(DbfName());
  EXPECT_EQ(Text(b, 32 * 7 + 1 + 11, 13), "*************");
}

// One pair for both directions: `stored` is the eight-character YYYYMMDD text of the file, `text`
// its form under the given format number, with four-digit years if `four` is set.
struct DateCase {
  int format;
  bool four;
  std::string stored;
  std::string text;
};

TEST_F(DbfTest, DateFormatsRoundTrip) {
  const DateCase cases[] = {
      {0, false, "19991231", "12/31/99"},  {1, false, "19991231", "99.12.31"}, {2, false, "19991231", "31/12/99"},
      {3, false, "19991231", "31-12-99"},  {4, false, "19991231", "31.12.99"}, {6, false, "19991231", "31.12.99"},
      {8, false, "19991231", "31.12.99"},  {0, true, "19991231", "12/31/1999"}, {1, true, "20240229", "2024.02.29"},
      {3, true, "18000101", "01-01-1800"}, {0, false, "        ", "  /  /  "}, {1, true, "        ", "    .  .  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DateFromStored(c.stored, c.format, c.four), c.text);
    // The last argument is the century for two-digit years: "12/31/99" with 19 gives 19991231.
    // With four-digit years the text's own century wins, as 01-01-1800 shows.
    const std::string back = DateToStored(c.text, c.format, c.four, 19);
    if (c.four || c.stored == "        ") {
      EXPECT_EQ(back, c.stored);
    } else {
      EXPECT_EQ(back, "19" + c.stored.substr(2));
    }
  }
  EXPECT_EQ(DateFromStored("1999x231", 0, false), "  /  /  ");  // not a date: blank
  // Text that is not a date turns into the blank date of eight spaces, as does a template with no
  // digits.
  EXPECT_EQ(DateToStored("ab/cd/ef", 0, false, 20), "        ");
  EXPECT_EQ(DateToStored("  -  -    ", 0, true, 20), "        ");
  EXPECT_EQ(BlankDate(3, false), "  -  -  ");
}

TEST_F(DbfTest, FieldTextUsesCountrySettings) {
  USE(MakePeople());
  AddPerson("Ann", 1234.5, 7, "02/03/04", true);
  // The record is already stored, so these settings change only how its values are shown: 1234.5
  // comes out as " 1234,50".
  Settings().decimal_point = ',';
  Settings().answer_yes = 'J';
  EXPECT_EQ(FieldText(1), "Ann       ");
  EXPECT_EQ(FieldText(2), " 1234,50");
  EXPECT_EQ(FieldText(3), "    7");
  EXPECT_EQ(FieldText(5), "J");
  EXPECT_EQ(FieldText(6), "memo");
  // Lower-case "memo" stands for a memo number of 0, upper case for a record that has a memo text.
  // A nonzero number in the buffer is enough to switch it.
  PutFieldLong(6, 3);
  EXPECT_EQ(FieldText(6), "MEMO");
  // Date format switch: the next read shows the new format; four-digit years widen D.
  Settings().date_format = 4;
  Settings().four_digit_years = true;
  // The buffer holds the date as text in the format in force when it was read, so the record has
  // to be read again after the switch. February 3 then shows as 03.02.; the year is not compared
  // because it depends on the current century.
  GO(1);
  EXPECT_EQ(FieldText(4).substr(0, 6), "03.02.");
  EXPECT_EQ(FieldText(4).size(), 10u);
  EXPECT_EQ(FieldLen(4), 10);
}

TEST_F(DbfTest, LogicalAndNumberReadingOfForeignText) {
  const std::string p = Path("T.DBF");
  CreateDbf(p, {{"L", 'L', 1, 0}, {"N", 'N', 6, 2}, {"I", 'N', 4, 0}});
  USE(p);
  struct Row {
    std::string image;  // L N I
    bool l;
    double n;
    int32_t i;
  } rows[] = {
      {"T  1.50  12", true, 1.5, 12}, {"t -1.00 -12", true, -1, -12}, {"Y   .25    ", true, 0.25, 0},
      {"y      1e3", true, 0, 0},     {"Fabcdef 1.5", false, 0, 0},   {"?  1.2.3 x1", false, 0, 0},
      {"N 99999 999", false, 99999, 999}, {"T1.5e2   1", true, 150, 1}, {"F9e999   1", false, 0, 1},
  };
  for (const auto& r : rows) {
    // The rows go straight into the area's raw record image, past the field conversion, so the
    // file holds text the engine would not write itself.
    WorkArea* wa = Selected();
    wa->image.assign(wa->record_length, ' ');
    std::memcpy(wa->image.data() + 1, r.image.data(), r.image.size());
    // Writing at the count plus one appends a record.
    PutDbfRecord(RecCount() + 1);
  }
  GoTop();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.image);
    EXPECT_EQ(GetFieldBool(1), r.l);
    EXPECT_DOUBLE_EQ(GetFieldReal(2), r.n);
    // An integer field accepts plain digits only: 1.5 reads as 0 here, although a field with
    // decimals accepts even an exponent, as 1.5e2 giving 150.
    EXPECT_EQ(GetFieldLong(3), r.i);
    SKIP(1);
  }
}

TEST_F(DbfTest, UseErrors) {
  const std::string p = MakePeople();
  // Exactly the buffer size of a PEOPLE record. A buffer given to USE must match that size: 0 is
  // refused with 220 and 20 bytes with 216.
  uint8_t buf[38];
  USE(p, buf, 0);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_NE(Errors().context.find("Buffer is NIL or size is zero, attempting to open "), std::string::npos);

  uint8_t small[20];
  USE(p, small, sizeof small);
  EXPECT_EQ(ErrorNumber(), 216);
  const std::string name = ExpandPath(p);  // as given: the case is kept
  EXPECT_EQ(Errors().context,
            "Database record/buffer size mismatch: " + name + " [USE]\n\rRecord Size=38, Buffer Size=20");
  EXPECT_EQ(Selected(), nullptr);  // the area ends up closed

  USE(p, buf, sizeof buf);
  ASSERT_EQ(ErrorNumber(), 0);
  Select(2);
  // Paths are compared without regard to case, so the same file cannot be open in two areas under
  // two spellings.
  USE(Path("people.dbf"));  // the same file in another case
  EXPECT_EQ(ErrorNumber(), 214);
  EXPECT_EQ(Errors().context, "File: " + ExpandPath(Path("people.dbf")) + " is already in use. [USE]");

  CreateDbf(Path("OTHER"), {{"A", 'C', 1, 0}});
  // The alias follows the file name in the same string. PEOPLE belongs to area 1, so the file is
  // refused and area 2 stays closed.
  USE(Path("other") + " alias people");
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Alias name \"PEOPLE\" already in use. [USE]");
  EXPECT_EQ(Selected(), nullptr);
  // Extra blanks and the case of the keyword do not matter, and the alias is stored in upper case.
  USE("  " + Path("other") + "   ALIAS   second  ");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(Alias(), "SECOND");
  Select(1);
  SelectAlias(" second ");
  EXPECT_EQ(SelectedArea(), 2);
  SelectAlias("nope");
  EXPECT_EQ(Errors().context, "Alias name \"NOPE\" not found. [SelectAlias]");

  // A name without an extension gets .DBF, which the expected message shows.
  USE(Path("MISSING"));
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_NE(Errors().context.find("Failure to open "), std::string::npos);
  EXPECT_NE(Errors().context.find("MISSING.DBF [OpenDbf]"), std::string::npos);
}

// A file the user may not write opens for reading: it reads as usual, every
// write is refused with 5 and the routine's name, and the file (with its
// memo file) stays byte for byte as it was.
TEST_F(DbfTest, AReadOnlyFileOpensForReadingAndRefusesEveryWrite) {
  const std::string p = MakePeople();
  USE(p);
  AddPerson("Ann", 1.5, 2, "01/02/99", true);
  AddPerson("Bob", 2.5, 3, "03/04/99", false);
  GO(1);
  // WriteMemo returns the number that the memo field stores, and Replace then writes the record
  // holding it. Without the Replace the text would have no record pointing to it.
  PutFieldLong(6, WriteMemo({"a memo"}));
  Replace();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  CloseDatabases();
  const std::string dbt = Path("PEOPLE.DBT");
  ::chmod(p.c_str(), 0444);
  ::chmod(dbt.c_str(), 0444);
  // Taken after both files are closed, so the contents are final and can be compared after the
  // read-only session.
  const std::string dbf_bytes = test::ReadText(p), dbt_bytes = test::ReadText(dbt);

  USE(p);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_TRUE(ReadOnlyDbf());
  EXPECT_EQ(RecCount(), 2);
  GO(2);
  EXPECT_EQ(FieldText(1), "Bob       ");
  GO(1);
  EXPECT_EQ(ReadMemo(GetFieldLong(6)), (std::vector<std::string>{"a memo"}));
  struct Case {
    const char* routine;
    // A plain function pointer is enough since the lambdas capture nothing; they act on the
    // selected area.
    void (*write)();
  };
  const Case cases[] = {
      {"Replace/Append/PutDbfRecord", [] { PutFieldStr(1, "Changed"); Replace(); }},
      {"Replace/Append/PutDbfRecord", [] { ClearRecord(); Append(); }},
      {"DeleteRec/RecallRec", [] { DeleteRec(); }},
      {"Pack", [] { Pack(); }},
      {"WriteMemo", [] { WriteMemo({"another"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    ClearError();
    // Going back to record 1 reads it afresh, so an edit left in the buffer by the case before
    // does not carry over.
    GO(1);
    c.write();
    EXPECT_EQ(ErrorNumber(), 5);
    EXPECT_EQ(Errors().context, "File:  " + DbfName() + " is open for reading only [" + c.routine + "]");
  }
  EXPECT_EQ(RecCount(), 2);
  GO(1);
  EXPECT_FALSE(Deleted());
  ClearError();
  // Closing is part of the check: it must not try to write the header's date or count to the
  // read-only file.
  CloseDatabases();
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_TRUE(test::ReadText(p) == dbf_bytes);
  EXPECT_TRUE(test::ReadText(dbt) == dbt_bytes);

  // Writable again, it opens for writing.
  ::chmod(p.c_str(), 0644);
  ::chmod(dbt.c_str(), 0644);
  USE(p);
  EXPECT_FALSE(ReadOnlyDbf());
}

TEST_F(DbfTest, HaltingFailureLeavesTheAreaClosed) {
  const std::string p = MakePeople();
  uint8_t small[5];
  SetHaltOn();
  // The exception leaves USE halfway through opening, so the area has to be closed before it is
  // thrown. The last USE of this test would fail if the file were still held open.
  EXPECT_THROW(USE(p, small, sizeof small), HaltException);
  EXPECT_EQ(Errors().number, 216);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_THROW(USE(Path("NOPE")), HaltException);
  SetHaltOff();
  USE(p);  // nothing was left open
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST_F(DbfTest, NoDatabaseAndFieldNumberErrors) {
  // Nothing is open in area 7, so each query returns an empty value of its type, and the message
  // names the routine and the area.
  Select(7);
  EXPECT_EQ(RecCount(), 0);
  EXPECT_EQ(ErrorNumber(), 215);
  EXPECT_EQ(Errors().context, "No database in use [RecCount]  WorkArea =  7");
  EXPECT_EQ(FieldType(1), ' ');
  EXPECT_EQ(Errors().context, "No database in use [FieldType]  WorkArea =  7");
  EXPECT_EQ(LUpdate(), "");
  EXPECT_EQ(Alias(), "");

  USE(MakePeople());
  // An unknown name is reported by the result 0 alone, without an error. Clearing first makes the
  // next check speak for FieldNo and not for an earlier call.
  ClearError();
  EXPECT_EQ(FieldNo("nosuch"), 0);
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(FieldNo("amount   "), 2);
  EXPECT_EQ(FieldType(0), ' ');
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Invalid field number. [FieldType(0)]");
  // The table has six fields, so 7 is the first number out of range. Number 0 is valid here,
  // though not for FieldType, and gives the start of the record buffer.
  EXPECT_EQ(FieldAddress(7), nullptr);
  EXPECT_EQ(Errors().context, "Invalid field number. [FieldAddress(7)]");
  EXPECT_EQ(FieldAddress(0), FieldAddress(0));
  // Field 2 starts after the delete flag and the 11 bytes of NAME: 1 + 11 = 12.
  EXPECT_EQ(static_cast<uint8_t*>(FieldAddress(2)) - static_cast<uint8_t*>(FieldAddress(0)), 12);
}

TEST_F(DbfTest, SelectRules) {
  Select(0);
  EXPECT_EQ(SelectedArea(), 1);
  Select(34);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Invalid workarea selected = [Select(34)]");
  for (int n = 1; n <= kWorkAreas; ++n) {
    // Select(0) picks the lowest area with no table open. Opening one table per round makes round
    // n land on area n, until none is left after the loop.
    Select(0);
    ASSERT_EQ(SelectedArea(), n);
    const std::string copy = Path("A" + std::to_string(n) + ".DBF");
    CreateDbf(copy, {{"A", 'C', 1, 0}});
    USE(copy);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  }
  Select(0);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "No free workarea available [Select(0)]");
  CloseDatabases();
  EXPECT_EQ(SelectedArea(), 1);
  Select(0);
  EXPECT_EQ(SelectedArea(), 1);
}

TEST_F(DbfTest, HeapShortageGives217AndLeavesAreaClosed) {
  const std::string p = MakePeople();
  auto& heap = platform::HeapBudget::instance();
  heap.set_limit(heap.used() + 200);  // the image fits, the descriptor does not
  USE(p);
  EXPECT_EQ(ErrorNumber(), 217);
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(Errors().context.rfind("[USE(", 0), 0u);
  EXPECT_EQ(Selected(), nullptr);
  // With 10 bytes left the open fails at an earlier allocation than above, which carries a
  // different message under the same number 217.
  heap.set_limit(heap.used() + 10);
  USE(p);
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context.rfind("Not enough memory to open ", 0), 0u);
  heap.set_limit(std::nullopt);
  USE(p);
  EXPECT_EQ(ErrorNumber(), 0);
}

TEST_F(DbfTest, LUpdateInCountryFormat) {
  const std::string p = MakePeople();
  auto b = ReadBytes(p);
  // Bytes 1 to 3 are the year since 1900, the month and the day: December 31, 1999.
  b[1] = 99, b[2] = 12, b[3] = 31;
  WriteBytes(p, b);
  USE(p);
  EXPECT_EQ(LUpdate(), "12/31/99");
  Settings().date_format = 1;
  EXPECT_EQ(LUpdate(), "99.12.31");
  Settings().date_format = 3;
  Settings().four_digit_years = true;
  EXPECT_EQ(LUpdate(), "31-12-1999");
}

// A dBASE II file: count 16-bit at 1, date month/day/year at 3..5, record
// length at 6, 16-byte descriptors from 8, header length 521.
std::vector<uint8_t> DbaseTwo() {
  // 521 = 8 + 32 * 16 + 1: the fixed part, room for 32 descriptors and the end byte. The records
  // start there however few fields are in use.
  std::vector<uint8_t> b(521, 0);
  b[0] = 2;
  PutLE16(&b[1], 2);
  b[3] = 7, b[4] = 4, b[5] = 86;
  PutLE16(&b[6], 1 + 6 + 4);
  std::memcpy(&b[8], "CODE", 4);
  b[8 + 11] = 'C', b[8 + 12] = 6;
  std::memcpy(&b[24], "PRICE", 5);
  // Within a 16-byte descriptor the type is at 11, the length at 12 and the decimals at 15.
  b[24 + 11] = 'N', b[24 + 12] = 4, b[24 + 15] = 1;
  b[40] = 0x0D;
  // Each literal is one 11-byte record, flag, six for CODE and four for PRICE. The explicit end r
  // + 11 keeps the closing zero out of the file.
  for (const char* r : {" ABC    1.5", "*XYZ   12.0"}) b.insert(b.end(), r, r + 11);
  b.push_back(0x1A);
  return b;
}

TEST_F(DbfTest, ReadsAndUpdatesDbaseTwoFiles) {
  const std::string p = Path("OLD.DBF");
  WriteBytes(p, DbaseTwo());
  USE(p);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(RecCount(), 2);
  EXPECT_EQ(FieldCount(), 2);
  EXPECT_EQ(Field(2), "PRICE");
  EXPECT_EQ(LUpdate(), "07/04/86");
  EXPECT_EQ(GetFieldStr(1), "ABC   ");
  EXPECT_DOUBLE_EQ(GetFieldReal(2), 1.5);
  SKIP(1);
  EXPECT_TRUE(Deleted());
  // Editing a deleted record keeps its mark: the stored text checked below still starts with an
  // asterisk.
  PutFieldReal(2, 9.9);
  Replace();
  USE("");
  auto b = ReadBytes(p);
  // An update keeps the old layout, with the version byte 2, the 16-bit count at 1 and the date in
  // month, day, year order.
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(GetLE16(b.data(), b.size(), 1), 2);
  int y, m, d;
  Today(&y, &m, &d);
  EXPECT_EQ(b[3], m);
  EXPECT_EQ(b[4], d);
  EXPECT_EQ(b[5], y - 1900);
  EXPECT_EQ(GetLE16(b.data(), b.size(), 6), 11);
  EXPECT_EQ(Text(b, 521 + 11, 11), "*XYZ    9.9");
}

// A small valid dBASE III file to corrupt: fields NAME C4, N N3.
std::vector<uint8_t> SmallFile() {
  // Header and two descriptors give 97 bytes; with two 8-byte records and the end mark the
  // finished file has 114. The cases that corrupt it rely on these sizes.
  std::vector<uint8_t> b(32 * 3 + 1, 0);
  b[0] = 3;
  b[1] = 124, b[2] = 1, b[3] = 2;
  PutLE32(&b[4], 2);
  PutLE16(&b[8], 97);
  PutLE16(&b[10], 8);
  std::memcpy(&b[32], "NAME", 4);
  b[32 + 11] = 'C', b[32 + 16] = 4;
  std::memcpy(&b[64], "N", 1);
  b[64 + 11] = 'N', b[64 + 16] = 3;
  b[96] = 0x0D;
  const std::string rows = " abcd  1 efgh 22";
  b.insert(b.end(), rows.begin(), rows.end());
  b.push_back(0x1A);
  return b;
}

TEST_F(DbfTest, CorruptedFilesAreRefusedOrReadSafely) {
  struct Case {
    const char* what;
    void (*mutate)(std::vector<uint8_t>&);
    int error;          // on USE
    const char* text;   // part of the context
  } cases[] = {
      {"empty file", [](auto& b) { b.clear(); }, 210, " is not a dBASE database."},
      {"bad version", [](auto& b) { b[0] = 0x30; }, 210, " is not a dBASE database."},
      {"short header", [](auto& b) { b.resize(20); }, 210, " is not a dBASE database."},
      {"header longer than file", [](auto& b) { PutLE16(&b[8], 300); }, 210, " is not a dBASE database."},
      {"no terminator", [](auto& b) { b[96] = 'X'; }, 210, "no end of the field list"},
      {"terminator past header length", [](auto& b) { PutLE16(&b[8], 90); }, 210, "no end of the field list"},
      {"bad type", [](auto& b) { b[64 + 11] = 'Q'; }, 211, "Field: N [Q] in "},
      {"record length too short", [](auto& b) { PutLE16(&b[10], 5); }, 210, "does not hold its fields"},
      {"record length zero", [](auto& b) { PutLE16(&b[10], 0); }, 210, "does not hold its fields"},
      {"count beyond 31 bits", [](auto& b) { PutLE32(&b[4], 0x80000000u); }, 0, ""},
      {"count of 0x7FFFFFFF", [](auto& b) { PutLE32(&b[4], 0x7FFFFFFFu); }, 0, ""},
      {"count beyond file", [](auto& b) { PutLE32(&b[4], 1000000); }, 0, ""},
      {"count one beyond file", [](auto& b) { PutLE32(&b[4], 3); }, 0, ""},
      {"no end byte", [](auto& b) { b.pop_back(); }, 0, ""},
      {"record longer than fields", [](auto& b) {
         PutLE16(&b[10], 9);
         // Drops the old records and writes 9-byte ones. The byte behind the last field belongs to
         // no field and must not disturb the reading.
         b.resize(97);
         for (const char* r : {" abcd  1x", " efgh 22y"}) b.insert(b.end(), r, r + 9);
       }, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = SmallFile();
    c.mutate(b);
    const std::string p = Path("BAD.DBF");
    WriteBytes(p, b);
    ClearError();
    USE(p);
    EXPECT_EQ(ErrorNumber(), c.error) << Errors().context;
    // Cases that open have an empty text, which find matches at position 0, so this line tests
    // only the refused ones.
    EXPECT_NE(Errors().context.find(c.text), std::string::npos) << Errors().context;
    if (c.error) {
      EXPECT_EQ(Selected(), nullptr);
      continue;
    }
    EXPECT_EQ(GetFieldStr(1), "abcd");
    // A count the file cannot hold opens as the count it holds, for reading.
    EXPECT_EQ(RecCount(), 2);
    GoBottom();
    EXPECT_EQ(GetFieldLong(2), 22);
    // The file holds two records, so a count above 2 in the header claims more than is there.
    const bool short_count = GetLE32(b.data(), b.size(), 4) > 2;
    const auto before = ReadBytes(p);
    ClearError();
    Append();
    if (short_count) {
      // Writes are refused until the file is packed.
      EXPECT_EQ(ErrorNumber(), 213);
      EXPECT_NE(Errors().context.find("pack it to repair it"), std::string::npos) << Errors().context;
      USE("");
      // Neither the refused Append nor the close may touch the file: the wrong count stays until
      // Pack replaces it.
      EXPECT_EQ(ReadBytes(p), before);
      USE(p);
      Pack();
      EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
      // This repeats the Append refused above, so both kinds of file reach the checks below with 2
      // + 1 = 3 records.
      Append();
    }
    EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
    EXPECT_EQ(RecCount(), 3);
    USE("");
  }
}

TEST_F(DbfTest, MoreThan128FieldsAreRefused) {
  // File header, 129 descriptors and the end byte. The record length 130 fits 129 one-character
  // fields and the flag, which leaves the number of fields as the fault to report.
  std::vector<uint8_t> b(32 * 130 + 1, 0);
  b[0] = 3;
  PutLE16(&b[8], static_cast<uint16_t>(b.size()));
  PutLE16(&b[10], 130);
  for (int i = 0; i < 129; ++i) {
    uint8_t* d = &b[32 * (i + 1)];
    d[0] = 'F';
    d[11] = 'C';
    d[16] = 1;
  }
  b[32 * 130] = 0x0D;
  WriteBytes(Path("WIDE.DBF"), b);
  USE(Path("WIDE"));
  EXPECT_EQ(ErrorNumber(), 210);
  EXPECT_NE(Errors().context.find("more than 128 fields"), std::string::npos);
}

TEST_F(DbfTest, CommitWritesKeepsHeaderCurrent) {
  const std::string p = MakePeople();
  USE(p);
  Settings().commit_writes = true;
  AddPerson("A", 1, 1, "", false);
  // With commit_writes on, the count and the end byte are right after each write, not only after a
  // close.
  auto b = ReadBytes(p);  // area still open
  EXPECT_EQ(GetLE32(b.data(), b.size(), 4), 1u);
  EXPECT_EQ(b.back(), 0x1A);
}

TEST_F(DbfTest, FileHelpers) {
  const std::string a = Path("ONE.TXT"), b2 = Path("TWO.TXT");
  WriteBytes(a, {1});
  WriteBytes(b2, {2});
  WriteBytes(Path("KEEP.DAT"), {3});
  EXPECT_TRUE(FileExists(a));
  EXPECT_TRUE(FileExists(Path("one.txt")));
  EXPECT_TRUE(FileExists(Path("*.TXT")));
  EXPECT_FALSE(FileExists(Path("NONE.TXT")));
  RenameFile(a, Path("THREE.TXT"));
  EXPECT_EQ(ErrorNumber(), 0);
  // A rename never replaces an existing file: it fails with 5 and names both paths.
  RenameFile(Path("THREE.TXT"), b2);  // the target exists
  EXPECT_EQ(ErrorNumber(), 5);
  EXPECT_EQ(Errors().context, "Error renaming " + Path("THREE.TXT") + " to " + b2);
  ClearError();
  // The pattern removes TWO.TXT and THREE.TXT and must leave KEEP.DAT. A wildcard works in
  // FileExists too.
  EraseFile(Path("*.TXT"));
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_FALSE(FileExists(Path("*.TXT")));
  EXPECT_TRUE(FileExists(Path("KEEP.DAT")));
  EraseFile(Path("GONE.DAT"));
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_EQ(Errors().context, "Error erasing " + Path("GONE.DAT"));

  EXPECT_TRUE(ValidFileName(Path("NEW.DBF")));
  EXPECT_FALSE(platform::dos::exists(Path("NEW.DBF")));
  // A single missing directory level still counts as valid, while the two missing levels in the
  // last check do not.
  EXPECT_TRUE(ValidFileName(Path("SUB/NEW.DBF")));
  EXPECT_FALSE(platform::dos::exists(Path("SUB")));  // the test directory is removed again
  EXPECT_TRUE(ValidFileName("  " + Path("KEEP.DAT") + " "));
  EXPECT_FALSE(ValidFileName("A B"));
  EXPECT_FALSE(ValidFileName("   "));
  EXPECT_FALSE(ValidFileName(Path("NO/SUCH/DIR.DBF")));
}

TEST_F(DbfTest, Real48Conversion) {
  for (double v : {0.0, 1.0, -1.0, 0.5, 123.45, -98765.4321, 1e-30, 1.7e38, 3e-39}) {
    uint8_t r[6];
    ASSERT_TRUE(DoubleToReal48(v, r)) << v;
    // The tolerance is relative, so 0.0 must come back exactly. A 40-bit significand is good to
    // about 1e-12, which 1e-11 leaves room for.
    EXPECT_NEAR(Real48ToDouble(r), v, std::fabs(v) * 1e-11) << v;
  }
  uint8_t one[6];
  DoubleToReal48(1.0, one);
  // The first byte is the exponent with a bias of 129 for a significand from 1 up to 2, and the
  // leading 1 bit is not stored. So 1.0 is 0x81 followed by zeros.
  const uint8_t expect[6] = {0x81, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(one, expect, 6), 0);
  uint8_t r[6];
  // A value above the range and a NaN are refused by the return value, while one too small
  // succeeds and becomes 0.
  EXPECT_FALSE(DoubleToReal48(1e39, r));
  EXPECT_FALSE(DoubleToReal48(std::nan(""), r));
  DoubleToReal48(1e-40, r);  // below the range: 0
  EXPECT_EQ(Real48ToDouble(r), 0);

  // Every value in range becomes the nearest one with a 40-bit significand,
  // halves away from zero, including the carries into the next power of two.
  auto nearest = [](double v) {
    int e = 0;
    const double m = std::frexp(v, &e);  // 0.5 <= |m| < 1
    // Scales the significand to a 40-bit integer, rounds it and scales back. std::round takes
    // halves away from zero whatever the rounding mode is.
    return std::ldexp(std::round(std::ldexp(m, 40)), e - 40);
  };
  uint64_t seed = 99;
  // A fixed seed and unsigned wrap-around give the same values on every run, so a failure can be
  // repeated.
  auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
  for (int i = 0; i < 200000; ++i) {
    // The sign and fraction stay random while the exponent is replaced by one from -127 to 124,
    // inside the 6-byte range even after a carry.
    uint64_t bits = next();
    // Exponents inside the 6-byte range, with fractions near a carry often.
    bits = (bits & 0x800FFFFFFFFFFFFFu) | (static_cast<uint64_t>(1023 - 127 + static_cast<int>(next() % 252)) << 52);
    // Sets the upper 40 of the 52 fraction bits. The format stores 39, so those are all ones and
    // the first dropped bit is one too, which makes the rounding carry into the next power of two.
    if (i % 4 == 0) bits |= 0x000FFFFFFFFFF000u;
    const double v = std::bit_cast<double>(bits);
    ASSERT_TRUE(DoubleToReal48(v, r)) << v;
    ASSERT_EQ(Real48ToDouble(r), nearest(v)) << std::hexfloat << v;
  }
  // Forty one-bits at the top exponent, 255 - 129 = 126.
  const double largest = std::ldexp(2.0 - std::ldexp(1.0, -39), 126);
  EXPECT_TRUE(DoubleToReal48(largest, r));
  EXPECT_EQ(Real48ToDouble(r), largest);
  // The double just below 2^127 lies more than half a step above the largest value, so the refusal
  // has to come after rounding, not from the exponent of the input.
  EXPECT_FALSE(DoubleToReal48(std::nextafter(std::ldexp(2.0, 126), 0.0), r));  // rounds up past the top
  EXPECT_TRUE(DoubleToReal48(std::ldexp(1.0, -128), r));                        // the smallest
  EXPECT_EQ(Real48ToDouble(r), std::ldexp(1.0, -128));
  DoubleToReal48(std::ldexp(1.0, -129), r);
  EXPECT_EQ(Real48ToDouble(r), 0);
}

TEST_F(DbfTest, ExitClosesEngineSlotsAndAreas) {
  const std::string p = MakePeople();
  CreateDbf(Path("SRC"), {{"A", 'C', 2, 0}});
  // The engine keeps slots of its own beside the user's work areas. One of each is opened to show
  // that ExitDbfEngine closes both.
  SelectSlot(kAppendFromSlot);
  USE(Path("SRC") + " ALIAS *FROMFILE");
  ASSERT_EQ(ErrorNumber(), 0);
  Select(3);
  USE(p);
  AddPerson("X", 0, 0, "", false);
  ExitDbfEngine();
  EXPECT_EQ(Slot(kAppendFromSlot), nullptr);
  EXPECT_EQ(Slot(3), nullptr);
  auto b = ReadBytes(p);
  // The area was never closed by the test, so the count of 1 shows that leaving the engine also
  // finishes the header.
  EXPECT_EQ(GetLE32(b.data(), b.size(), 4), 1u);
}

}  // namespace
}  // namespace zynex::db

namespace zynex::db {
namespace {

// Field numbers are read by a short route for plain decimals; it must give
// the same double, bit for bit, as the general conversion.
TEST(FieldNumberText, ReadsAsTheGeneralConversionDoes) {
  // Reference for ParseReal: trims blanks, drops one leading plus, which std::from_chars does not
  // take, and requires the whole remaining text to be used.
  auto reference = [](std::string_view text) -> std::optional<double> {
    std::string s(text);
    s.erase(0, s.find_first_not_of(' '));
    // For text of blanks only, the first erase empties the string; find_last_not_of then returns
    // npos, and npos + 1 wraps to 0, so this erase is harmless and the result is nullopt.
    s.erase(s.find_last_not_of(' ') + 1);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
  };
  uint64_t seed = 12345;
  auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(next() >> 60);  // 1 to 16
    std::string text = (next() >> 63) ? "-" : " ";
    for (int d = 0; d < digits; ++d) text.push_back(static_cast<char>('0' + (next() >> 33) % 10));
    // Counts the digits behind the point: "-1234" with 1 becomes "-123.4", and 0 gives a trailing
    // point. A value equal to `digits` leaves the number without one.
    const int point = static_cast<int>((next() >> 40) % static_cast<uint64_t>(digits + 1));
    if (point < digits) text.insert(text.size() - static_cast<size_t>(point), ".");
    const auto got = ParseReal(text), want = reference(text);
    ASSERT_TRUE(got.has_value() && want.has_value()) << text;
    // Comparing bytes also tells -0.0 from 0.0, which == would treat as equal.
    ASSERT_EQ(std::memcmp(&*got, &*want, sizeof(double)), 0) << text;
  }
  // Texts outside the simple pattern: signs without digits, exponents, inner blanks and more
  // digits than the random ones have. Both sides must agree on refusing as well as on the value.
  for (const char* text : {"", " ", ".", "-", "+.", "1e5", "1.5e-3", "  +7.25 ", "5.", ".5", "-.5", "1..2", "1 2",
                           "99999999999999999999.5", "0.000000000000000000000001"}) {
    const auto got = ParseReal(text), want = reference(text);
    ASSERT_EQ(got.has_value(), want.has_value()) << text;
    if (got) {
      EXPECT_EQ(*got, *want) << text;
    }
  }

  // ParseLong takes whole numbers in the 32-bit range, with both limits and the first value beyond
  // each. Leading zeros do not count towards overflow, and "1.0" is refused although its value is
  // whole.
  struct Case { const char* text; std::optional<int32_t> value; } cases[] = {
      {"  42", 42}, {"+7", 7}, {"-0", 0}, {"000000000000012", 12}, {"2147483647", 2147483647},
      {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN}, {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt},
      {"1.0", std::nullopt}, {"+-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLong(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace zynex::db
