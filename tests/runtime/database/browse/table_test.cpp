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
  EXPECT_EQ(people.Append({{"NAME", "Ada"}, {"QTY", "42"}, {"PRICE", "1,234.50"}, {"PAID", "y"},
                           {"BORN", "12/10/1815"}, {"NOTE", "first line\nsecond"}}),
            1);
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
  EXPECT_EQ(ada.Memo("NOTE"), "first line\nsecond\n");
  const Table::Record zoe = people[2];
  EXPECT_FALSE(zoe.Logical("PAID"));
  EXPECT_TRUE(zoe.DateOf("BORN").empty());
  EXPECT_EQ(zoe.Memo("NOTE"), "");
}

TEST_F(TableTest, ReplaceDeleteAndRecallChangeTheFile) {
  {
    Table people(path_);
    people.Append({{"NAME", "Ada"}, {"QTY", "1"}, {"PAID", "?"}});
    people.Append({{"NAME", "Bob"}});
    people.Replace(1, "QTY", "7");
    people.Delete(2);
    EXPECT_TRUE(people[2].deleted());
    people.Recall(2);
    EXPECT_FALSE(people[2].deleted());
    people.Delete(2);
  }
  // Another table over the same file sees what was written.
  Table again(path_);
  EXPECT_DOUBLE_EQ(again[1].Number("QTY"), 7);
  EXPECT_TRUE(again[2].deleted());
  EXPECT_EQ(db::Peek(4, 1), "?");  // the unknown logical stayed unknown through the Replace
}

TEST_F(TableTest, RefusedValuesAndMissingFilesThrowErrorNamingTheCause) {
  struct Case {
    Table::Values values;
    const char* says;
  };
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
  EXPECT_EQ(people.size(), 0);
  EXPECT_THROW(people.Replace(3, "QTY", "1"), Error);
  EXPECT_THROW(people[1].Text("NAME"), Error);

  try {
    Table missing(dir_.file("NONE.DBF"));
    ADD_FAILURE() << "opened a missing file";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 2);
  }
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
  const int area = db::SelectedArea();
  {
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
  EXPECT_EQ(db::DbfName().find("MINE"), db::DbfName().size() - 8);  // still the program's file
  EXPECT_EQ(db::RecCount(), 1);
}

TEST_F(TableTest, CreateBrowseAndValueTextsRoundTrip) {
  const std::string orders = dir_.file("ORDERS.DBF");
  Table::Create(orders, {{"ITEM", 'C', 10}, {"AMOUNT", 'N', 9, 2}, {"DUE", 'D', 8}, {"OPEN", 'L', 1}});
  EXPECT_THROW(Table::Create(dir_.file("BAD.DBF"), {{"1ST", 'C', 5}}), Error);
  Table t(orders);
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
  stale.reset();
  EXPECT_EQ(fresh.Append({{"Y", "ok"}}), 1);
  EXPECT_EQ(fresh[1].Text("Y"), "ok");
}

}  // namespace
}  // namespace zynex
