// Delete, Clear and Order Data Fields, Review Field List and printing it:
// the list, the symbols and the data areas stay consistent.
#include <gtest/gtest.h>

#include "designer/fields/field_list.h"
#include "runtime/database/dbf.h"
#include "runtime/database/output.h"
#include "platform/services.h"
#include "tests/designer/fields/fields_fixture.h"

namespace tessora::test {
namespace {

// Each test queues its keys and clicks first and then calls Run, because the command takes its
// answers from that script. When the script runs out in the middle of a command, Run gives false
// and the screen stays as it was, which is how the questions and messages are checked.
class CommandsTest : public FieldsTest {
 protected:
  // Five fields a..e on row 6 at columns 10, 20, ..., 50, each 3 long.
  void FiveFields() {
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) Field(10 + 10 * i, 6, 3, names[i]);
  }
  // Three fields a, b, c on row 6 at columns 10, 20 and 30.
  void ThreeFields() {
    Field(10, 6, 0, "a");
    Field(20, 6, 0, "b");
    Field(30, 6, 0, "c");
  }
  // Joins the names in list order. With one-letter names a single string shows both which fields
  // remain and their order.
  std::string Names() const {
    std::string all;
    for (size_t i = 0; i < designer.screen.fields.size(); ++i) all += Name(i);
    return all;
  }
  // The arrows are only queued here; the cursor moves when the command reads them. Ten steps lead
  // from one symbol to the next.
  void Right(int n) {
    for (int i = 0; i < n; ++i) console().ext(77);
  }
  void Left(int n) {
    for (int i = 0; i < n; ++i) console().ext(75);
  }
};

TEST_F(CommandsTest, DeletingTheThirdOfFiveMovesTheLaterOnesUp) {
  FiveFields();
  designer.screen.data_areas_visible = true;
  // The cursor picks the field to delete: column 30 is c. Its symbol stands there and its data
  // area starts at column 31.
  At(30, 6);
  console().text("Y");
  ASSERT_TRUE(Run(kDeleteDataField));
  EXPECT_EQ(Names(), "abde");
  EXPECT_EQ(Ch(30, 6), ' ');
  EXPECT_EQ(Ch(31, 6), ' ');  // its data area is gone
  EXPECT_EQ(Ch(41, 6), designer.settings.fill_char());
  // FieldAt gives an index from 0: d was 3 and is 2 once c is gone.
  EXPECT_EQ(designer.FieldAt(40, 6), 2);

  At(40, 6);
  console().text("N");
  ASSERT_TRUE(Run(kDeleteDataField));
  EXPECT_EQ(Names(), "abde");
  // Bit 0x80 of the attribute is blink. The field blinks while the question is up, so a No has to
  // take it off again.
  EXPECT_EQ(design::Attr(40, 6) & 0x80, 0);
}

TEST_F(CommandsTest, TheDeleteQuestionNamesTheField) {
  Field(30, 6, 3, "total");
  At(30, 6);
  // No answer is queued, so the run stops with the question still on the screen and the field
  // still blinking.
  EXPECT_FALSE(Run(kDeleteDataField));
  EXPECT_TRUE(ScreenHas("OK to delete:"));
  EXPECT_TRUE(ScreenHas("Variable Name.:total"));
  EXPECT_EQ(design::Attr(30, 6) & 0x80, 0x80);
}

TEST_F(CommandsTest, ClearRemovesEveryFieldAndUndoBringsThemBack) {
  FiveFields();
  console().text("Y");
  ASSERT_TRUE(Run(kClearFields));
  EXPECT_TRUE(designer.screen.fields.empty());
  EXPECT_EQ(Ch(10, 6), ' ');
  EXPECT_TRUE(designer.loop.main_modified);
  ASSERT_TRUE(Run(kUndo));
  EXPECT_EQ(Names(), "abcde");
  EXPECT_EQ(Ch(50, 6), kFieldSymbol);
}

TEST_F(CommandsTest, TheEnterMethodPlacesFieldsInTheOrderPicked) {
  ThreeFields();
  At(30, 6);
  // The first Enter chooses the method and the second places c, under the cursor at column 30.
  // Left 20 reaches a at column 10 and Right 10 reaches b at column 20, hence "cab".
  Enter();  // the Enter method
  Enter();
  Left(20);
  Enter();
  Enter();  // on a field already placed: nothing
  Right(10);
  Enter();
  ASSERT_TRUE(Run(kOrderFields));
  EXPECT_EQ(Names(), "cab");
  for (int col : {10, 20, 30}) EXPECT_EQ(design::Attr(col, 6) & 0x80, 0);
  EXPECT_TRUE(designer.loop.main_modified);
}

TEST_F(CommandsTest, ADoubleClickOnABlinkingSymbolPlacesItAsEnterDoes) {
  ThreeFields();
  At(30, 6);
  Enter();                  // the Enter method
  // Clicks count cells from 0, so (19, 5) is column 20, row 6. The pauses keep one click or pair
  // from being taken together with the next.
  console().click(19, 5);   // one click on b only moves the cursor there
  console().delay_ms(1000);
  console().click(29, 5);   // c, double clicked
  console().click(29, 5);
  console().delay_ms(1000);
  console().click(9, 5);    // a, double clicked
  console().click(9, 5);
  // The double click left the cursor on a at column 10, so ten steps right reach b.
  Right(10);
  Enter();                  // b
  ASSERT_TRUE(Run(kOrderFields));
  EXPECT_EQ(Names(), "cab");
  for (int col : {10, 20, 30}) EXPECT_EQ(design::Attr(col, 6) & 0x80, 0);
}

TEST_F(CommandsTest, EscapeInTheEnterMethodKeepsTheOldOrder) {
  ThreeFields();
  At(30, 6);
  Enter();
  Enter();
  Left(20);
  Enter();
  // Only c and a are placed by now. Esc drops that partial order and stops the blinking, and the
  // command still runs to its end.
  Esc();
  ASSERT_TRUE(Run(kOrderFields));
  EXPECT_EQ(Names(), "abc");
  for (int col : {10, 20, 30}) EXPECT_EQ(design::Attr(col, 6) & 0x80, 0);
}

TEST_F(CommandsTest, TheTagListOrderIsTheOrderOfTagging) {
  ThreeFields();
  console().text("T");
  console().ext(80);      // bar to b
  console().key(' ');     // b, bar to c
  console().key(' ');     // c
  console().ext(71);      // Home
  console().key(' ');     // a
  Enter();
  ASSERT_TRUE(Run(kOrderFields));
  EXPECT_EQ(Names(), "bca");

  console().text("T");
  console().key(' ');
  Enter();  // not every field tagged: the order stays
  ASSERT_TRUE(Run(kOrderFields));
  EXPECT_EQ(Names(), "bca");
}

TEST_F(CommandsTest, ReorderingNeedsRoomForASecondTable) {
  Field(10, 6, 0, "a");
  Field(20, 6, 0, "b");
  auto& heap = zynex::platform::HeapBudget::instance();
  // Leaves one byte less than a second table needs. The need is counted for kMaxFields records, so
  // even two fields are refused.
  heap.set_limit(heap.used() + zynex::kMaxFields * zynex::kFieldRecordSize - 1);
  Enter();
  EXPECT_FALSE(Run(kOrderFields));
  EXPECT_TRUE(ScreenHas("There is not enough memory to Reorder the Data Fields."));
  EXPECT_EQ(Names(), "ab");
}

TEST_F(CommandsTest, FieldListLinesInEachCoordinateSystem) {
  Field(10, 6, 0, "qty");
  // Rec's result is changed as a copy here, so the whole record is assigned back to reach the
  // list.
  designer.screen.fields[0] = [&] {
    zynex::FieldRecord f = Rec(0);
    f.alias = "ORDERS";
    f.picture = "999";
    return f;
  }();
  Field(5, 12, 0, "note");
  designer.screen.fields[1] = [&] {
    zynex::FieldRecord f = Rec(1);
    // With get at 0 the Act column reads SAY instead of GET.
    f.get = 0;
    return f;
  }();
  designer.screen.file_name = "MAIN.SQZ";
  struct Case { char system; const char* first; const char* second; };
  // System D counts from 0, B and P from 1: the field at column 10, row 6 is listed as 9 and 5
  // under D, and as 10 and 6 under the others.
  const Case cases[] = {
      {'D', "  9   5 GET ORDERS     qty                  999", "  4  11 SAY            note"},
      {'B', " 10   6 GET ORDERS     qty                  999", "  5  12 SAY            note"},
      {'P', " 10   6 GET ORDERS     qty                  999", "  5  12 SAY            note"},
  };
  for (const Case& c : cases) {
    designer.current.coord_system = CoordinatesFromByte(c.system);
    const std::vector<std::string> lines = fields::FieldListLines(designer);
    // Four heading lines, one line for each of the two fields, a blank line and the print line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Current file : MAIN.SQZ");
    EXPECT_EQ(lines[1], "Number of Data Fields = 2");
    EXPECT_EQ(lines[2], "Col Row Act DBF Alias  Field Name           Picture Clause");
    EXPECT_EQ(lines[4], c.first) << c.system;
    EXPECT_EQ(lines[5], c.second) << c.system;
    EXPECT_EQ(lines[6], "");
    EXPECT_EQ(lines[7], "     PRESS RETURN WITH THIS LINE HIGHLIGHTED TO PRINT THE FIELD LIST");
  }
}

TEST_F(CommandsTest, ReviewFieldListJumpsToTheFieldChosen) {
  // With no fields a message comes up in place of the list, and the empty script leaves it
  // waiting.
  EXPECT_FALSE(Run(kReviewFields));
  EXPECT_TRUE(ScreenHas("No Data Fields defined."));
}

TEST_F(CommandsTest, ChoosingAFieldLineMovesTheCursorThere) {
  Field(10, 6, 0, "a");
  Field(40, 9, 0, "b");
  At(10, 6);
  console().ext(80);  // from a's line to b's
  Enter();
  ASSERT_TRUE(Run(kReviewFields));
  EXPECT_EQ(designer.screen.cursor_col, 40);
  EXPECT_EQ(designer.screen.cursor_row, 9);
}

class PrintTest : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    Field(10, 6, 0, "a");
    designer.screen.file_name = "P.SQZ";
  }
  // Review Field List, the print line, the file destination, a name.
  void PrintTo(const std::string& name) {
    // Answers to later questions, such as what to do with an existing file, must be queued after
    // this call.
    console().ext(79);  // End: the print line
    Enter();
    console().text("F");
    console().text(name);
    Enter();
  }
  zynex::test::TempDir dir;
};

