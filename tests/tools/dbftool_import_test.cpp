// dbftool import: CSV into a DBF, checked as append checks values, all or
// nothing; and the listing forms that read back in (ISO dates, JSON Lines).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/headless.h"
#include "tests/tools/dbftool_run.h"
#include "tests/tools/peer_python.h"

namespace zynex::test {
namespace {

class DbftoolImportTest : public DbftoolFixture {
 protected:
  // A bash command in the test folder, dbftool as $D.
  ToolResult shell(const std::string& command) {
    return RunProgram("/bin/bash", {"-c", "D=" + ShellQuote(DbftoolPath()) + "; " + command}, dir_);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.file(name), std::ios::binary) << text;
  }
  void people(const std::string& file) {
    ok({"create", file, "NAME:C:10", "AGE:N:3", "PAY:n:8:2", "BORN:D", "OK:L", "NOTE:M"});
  }
  // Every kind of value: text needing quotes and code page 437, negative and
  // decimal numbers, dates given in each accepted form and none, the three
  // logicals, memo texts of two lines and none, a deleted record.
  void full_people(const std::string& file) {
    people(file);
    ok({"append", file, "M\xC3\xBCller", "42", "$1,234.50", "1999-12-31", "y", "first\nsecond"});
    ok({"append", file, "Ann", "7", "3.5", "20240229", "?"});
    ok({"append", file, "Bob, \"B\"", "-1", "", "  /  /    ", "n", "one, \"quoted\""});
    ok({"append", file, "Cy", "0", "-0.25", "02/28/2023", "T"});
    ok({"delete", file, "2"});
  }
};

TEST_F(DbftoolImportTest, ListedCsvImportsBackByteForByte) {
  full_people("people.dbf");
  const std::string csv = ok({"list", "--csv", "people.dbf"});
  ASSERT_NE(csv.find("*,Ann,7,3.50,02/29/2024,?,\r\n"), std::string::npos) << csv;
  write("people.csv", csv);
  people("copy.dbf");
  ok({"import", "copy.dbf", "people.csv"});
  EXPECT_EQ(ok({"list", "--csv", "copy.dbf"}), csv);
  EXPECT_EQ(ok({"memo", "copy.dbf", "1", "NOTE"}), "first\nsecond\n") << "memo texts reach the DBT";
  // Again from standard input, appending to what the file holds.
  EXPECT_EQ(shell("$D import copy.dbf - < people.csv").status, 0);
  EXPECT_EQ(ok({"list", "--csv", "copy.dbf"}), csv + csv.substr(csv.find("\r\n") + 2));

  // --create guesses the types from the data and says what it chose; the
  // listing is the same again.
  EXPECT_EQ(ok({"import", "--create", "made.dbf", "people.csv"}),
            "dbftool: created made.dbf with NAME:C:8 AGE:N:2 PAY:N:7:2 BORN:D OK:L NOTE:M\n");
  EXPECT_EQ(ok({"list", "--csv", "made.dbf"}), csv);
  // Types given for some columns; columns in another order and case.
  write("mixed.csv", "age,Name,When,Zip\r\n12,Eve,2001-02-03,007\r\n,\"Al\",,01234\r\n");
  EXPECT_EQ(ok({"import", "--create", "AGE:N:5:1", "m.dbf", "mixed.csv"}),
            "dbftool: created m.dbf with AGE:N:5:1 NAME:C:3 WHEN:D ZIP:C:5\n");
  EXPECT_EQ(ok({"list", "--csv", "m.dbf"}), "DELETED,AGE,NAME,WHEN,ZIP\r\n,12.0,Eve,02/03/2001,007\r\n,0.0,Al,,01234\r\n");
  write("reorder.csv", "note,ok,Name\nhi,F,Zed\n");
  ok({"import", "copy.dbf", "reorder.csv"});
  EXPECT_NE(ok({"list", "copy.dbf"}).find(" \tZed       \t  0\t    0.00\t  /  /    \tN\tMEMO\n"), std::string::npos);
}

// Every refusal names what is wrong and where, and leaves the file as it was.
TEST_F(DbftoolImportTest, RefusalsNameTheProblemAndImportNothing) {
  people("people.dbf");
  ok({"append", "people.dbf", "Keep", "1"});
  struct Case {
    std::string csv;
    std::vector<std::string> options;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"NAME,ZIP,AGE,CITY\nA,1,2,x\n", {}, "dbftool: in.csv: no field ZIP, CITY in people.dbf (--ignore-extra skips such columns)"},
      {"NAME,AGE\nA,1\nB,1000\n", {}, "dbftool: AGE (N 3): '1000' does not fit the field (-99 to 999)\n"
                                      "dbftool: in.csv line 3: nothing imported\n"},
      {"NAME\nBartholomew\n", {}, "dbftool: NAME (C 10): 'Bartholomew' is too long (10 characters at most)"},
      {"NAME,PAY\nA,123456.78\n", {}, "dbftool: PAY (N 8.2): '123456.78' does not fit"},
      {"BORN\n2024-02-30\n", {}, "dbftool: BORN (D): '2024-02-30' is not a date (expected YYYY-MM-DD, YYYYMMDD or"},
      {"BORN\n31.12.1999\n", {}, "dbftool: BORN (D): '31.12.1999' is not a date"},
      {"OK\nmaybe\n", {}, "dbftool: OK (L): 'maybe' is not a logical"},
      {"NAME,AGE\nA\n", {}, "dbftool: in.csv line 2: 1 values, the header names 2; nothing imported"},
      {"NAME\n\"open\n", {}, "dbftool: in.csv: line 2: a quoted field is not closed; nothing imported"},
      {"NAME\nab\"c\n", {}, "dbftool: in.csv: line 2: a quote inside a field that is not quoted"},
      {"NAME,name\nA,B\n", {}, "dbftool: in.csv: column name given twice"},
      {"DELETED,NAME\nx,A\n", {}, "dbftool: in.csv line 2: DELETED: 'x' is not a deletion mark"},
      {"", {}, "dbftool: in.csv: no header row"},
      {"NAME\nA\n", {"--create"}, "dbftool: people.dbf exists"},
      {"NAME\n\xC5\x81ukasz\n", {}, "dbftool: NAME (C 10): '\xC5\x81ukasz' cannot be written"},
  };
  const std::string before = ReadText(dir_.file("people.dbf"));
  for (const Case& c : cases) {
    write("in.csv", c.csv);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"people.dbf", "in.csv"});
    const ToolResult r = run(args);
    EXPECT_EQ(r.status, 1) << c.csv;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.csv;
    EXPECT_EQ(ReadText(dir_.file("people.dbf")), before) << c.csv;
  }
  EXPECT_EQ(run({"import", "people.dbf"}).status, 2);
  EXPECT_EQ(run({"import", "--create", "X:Q", "new.dbf", "in.csv"}).status, 1);
  write("in.csv", "NAME,ZIP\nA,1\n");
  ok({"import", "--ignore-extra", "people.dbf", "in.csv"});
  EXPECT_NE(ok({"list", "people.dbf"}).find(" \tA         \t  0"), std::string::npos);
}

