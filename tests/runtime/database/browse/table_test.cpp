// zynex::Table over DBF files made for each test: reading records by field
// name, appending and changing them with values in dbftool's text form.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <zynex/zynex.h>

#include "tests/support/headless.h"

namespace zynex {
namespace {

// The order of the members matters: the Session is built before SetUp creates the file, and it is
// destroyed before the directory that holds its files.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("PEOPLE.DBF");
    db::CreateDbf(path_, {{"NAME", 'C', 12, 0},
                          {"QTY", 'N', 5, 0},
                          {"PRICE", 'N', 8, 2},
                          {"PAID", 'L', 1, 0},
                          {"BORN", 'D', 8, 0},
                          {"NOTE", 'M', 10, 0}});
    ASSERT_EQ(ErrorNumber(), 0);
  }
  test::TempDir dir_;
  Session session_{Headless{}};
  std::string path_;
};

TEST_F(TableTest, AppendedRecordsReadBackByFieldName) {
  Table people(path_);
  EXPECT_EQ(people.size(), 0);
  // Append returns the new record's number, counted from 1. Numbers may contain thousands commas,
  // and the date is read month first, so 12/10/1815 is 10 December.
  EXPECT_EQ(people.Append({{"NAME", "Ada"}, {"QTY", "42"}, {"PRICE", "1,234.50"}, {"PAID", "y"},
                           {"BORN", "12/10/1815"}, {"NOTE", "first line\nsecond"}}),
            1);
  // The name is stored in code page 437 and converted back to UTF-8 on reading; the fields not
  // given stay blank.
  EXPECT_EQ(people.Append({{"NAME", "Zoë"}}), 2);
  ASSERT_EQ(people.size(), 2);

  std::vector<std::string> names;
  for (const auto& record : people) {
    names.push_back(record.Text("NAME"));
    EXPECT_FALSE(record.deleted());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Zoë"}));  // UTF-8, trailing blanks gone
  const Table::Record ada = people[1];
  EXPECT_EQ(ada.number(), 1);
  EXPECT_DOUBLE_EQ(ada.Number("QTY"), 42);
  EXPECT_DOUBLE_EQ(ada.Number("price"), 1234.5);  // names in any case
  EXPECT_TRUE(ada.Logical("PAID"));
  EXPECT_EQ(ada.DateOf("BORN"), (Date{1815, 12, 10}));
  // Each memo line comes back with a newline, the last one too, although the text given had none
  // at its end.
  EXPECT_EQ(ada.Memo("NOTE"), "first line\nsecond\n");
  const Table::Record zoe = people[2];
  // Blank fields read as false, an empty date and an empty text; none of them throws.
  EXPECT_FALSE(zoe.Logical("PAID"));
  EXPECT_TRUE(zoe.DateOf("BORN").empty());
  EXPECT_EQ(zoe.Memo("NOTE"), "");
}

TEST_F(TableTest, ReplaceDeleteAndRecallChangeTheFile) {
  {
    Table people(path_);
    // The question mark stores PAID as unknown, a third state that Logical cannot tell from false.
    people.Append({{"NAME", "Ada"}, {"QTY", "1"}, {"PAID", "?"}});
    people.Append({{"NAME", "Bob"}});
    people.Replace(1, "QTY", "7");
    people.Delete(2);
    EXPECT_TRUE(people[2].deleted());
    people.Recall(2);
    EXPECT_FALSE(people[2].deleted());
    // Deleted once more after the Recall, so that the table opened below has a mark to find in the
    // file.
    people.Delete(2);
  }
  // Another table over the same file sees what was written.
  Table again(path_);
  EXPECT_DOUBLE_EQ(again[1].Number("QTY"), 7);
  EXPECT_TRUE(again[2].deleted());
  // PAID is the fourth field and the question mark was given to record 1. The raw text is read
  // here because Logical could answer only true or false.
  EXPECT_EQ(db::Peek(4, 1), "?");  // the unknown logical stayed unknown through the Replace
}

TEST_F(TableTest, RefusedValuesAndMissingFilesThrowErrorNamingTheCause) {
  struct Case {
    Table::Values values;
    const char* says;
  };
  // Each case breaks one rule: not a number, too wide for 5 digits, not a logical, day first with
  // dots, a character code page 437 lacks, and an unknown field.
  const Case cases[] = {
      {{{"QTY", "abc"}}, "QTY (N 5): 'abc' is not a number"},
      {{{"QTY", "123456"}}, "does not fit the field"},
      {{{"PAID", "maybe"}}, "is not a logical"},
      {{{"BORN", "31.12.1999"}}, "is not a date"},
      {{{"NAME", "€uro"}}, "has no '€'"},
      {{{"NOPE", "1"}}, "has no field NOPE"},
  };
  Table people(path_);
  for (const Case& c : cases) {
    try {
      people.Append(c.values);
      ADD_FAILURE() << c.says;
    } catch (const Error& e) {
      EXPECT_EQ(e.number(), 220);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
  // A refused Append must not leave a blank record behind.
  EXPECT_EQ(people.size(), 0);
  EXPECT_THROW(people.Replace(3, "QTY", "1"), Error);
  EXPECT_THROW(people[1].Text("NAME"), Error);

  try {
    Table missing(dir_.file("NONE.DBF"));
    ADD_FAILURE() << "opened a missing file";
  } catch (const Error& e) {
    // A missing file keeps the engine's number 2, while refused values carry 220.
    EXPECT_EQ(e.number(), 2);
  }
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // Table opens the file.
  std::ofstream(dir_.file("BAD.DBF")) << "not a database";
  EXPECT_THROW(Table bad(dir_.file("BAD.DBF")), Error);
  EXPECT_THROW(Table blank(dir_.file("TWO WORDS.DBF")), Error);
  // The table opened first still works.
  EXPECT_EQ(people.Append({{"NAME", "Ada"}}), 1);
}

TEST_F(TableTest, TablesKeepTheirOwnWorkAreasAndTheSelectionOfTheProgram) {
  const std::string codes = dir_.file("CODES.DBF"), mine = dir_.file("MINE.DBF");
  db::CreateDbf(codes, {{"CODE", 'C', 4, 0}});
  db::CreateDbf(mine, {{"N", 'N', 3, 0}});
  db::USE(mine);  // the program's own area
  db::Append();
  // This is the area the tables must leave selected, both while they live and after they close.
  const int area = db::SelectedArea();
  {
    // Calls on the two tables alternate, so each has to find its own area again and then hand the
    // selection back.
    Table a(path_), b(codes);
    a.Append({{"NAME", "Ada"}});
    b.Append({{"CODE", "X1"}});
    EXPECT_EQ(db::SelectedArea(), area);
    EXPECT_EQ(b[1].Text("CODE"), "X1");
    EXPECT_EQ(a[1].Text("NAME"), "Ada");
    // The same file twice is refused by the engine.
    EXPECT_THROW(Table again(path_), Error);
  }
  EXPECT_EQ(db::SelectedArea(), area);
  // "MINE.DBF" has 8 characters, so finding MINE at that distance from the end shows that the file
  // name is still the program's.
  EXPECT_EQ(db::DbfName().find("MINE"), db::DbfName().size() - 8);  // still the program's file
  EXPECT_EQ(db::RecCount(), 1);
}

TEST_F(TableTest, CreateBrowseAndValueTextsRoundTrip) {
  const std::string orders = dir_.file("ORDERS.DBF");
  Table::Create(orders, {{"ITEM", 'C', 10}, {"AMOUNT", 'N', 9, 2}, {"DUE", 'D', 8}, {"OPEN", 'L', 1}});
  // A name starting with a digit is refused when the file is created.
  EXPECT_THROW(Table::Create(dir_.file("BAD.DBF"), {{"1ST", 'C', 5}}), Error);
  Table t(orders);
  // ValueText turns a double, a date, a bool or a long into the text form that Append parses. An
  // empty Date gives a text that is stored as a blank date.
  t.Append({{"ITEM", "Tea"}, {"AMOUNT", ValueText(12.5)}, {"DUE", ValueText(Date{2031, 7, 4})}, {"OPEN", ValueText(true)}});
  t.Append({{"ITEM", "Cups"}, {"AMOUNT", ValueText(3L)}, {"DUE", ValueText(Date{})}, {"OPEN", ValueText(false)}});
  EXPECT_DOUBLE_EQ(t[1].Number("AMOUNT"), 12.5);
  EXPECT_EQ(t[1].DateOf("DUE"), (Date{2031, 7, 4}));
  EXPECT_TRUE(t[1].Logical("OPEN"));
  EXPECT_TRUE(t[2].DateOf("DUE").empty());
  EXPECT_FALSE(t[2].Logical("OPEN"));
  EXPECT_FALSE(Date::Today().empty());

  // The browse starts on the first record; Down and Enter end it on the second.
  session_.headless()->ext(kScanDown);
  session_.headless()->text("\r");
  EXPECT_EQ(t.Browse("NOMODIFY"), 2);
}

TEST_F(TableTest, UpdateWritesSeveralFieldsAndAMemoTextInOneWrite) {
  {
    Table people(path_);
    people.Append({{"NAME", "Ada"}, {"QTY", "1"}, {"PRICE", "9.99"}, {"PAID", "?"}, {"NOTE", "old"}});
    people.Update(1, {{"NAME", "Grace"}, {"QTY", "42"}, {"NOTE", "new text\nline two"}});
    const Table::Record r = people[1];
    EXPECT_EQ(r.Text("NAME"), "Grace");
    EXPECT_DOUBLE_EQ(r.Number("QTY"), 42);
    // Text removes trailing blanks but not leading ones: 9.99 stands right-aligned in a field of
    // 8, after four blanks.
    EXPECT_EQ(r.Text("PRICE"), "    9.99");  // fields not given stay
    EXPECT_EQ(r.Memo("NOTE"), "new text\nline two\n");
    EXPECT_FALSE(r.deleted());
    // A refused value writes nothing.
    EXPECT_THROW(people.Update(1, {{"NAME", "Lovelace"}, {"QTY", "many"}}), Error);
    // NAME was valid and given before the bad QTY, so its old value proves that the values are
    // checked before the first one is written.
    EXPECT_EQ(people[1].Text("NAME"), "Grace");
    // Update does not append: record 2 does not exist, so it throws and the size stays at 1.
    EXPECT_THROW(people.Update(2, {{"NAME", "Nobody"}}), Error);
    EXPECT_THROW(people.Update(1, {{"NOSUCH", "x"}}), Error);
    EXPECT_EQ(people.size(), 1);
    EXPECT_THROW(people.Append({{"NAME", "Eve"}, {"QTY", "none"}}), Error);
    EXPECT_EQ(people[1].Text("NAME"), "Grace");
  }
  Table again(path_);
  EXPECT_EQ(again[1].Text("NAME"), "Grace");
  EXPECT_EQ(db::Peek(4, 1), "?");  // the unknown logical stayed unknown through the Update
  // The second argument is the number of decimals, with rounding: two thirds becomes 0.67, and
  // -1.5 without decimals becomes -2.
  EXPECT_EQ(ValueText(2.0 / 3.0, 2), "0.67");
  EXPECT_EQ(ValueText(-1.5, 0), "-2");
}

TEST_F(TableTest, FieldsExistsFindAndChooseServeAProgramOverTheFile) {
  EXPECT_TRUE(Table::Exists(path_));
  EXPECT_FALSE(Table::Exists(dir_.file("NONE.DBF")));
  Table people(path_);
  const std::vector<db::FieldSpec> fields = people.Fields();
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[2].name, "PRICE");
  EXPECT_EQ(fields[2].type, 'N');
  EXPECT_EQ(fields[2].length, 8);
  EXPECT_EQ(fields[2].decimals, 2);
  // In an empty file, 0 stands for no record found and for nothing chosen.
  EXPECT_EQ(people.Find("ada"), 0);  // an empty file
  EXPECT_EQ(people.Choose(1), 0);
  for (const char* name : {"Ada", "Bob", "Adam", "Zoë"}) people.Append({{"NAME", name}});
  // The search ignores case, starts behind the record given and wraps round. After 1, "ada" finds
  // Adam in 3; after 3 it passes the end and returns to 1. Without a match the result is 0.
  const struct {
    const char* text;
    long after, found;
  } finds[] = {{"ada", 0, 1}, {"ada", 1, 3}, {"ada", 3, 1}, {"ZOë", 0, 4}, {"eve", 0, 0}, {"bob", 4, 2}};
  for (const auto& f : finds) EXPECT_EQ(people.Find(f.text, f.after), f.found) << f.text << " after " << f.after;
  // The browse starts on the record asked for; Enter chooses, Esc does not.
  session_.headless()->ext(kScanDown);
  session_.headless()->text("\r");
  EXPECT_EQ(people.Choose(2, "NOMODIFY"), 3);
  session_.headless()->key(27, kScanEsc);
  // The file has just four records, so asking to start on 9 must still open the browse, and Esc
  // then returns 0.
  EXPECT_EQ(people.Choose(9, "NOMODIFY"), 0);
}

// Pointers are used so that the Session can end before its Table, the reverse of the usual order
// of scopes.
TEST(TableLifetimeTest, ATableThatOutlivesItsSessionLeavesTheNextSessionsAreasAlone) {
  test::TempDir dir;
  const std::string a = dir.file("A.DBF"), b = dir.file("B.DBF");
  auto first = std::make_unique<Session>(Headless{});
  Table::Create(a, {{"X", 'C', 3}});
  Table::Create(b, {{"Y", 'C', 3}});
  auto stale = std::make_unique<Table>(a);  // area 1
  first.reset();                           // closes it
  Session second(Headless{});
  Table fresh(b);  // area 1 again
  // The old table still remembers area 1, which now belongs to fresh. Its destructor must notice
  // that its Session is gone and close nothing, or the Append below would fail.
  stale.reset();
  EXPECT_EQ(fresh.Append({{"Y", "ok"}}), 1);
  EXPECT_EQ(fresh[1].Text("Y"), "ok");
}

}  // namespace
}  // namespace zynex