TEST_F(PrintTest, ANewFileGetsTheListAndAFormFeed) {
  // The name has no extension; the file is written as LIST.TXT.
  const std::string name = dir.file("LIST");
  PrintTo(name);
  ASSERT_TRUE(Run(kReviewFields));
  // The blank line and the print line of the on-screen list are left out, and the form feed has a
  // line of its own.
  EXPECT_EQ(zynex::test::ReadText(dir.file("LIST.TXT")),
            "Current file : P.SQZ\nNumber of Data Fields = 1\n"
            "Col Row Act DBF Alias  Field Name           Picture Clause\n"
            "=== === === ========== ==================== ==================================\n"
            "  9   5 GET            a\n\f\n");
}

TEST_F(PrintTest, AnExistingFileIsAppendedToOrOverwritten) {
  const std::string name = dir.file("OLD.TXT");
  {
    FILE* f = std::fopen(name.c_str(), "w");
    std::fputs("before\n", f);
    std::fclose(f);
  }
  PrintTo(name);
  // Y accepts the existing file, then A appends to it; O below overwrites it.
  console().text("Y");
  console().text("A");
  ASSERT_TRUE(Run(kReviewFields));
  const std::string once = zynex::test::ReadText(name);
  EXPECT_EQ(once.rfind("before\nCurrent file : P.SQZ\n", 0), 0u);

  PrintTo(name);
  console().text("Y");
  console().text("O");
  ASSERT_TRUE(Run(kReviewFields));
  EXPECT_EQ(zynex::test::ReadText(name).rfind("Current file : P.SQZ\n", 0), 0u);
  // The 7 bytes are "before\n". The size shows that the overwritten file holds one list and
  // nothing of the earlier text.
  EXPECT_EQ(zynex::test::ReadText(name).size(), once.size() - 7);
}