// A process killed while the records are being appended (here by the file
// size limit) leaves the file as it was once it is opened again.
TEST_F(DbftoolImportTest, AnInterruptedImportLeavesTheOldFile) {
  std::string csv = "NAME,N\n";
  for (int i = 0; i < 20000; ++i) csv += "name" + std::to_string(i) + "," + std::to_string(i) + "\n";
  write("many.csv", csv);
  ok({"import", "--create", "NAME:C:20", "N:N:8", "big.dbf", "many.csv"});
  const std::string before = ReadText(dir_.file("big.dbf"));
  ASSERT_EQ(before.size(), 580098u);
  // The scratch copy (580 KB) fits the limit, the grown file (1.1 MB) not.
  const ToolResult killed = shell("TMPDIR=. ; export TMPDIR; ulimit -f 900; exec $D import big.dbf many.csv");
  EXPECT_NE(killed.status, 0);
  EXPECT_GT(ReadText(dir_.file("big.dbf")).size(), before.size()) << "the append had begun";
  EXPECT_NE(ok({"struct", "big.dbf"}).find("Records:     20000\n"), std::string::npos);
  EXPECT_EQ(ReadText(dir_.file("big.dbf")), before);
}

// list --csv --iso writes ISO dates and reads back in; list --json is what
// Python's json module reads and dbfread sees.
TEST_F(DbftoolImportTest, IsoAndJsonListings) {
  full_people("people.dbf");
  ok({"append", "people.dbf", "tab\tx\\", "", "", "", "F", "\x01"});
  const std::string iso = ok({"list", "--csv", "--iso", "people.dbf"});
  EXPECT_NE(iso.find(",M\xC3\xBCller,42,1234.50,1999-12-31,Y,\"first\nsecond\"\r\n*,Ann,7,3.50,2024-02-29,?,\r\n"),
            std::string::npos)
      << iso;
  write("iso.csv", iso);
  people("copy.dbf");
  ok({"import", "copy.dbf", "iso.csv"});
  EXPECT_EQ(ok({"list", "--csv", "--iso", "copy.dbf"}), iso);

  const std::string json = ok({"list", "--json", "people.dbf"});
  EXPECT_EQ(json.substr(0, json.find('\n') + 1),
            "{\"_deleted\":false,\"NAME\":\"M\xC3\xBCller\",\"AGE\":42,\"PAY\":1234.50,\"BORN\":\"1999-12-31\","
            "\"OK\":true,\"NOTE\":\"first\\nsecond\"}\n");
  EXPECT_NE(json.find("{\"_deleted\":true,\"NAME\":\"Ann\",\"AGE\":7,\"PAY\":3.50,\"BORN\":\"2024-02-29\",\"OK\":null,"
                      "\"NOTE\":null}\n"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("\"NAME\":\"tab\\tx\\\\\",\"AGE\":0,\"PAY\":0.00,\"BORN\":null,\"OK\":false,\"NOTE\":\"\\u0001\"}"),
            std::string::npos)
      << json;
  EXPECT_EQ(run({"list", "--iso", "people.dbf"}).status, 2) << "--iso is for --csv";
  if (PeerPython().empty()) GTEST_SKIP() << "python3 with the dbfread module is not installed";
  write("people.json", json);
  const ToolResult peer =
      RunProgram(PeerPython(), {kPeerScripts + "json_vs_dbfread.py", "people.dbf", "people.json"}, dir_);
  EXPECT_EQ(peer.status, 0) << peer.err;
  EXPECT_EQ(peer.out, "5 records alike\n");
}

}  // namespace
}  // namespace zynex::test
