/*
 * Runs the dbftool executable as a child process and checks its output, error text and exit
 * status. Tables are built with the tool's own create and append; for states those commands don't
 * produce, a test reads the file back, changes bytes and stores it with spit(). Each command works
 * on the files the one before it left, so their order matters. ok() demands status 0 and an empty
 * standard error, while run() hands back the whole result, for commands that fail or warn. Status
 * 1 is a failed command, 2 wrong usage and 3 a search without a match.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/tools/dbftool_run.h"

namespace zynex::test {
namespace {

// Replaces the whole file. The stream is a temporary, so it is flushed and closed when the
// statement ends, before the next dbftool process reads the file.
void spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// googletest makes a new object, and with it a new dir_, for each test, so a test may change
// people.dbf freely.
class DbftoolTest : public DbftoolFixture {
 protected:
  // Makes records 1 (Müller), 2 (Ann) and 3 (Bob); the tests rely on these numbers. Ann's append
  // stops before NOTE and Bob's before OK, which covers the defaults: no memo text, and N for the
  // logical.
  void people() {
    ok({"create", "people.dbf", "NAME:C:10", "AGE:N:3", "PAY:n:8:2", "BORN:D", "OK:L", "NOTE:M"});
    ok({"append", "people.dbf", "M\xC3\xBCller", "42", "$1,234.50", "12/31/1999", "y", "first\nsecond"});
    ok({"append", "people.dbf", "Ann", "7", "3.5", "02/29/2024", "n"});
    ok({"append", "people.dbf", "Bob, \"B\"", "-1", "", "  /  /    "});
  }
};

TEST_F(DbftoolTest, ListShowsEveryRecordTabSeparated) {
  people();
  // The plain form keeps each field at full width: Müller has six characters and gets four blanks
  // to fill C 10, though it takes seven bytes in UTF-8. MEMO in capitals marks a record with a
  // memo text, memo one without.
  EXPECT_EQ(ok({"list", "people.dbf"}),
            " \tM\xC3\xBCller    \t 42\t 1234.50\t12/31/1999\tY\tMEMO\n"
            " \tAnn       \t  7\t    3.50\t02/29/2024\tN\tmemo\n"
            " \tBob, \"B\"  \t -1\t    0.00\t  /  /    \tN\tmemo\n");
  // CSV drops the padding, prints the memo text itself and quotes a value holding a comma, a quote
  // or a line break, with inner quotes doubled. The blank date comes out empty.
  EXPECT_EQ(ok({"list", "--csv", "people.dbf"}),
            "DELETED,NAME,AGE,PAY,BORN,OK,NOTE\r\n"
            ",M\xC3\xBCller,42,1234.50,12/31/1999,Y,\"first\nsecond\"\r\n"
            ",Ann,7,3.50,02/29/2024,N,\r\n"
            ",\"Bob, \"\"B\"\"\",-1,0.00,,N,\r\n");
}

// A failure anywhere in a command fails the command, and a header that
// counts more records than the file holds is reported and not written.
TEST_F(DbftoolTest, EveryErrorReachesTheExitStatus) {
  people();
  // The child process inherits this variable, and the low limit makes reading the memo text fail.
  // It is unset straight after the run because the later commands must succeed.
  setenv("ZYNEX_HEAP_LIMIT", "10000", 1);
  const ToolResult csv = run({"list", "--csv", "people.dbf"});
  unsetenv("ZYNEX_HEAP_LIMIT");
  EXPECT_EQ(csv.status, 1);
  EXPECT_NE(csv.err.find("Reading memo field in"), std::string::npos) << csv.err;

  std::string bytes = ReadText(dir_.file("people.dbf"));
  // The count is little-endian from byte 4: E8h 03h is 3 * 256 + 232 = 1000.
  bytes[4] = static_cast<char>(0xE8);  // 1000 records claimed, 3 held
  bytes[5] = 0x03;
  spit(dir_.file("people.dbf"), bytes);
  // ok() allows nothing on standard error, so struct must print this warning on standard output.
  const std::string shown = ok({"struct", "people.dbf"});
  EXPECT_NE(shown.find("Records:     3\nWarning:     the header counts 1000 records, the file holds 3"),
            std::string::npos) << shown;
  const ToolResult append = run({"append", "people.dbf", "Eve"});
  EXPECT_EQ(append.status, 1);
  EXPECT_NE(append.err.find("pack it to repair it"), std::string::npos) << append.err;
  EXPECT_EQ(ReadText(dir_.file("people.dbf")), bytes);
  ok({"pack", "people.dbf"});
  ok({"append", "people.dbf", "Eve"});
  // Pack has set the count back to 3, so the append makes 4. "Last" right behind the number shows
  // that the warning line is gone.
  EXPECT_NE(ok({"struct", "people.dbf"}).find("Records:     4\nLast"), std::string::npos);
}

// A number too wide for its field is stored as stars (by programs that let
// it through: dbftool refuses it) and reads back as 0; list shows the stars
// so the loss is visible.
TEST_F(DbftoolTest, ListShowsTheStarsOfANumberThatDidNotFit) {
  ok({"create", "wide.dbf", "AGE:N:3", "PAY:N:6:2"});
  ok({"append", "wide.dbf", "123", "999.99"});
  std::string file = ReadText(dir_.file("wide.dbf"));
  // Fields lie side by side without a separator, so the 3 bytes of AGE and the 6 of PAY form one
  // run, "123999.99", which becomes nine stars without changing the file's length.
  file.replace(file.find("123"), 9, std::string(9, '*'));
  spit(dir_.file("wide.dbf"), file);
  EXPECT_EQ(ok({"list", "wide.dbf"}), " \t***\t******\n");
  EXPECT_EQ(ok({"list", "--csv", "wide.dbf"}), "DELETED,AGE,PAY\r\n,***,******\r\n");
}

// A logical given as unknown is kept as "?" and lists as "?" both ways.
TEST_F(DbftoolTest, AnUnknownLogicalListsAsAQuestionMark) {
  ok({"create", "q.dbf", "OK:L"});
  ok({"append", "q.dbf", "?"});
  EXPECT_EQ(ok({"list", "q.dbf"}), " \t?\n");
  EXPECT_EQ(ok({"list", "--csv", "q.dbf"}), "DELETED,OK\r\n,?\r\n");
}

TEST_F(DbftoolTest, ListKeepsFieldsAfterANulByte) {
  ok({"create", "nul.dbf", "X:C:3", "Y:C:2"});
  ok({"append", "nul.dbf", "abc", "de"});
  std::string file = ReadText(dir_.file("nul.dbf"));
  // 32 bytes, 32 more for each of two fields and an end byte make 97. X starts at 98, so byte 99
  // is its b.
  ASSERT_EQ(file.substr(98, 5), "abcde");  // header of 97 bytes, then the deletion flag
  file[99] = '\0';
  spit(dir_.file("nul.dbf"), file);
  // The length 9 is needed because a string built from the bare literal would end at the NUL.
  EXPECT_EQ(ok({"list", "nul.dbf"}), std::string(" \ta\0c\tde\n", 9));
}

// A memo text without its end byte ends at the NUL padding of its block,
// and a header that counts more records than the file holds is warned of.
TEST_F(DbftoolTest, ListReadsOnlyWhatTheFileHolds) {
  ok({"create", "m.dbf", "NAME:C:4", "NOTE:M"});
  ok({"append", "m.dbf", "one", "hello\nworld"});
  std::string dbt = ReadText(dir_.file("m.dbt"));
  // The first 512 bytes of the DBT are its header block, so the search for the end byte starts
  // behind them.
  const size_t end = dbt.find('\x1A', 512);
  ASSERT_NE(end, std::string::npos);
  // The whole run of end bytes goes, since one left over could still end the text. The resize then
  // leaves the header block and one text block.
  for (size_t i = end; i < dbt.size() && dbt[i] == '\x1A'; ++i) dbt[i] = '\0';
  dbt.resize(1024, '\0');
  spit(dir_.file("m.dbt"), dbt);
  EXPECT_EQ(ok({"list", "--csv", "m.dbf"}), "DELETED,NAME,NOTE\r\n,one,\"hello\nworld\"\r\n");
  EXPECT_EQ(ok({"memo", "m.dbf", "1", "NOTE"}), "hello\nworld\n");

  std::string dbf = ReadText(dir_.file("m.dbf"));
  dbf[4] = 3;  // the record count, little-endian
  spit(dir_.file("m.dbf"), dbf);
  for (const char* form : {"", "--csv"}) {
    std::vector<std::string> args{"list", "m.dbf"};
    // The empty form means no option; passing it on would hand dbftool an empty argument.
    if (*form) args.push_back(form);
    // ok() would fail here, as list sends this warning to standard error while its status stays 0.
    const ToolResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("the header counts 3 records, the file holds 1"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("one"), std::string::npos);
  }
}

TEST_F(DbftoolTest, StructShowsFieldsCountAndDate) {
  people();
  const std::string out = ok({"struct", "people.dbf"});
  EXPECT_NE(out.find("Records:     3\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Last update: "), std::string::npos);
  // The type was given as a small n. BORN and NOTE below were created without a length and get 8
  // and 10.
  EXPECT_NE(out.find("    3  PAY         N       8    2\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    4  BORN        D       8    0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("    6  NOTE        M      10    0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Code page:   437 (language driver 00h)\n"), std::string::npos) << out;
  // File names are the host's UTF-8 already.
  ok({"create", "gr\xC3\xBC\xC3\x9F" "e.dbf", "X:C:1"});
  // The literal is split before the e because a hex escape takes in all hex digits that follow,
  // and e is one.
  const std::string grosse = ok({"struct", "gr\xC3\xBC\xC3\x9F" "e.dbf"});
  EXPECT_EQ(grosse.substr(0, grosse.find('\n')), "File:        " + dir_.path() + "/gr\xC3\xBC\xC3\x9F" "e.dbf");
}

TEST_F(DbftoolTest, DeleteRecallPackSearchAndMemo) {
  people();
  // Delete only sets a mark: the record is still listed, now with a star, and keeps its number
  // until a pack.
  ok({"delete", "people.dbf", "2"});
  EXPECT_NE(ok({"list", "people.dbf"}).find("*\tAnn"), std::string::npos);
  const std::string csv = ok({"list", "--csv", "people.dbf"});
  EXPECT_NE(csv.find("\r\n*,Ann,7,3.50,02/29/2024,N,\r\n,\"Bob"), std::string::npos) << csv;
  ok({"recall", "people.dbf", "2"});
  EXPECT_EQ(ok({"list", "people.dbf"}).find("*"), std::string::npos);
  ok({"delete", "people.dbf", "1"});
  // Record 3 is still Bob, as deleting record 1 moves nothing. After the pack Ann is record 1 and
  // Bob record 2, which the calls below count on.
  ok({"replace", "people.dbf", "3", "AGE", "77"});
  ok({"pack", "people.dbf"});
  const std::string list = ok({"list", "people.dbf"});
  EXPECT_EQ(list.substr(0, 6), " \tAnn ");
  EXPECT_NE(list.find("Bob, \"B\"  \t 77"), std::string::npos) << list;
  EXPECT_EQ(ok({"search", "people.dbf", "ann"}), "1\tNAME\n");
  EXPECT_EQ(run({"search", "people.dbf", "nobody"}).status, 3);

  ok({"replace", "people.dbf", "1", "NOTE", "new text\n\xC3\xA9t\xC3\xA9"});
  EXPECT_EQ(ok({"memo", "people.dbf", "1", "NOTE"}), "new text\n\xC3\xA9t\xC3\xA9\n");
  // The field may be given by number: 6 is NOTE. Bob has no memo text, so not even a newline is
  // printed.
  EXPECT_EQ(ok({"memo", "people.dbf", "2", "6"}), "");
}

TEST_F(DbftoolTest, AppendFromConvertsByFieldName) {
  people();
  ok({"create", "ages.dbf", "AGE:C:5", "NAME:C:4", "OTHER:N:2"});
  // Values go to the field of the same name, whatever its position: 42 becomes right-aligned text,
  // NAME is cut to four characters (Müll, five bytes in UTF-8), and OTHER, which people.dbf lacks,
  // becomes 0.
  ok({"appendfrom", "ages.dbf", "people"});
  EXPECT_EQ(ok({"list", "ages.dbf"}),
            " \t   42\tM\xC3\xBCll\t 0\n"
            " \t    7\tAnn \t 0\n"
            " \t   -1\tBob,\t 0\n");
}

TEST_F(DbftoolTest, ErrorsGiveTheLibraryTextAndUsage) {
  struct Case { std::vector<std::string> args; int status; std::string err_start; };
  people();
  // The cases share one people.dbf, so each must leave it unchanged. The ranges follow from the
  // width: N 3 holds -99 to 999 because the minus sign takes a column, and N 8.2 has five columns
  // before the point, so 99999.99 fits and 123456.78 does not.
  const std::vector<Case> cases = {
      {{}, 2, "Usage: dbftool"},
      {{"frobnicate", "x"}, 2, "Usage: dbftool"},
      {{"list"}, 2, "Usage: dbftool"},
      {{"delete", "people.dbf"}, 2, "Usage: dbftool"},
      {{"list", "missing.dbf"}, 1, "dbftool: File not found: Failure to open " + dir_.path()},
      {{"list", "n\xC3\xB6ne.dbf"}, 1, "dbftool: File not found: Failure to open " + dir_.path() + "/n\xC3\xB6ne.dbf"},
      {{"create", "a b.dbf", "A:C:1"}, 1, "dbftool: a b.dbf: a dBASE file name cannot hold a blank"},
      {{"list", "a b.dbf"}, 1, "dbftool: a b.dbf: a dBASE file name cannot hold a blank"},
      {{"pack", "a b.dbf"}, 1, "dbftool: a b.dbf: a dBASE file name cannot hold a blank"},
      {{"modify", "a b.dbf"}, 1, "dbftool: a b.dbf: a dBASE file name cannot hold a blank"},
      {{"delete", "people.dbf", "9"}, 1, "dbftool: no record 9 in "},
      {{"delete", "people.dbf", "x"}, 1, "dbftool: no record x in "},
      {{"memo", "people.dbf", "1", "NOPE"}, 1, "dbftool: no field NOPE in "},
      {{"memo", "people.dbf", "1", "NAME"}, 1, "dbftool: NAME is not a memo field"},
      {{"append", "people.dbf", "a", "1", "2", "12/31/99", "T", "m", "extra"}, 1, "dbftool: "},
      {{"append", "people.dbf", "a", "1", "2", "02/30/2024"}, 1, "dbftool: BORN (D): '02/30/2024' is not a date"},
      {{"append", "people.dbf", "a", "1", "2", "12/31/99"}, 1,
       "dbftool: BORN (D): '12/31/99' is not a date (expected YYYY-MM-DD, YYYYMMDD or MM/DD/YYYY, e.g. 12/31/1999, or "
       "nothing)"},
      {{"append", "people.dbf", "a", "1", "2", "1999-02-29"}, 1, "dbftool: BORN (D): '1999-02-29' is not a date"},
      {{"append", "people.dbf", "a", "1", "2", "19991301"}, 1, "dbftool: BORN (D): '19991301' is not a date"},
      {{"append", "people.dbf", "a", "1", "2", "1999/12/31"}, 1, "dbftool: BORN (D): '1999/12/31' is not a date"},
      {{"append", "people.dbf", "Bartholomew"}, 1, "dbftool: NAME (C 10): 'Bartholomew' is too long (10 characters at most)"},
      {{"append", "people.dbf", "a", "12abc"}, 1, "dbftool: AGE (N 3): '12abc' is not a number (expected a whole number"},
      {{"append", "people.dbf", "a", "1.5"}, 1, "dbftool: AGE (N 3): '1.5' is not a whole number"},
      {{"append", "people.dbf", "a", "1000"}, 1, "dbftool: AGE (N 3): '1000' does not fit the field (-99 to 999)"},
      {{"append", "people.dbf", "a", "1", "1e3"}, 1, "dbftool: PAY (N 8.2): '1e3' is not a number"},
      {{"append", "people.dbf", "a", "1", "1.2.3"}, 1, "dbftool: PAY (N 8.2): '1.2.3' is not a number"},
      {{"append", "people.dbf", "a", "1", "123456.78"}, 1,
       "dbftool: PAY (N 8.2): '123456.78' does not fit the field (-9999.99 to 99999.99)"},
      {{"append", "people.dbf", "\xC5\x81ukasz"}, 1,
       "dbftool: NAME (C 10): '\xC5\x81ukasz' cannot be written: code page 437 (the file's) has no '\xC5\x81'"},
      {{"append", "people.dbf", "a", "1", "2", "", "x"}, 1,
       "dbftool: OK (L): 'x' is not a logical (expected T, F, Y, N or ? for unknown)"},
      {{"append", "people.dbf", "a", "1", "2", "", "yes"}, 1, "dbftool: OK (L): 'yes' is not a logical"},
      {{"replace", "people.dbf", "1", "NOTE", "\xE2\x82\xAC"}, 1, "dbftool: NOTE (M): '\xE2\x82\xAC' cannot be written"},
      {{"create", "--codepage", "999", "x.dbf", "A:C:1"}, 2, "dbftool: create: --codepage needs one of 437, 737, 850"},
      {{"create", "people.dbf", "X:C:1"}, 1, "dbftool: people.dbf exists"},
      {{"create", "people", "X:C:1"}, 1, "dbftool: people.DBF exists"},
      {{"create", "new.dbf", "A B:C:3"}, 1, "dbftool: bad field name A B"},
      {{"create", "new.dbf", "1A:C:3"}, 1, "dbftool: bad field name 1A"},
      {{"create", "new.dbf", "A:C:3", "a:N:2"}, 1, "dbftool: field a given twice"},
      {{"append", "people.dbf", "a", "9999999999"}, 1, "dbftool: AGE (N 3): '9999999999' does not fit the field"},
      {{"create", "new.dbf", "X:C"}, 1, "dbftool: field X needs a length"},
      {{"create", "new.dbf", "X:Q:3"}, 1, "dbftool: bad type in X:Q:3"},
      {{"create", "new.dbf", "TOOLONGNAME1:C:3"}, 1, "dbftool: bad field TOOLONGNAME1:C:3"},
      {{"appendfrom", "people.dbf", "people.dbf"}, 1, "dbftool: File already in use: Attempting to append file to itself."},
      {{"appendfrom", "people.dbf", "none"}, 1, "dbftool: File not found: [AppendFrom(none)]"},
  };
  for (const auto& c : cases) {
    ToolResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << (c.args.empty() ? "" : c.args[0]) << ": " << r.err;
    // Only the start is compared. substr() stops at the end of a shorter text, which then simply
    // fails the comparison.
    EXPECT_EQ(r.err.substr(0, c.err_start.size()), c.err_start) << r.err;
  }
  EXPECT_EQ(ReadText(dir_.file("a b.dbf")), "") << "a name USE cannot open is never made";
  EXPECT_EQ(run({"list", "people.dbf"}).out.find("extra"), std::string::npos) << "a refused append adds nothing";
  // 2147483647 is the largest signed 32-bit number, which 9999999999 would become if it were
  // clamped.
  EXPECT_EQ(run({"list", "people.dbf"}).out.find("2147483647"), std::string::npos) << "nor a clamped number";
  EXPECT_NE(run({"struct", "people.dbf"}).out.find("Records:     3\n"), std::string::npos) << "nor any refused value";
  // A memo field's DBT counts as well: a stray one is not overwritten.
  spit(dir_.file("notes.dbt"), "keep");
  // There is no notes.dbf here, so only the lone DBT can make this create fail.
  EXPECT_EQ(run({"create", "notes", "N:M"}).status, 1);
  EXPECT_EQ(ReadText(dir_.file("notes.dbt")), "keep");
  ok({"create", "--force", "people.dbf", "X:C:1"});
  EXPECT_EQ(ok({"list", "people.dbf"}), "");
}

}  // namespace
}  // namespace zynex::test