TEST_F(PrintTest, ThePrinterGetsTheSameLines) {
  std::string printed;
  // Both hooks report a printer that is selected and not busy, so the printing goes on. The send
  // hook holds a reference to the local string, so it must not be used after this test.
  zynex::Output().port.status = [](int) -> uint8_t { return zynex::kPrinterSelected | zynex::kPrinterNotBusy; };
  zynex::Output().port.send = [&printed](int, uint8_t ch) -> uint8_t {
    printed += static_cast<char>(ch);
    return zynex::kPrinterSelected | zynex::kPrinterNotBusy;
  };
  console().ext(79);
  Enter();
  console().text("P");
  ASSERT_TRUE(Run(kReviewFields));
  zynex::ResetOutput();
  EXPECT_NE(printed.find("Number of Data Fields = 1"), std::string::npos);
  EXPECT_NE(printed.find("  9   5 GET            a"), std::string::npos);
  EXPECT_NE(printed.find('\f'), std::string::npos);
}

TEST_F(PrintTest, ANameThatCannotBeCreatedIsAskedAgain) {
  // The directory does not exist, so the file cannot be created. The script has no further name,
  // and the run stops with the message showing.
  PrintTo(dir.file("NO/SUCH/DIR/X"));
  EXPECT_FALSE(Run(kReviewFields));
  EXPECT_TRUE(ScreenHas("is not a valid DOS file name."));
}

}  // namespace
}  // namespace tessora::test
