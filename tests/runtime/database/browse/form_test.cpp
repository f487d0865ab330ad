// zynex::Form on the headless console: each variable type edited through its
// deduced GET type, the chained refinements, and what Read returns.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <zynex/zynex.h>

#include "platform/console.h"
#include "platform/machine.h"

namespace zynex {
namespace {

constexpr uint8_t kCtrlY = 0x19;  // clears the field from the cursor

class FormTest : public ::testing::Test {
 protected:
  Session session{Headless{}};
  platform::HeadlessConsole& keys() { return *session.headless(); }
  void Enter() { keys().key(13, kScanEnter); }
  void Esc() { keys().key(27, kScanEsc); }
  std::string RowText(int row) {
    std::string s;
    for (int col = 1; col <= 80; ++col) s.push_back(static_cast<char>(platform::machine().display.cell(col - 1, row - 1)[0]));
    return s;
  }
};

TEST_F(FormTest, EachVariableTypeIsEditedThroughItsOwnGetType) {
  std::string name = "Ada";
  int qty = 7;
  long total = 1200000;
  double price = 2.5;
  bool paid = false;
  Date due{2024, 2, 29};
  Form form;
  form.Get(1, 1, "Name ", name, 10);
  form.Get(1, 2, "Qty ", qty, 5);
  form.Get(1, 3, "Total ", total, 9);
  form.Get(1, 4, "Price ", price, 8).Decimals(2);
  form.Get(1, 5, "Paid ", paid);
  form.Get(1, 6, "Due ", due);
  // Shown from the variables when the READ starts.
  keys().text("Bob");
  keys().key(kCtrlY);
  Enter();
  keys().key(kCtrlY);
  keys().text("42");
  Enter();
  keys().key(kCtrlY);
  keys().text("-3000000");
  Enter();
  keys().key(kCtrlY);
  keys().text("19.95");  // the field is full: the cursor moves on
  keys().text("y");
  keys().text("123199");  // the date template's separators are skipped
  const int exit_code = form.Read();
  EXPECT_EQ(exit_code, kReadDone);
  EXPECT_EQ(name, "Bob");  // without the blanks that filled the field
  EXPECT_EQ(qty, 42);
  EXPECT_EQ(total, -3000000);
  EXPECT_DOUBLE_EQ(price, 19.95);
  EXPECT_TRUE(paid);
  EXPECT_EQ(due, (Date{CurrentCentury() * 100 + 99, 12, 31}));  // two-digit years: this century
}

TEST_F(FormTest, CharAndTheNarrowIntegersAreEditedThroughTheirGetTypes) {
  char grade = 'a';
  int8_t shift = 0;
  uint8_t level = 0;
  int16_t offset = 0;
  uint16_t count = 0;
  Form form;
  form.Get(1, 1, "Grade ", grade);
  form.Get(1, 2, "Shift ", shift, 5);
  form.Get(1, 3, "Level ", level, 4).Range(1, 200);
  form.Get(1, 4, "Offset ", offset, 7);
  form.Get(1, 5, "Count ", count, 6);
  SetShowRangeMessage(false);
  keys().text("B");  // one character: the cursor moves on
  const struct {
    const char* typed;
  } typed[] = {{"-100"}, {"250"}, {"199"}, {"-32000"}, {"65000"}};
  for (const auto& t : typed) {
    keys().key(kCtrlY);
    keys().text(t.typed);
    Enter();  // 250 is refused by the range
  }
  EXPECT_EQ(form.Read(), kReadDone);
  EXPECT_EQ(grade, 'B');
  EXPECT_EQ(shift, -100);
  EXPECT_EQ(level, 199);
  EXPECT_EQ(offset, -32000);
  EXPECT_EQ(count, 65000);
}

TEST_F(FormTest, ColoursBlankNoEditValidTextAndExitKeysRefineAField) {
  std::string code = "OLD", shown = "keep", note = "ab";
  std::string time = "10:30:00";
  std::vector<std::string> texts;
  Form form;
  form.Get(1, 1, "Code ", code, 5).Colours(0x1E, 0x4F).Blank();
  form.Get(1, 2, "Shown ", shown, 5).NoEdit().Colours(0x2A);
  form.Get(1, 3, "Time ", time, 8).AsTime();
  form.Get(1, 4, "Note ", note, 4).ValidText([&](const std::string& text) {
    texts.push_back(text);
    return text[0] != 'X';
  });
  form.ExitKeys({128 + 0x3D});  // F3
  SetRedrawAsSay(false);        // the fields keep their GET colours afterwards
  keys().text("N");  // the first key clears the field
  Enter();           // Shown is skipped
  keys().key(kCtrlY);
  keys().text("1145");  // the time template's colons are skipped
  Enter();
  keys().key(kCtrlY);
  keys().text("Xy");
  Enter();  // refused
  keys().key(kCtrlY);
  keys().text("ok");
  keys().ext(0x3D);
  EXPECT_EQ(form.Read(), kReadForward);
  EXPECT_EQ(form.LastKey(), 0x3D);
  EXPECT_EQ(form.size(), 4u);
  EXPECT_EQ(code, "N");
  EXPECT_EQ(shown, "keep");
  EXPECT_EQ(time.substr(0, 5), "11:45");
  EXPECT_EQ(texts, (std::vector<std::string>{"Xy  ", "ok  "}));
  EXPECT_EQ(note, "ok");
  const auto& display = platform::machine().display;
  EXPECT_EQ(display.cell(0, 0)[1], 0x1E);  // the prompt in the say colour
  EXPECT_EQ(display.cell(5, 0)[1], 0x4F);  // the field in the get colour
  EXPECT_EQ(display.cell(7, 1)[1], 0x2A);  // a field in its own colour
  EXPECT_NE(display.cell(0, 1)[1], 0x2A);  // its prompt in the say colour
  EXPECT_TRUE(GetSettings().exit_keys.empty());  // the READ's own keys come back
  EXPECT_NE(GetSettings().get_attr, 0x4F);        // and the colours
}

TEST_F(FormTest, AMemoGetEditsItsTextInAWindowAndEscLeavesItAsItWas) {
  Memo notes{"first line\nsecond\n"};
  Memo empty;
  int after = 0;
  Form form;
  form.Get(1, 1, "Notes ", notes);
  form.Get(1, 2, "Empty ", empty);
  form.Get(1, 3, "After ", after, 3);
  keys().key(0x0C);  // Ctrl-L: the memo window, its first line being edited
  keys().key(kCtrlY);
  keys().text("changed");
  keys().key(0x17);  // Ctrl-W keeps the text
  Enter();
  keys().key(0x0C);
  keys().text("lost");
  Esc();  // leaves the text as it was
  Enter();
  keys().text("7");
  Enter();
  EXPECT_EQ(form.Read(), kReadDone);
  EXPECT_EQ(notes.text, "changed\nsecond\n");
  EXPECT_EQ(empty.text, "");
  EXPECT_EQ(after, 7);
  EXPECT_EQ(RowText(1).substr(0, 10), "Notes MEMO");
  EXPECT_EQ(RowText(2).substr(0, 10), "Empty memo");
}

TEST_F(FormTest, FieldsShowTheVariablesInTheirTypesForm) {
  struct Case {
    std::string shown;
  };
  std::string name = "Ada";
  int qty = 42;
  double price = 3.5;
  bool paid = true;
  Date due{1999, 12, 31};
  Date none{};
  Form form;
  form.Get(1, 1, "N:", name, 5);
  form.Get(1, 2, "Q:", qty, 4);
  form.Get(1, 3, "P:", price, 6).Decimals(2);
  form.Get(1, 4, "B:", paid);
  form.Get(1, 5, "D:", due);
  form.Get(1, 6, "E:", none);
  Esc();
  SetAllowEsc(true);
  EXPECT_EQ(form.Read(), kReadEscape);
  EXPECT_EQ(due, (Date{1999, 12, 31}));  // shown as 99, its century kept
  const Case rows[] = {{"N:Ada  "}, {"Q:42  "}, {"P:  3.50"}, {"B:Y"}, {"D:12/31/99"}, {"E:  /  /  "}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(RowText(i + 1).substr(0, rows[i].shown.size()), rows[i].shown) << i;
  EXPECT_EQ(name, "Ada");
}

TEST_F(FormTest, RangeIsTypedAndRequiredRefusesAnEmptyField) {
  int qty = 5;
  Date due{2024, 1, 10};
  std::string code;
  Form form;
  form.Get(1, 1, "Qty ", qty, 4).Range(1, 99);
  form.Get(1, 2, "Due ", due).Range(Date{2024, 1, 1}, Date{2024, 12, 31});
  form.Get(1, 3, "Code ", code, 4).Required().Picture("@!");
  double rate = 1;
  form.Get(1, 4, "Rate ", rate, 6).Decimals(1).TextRange("0.5", "9.5");  // a range given as text
  SetShowRangeMessage(false);
  keys().key(kCtrlY);
  keys().text("120");
  Enter();  // refused: beyond 99
  keys().key(kCtrlY);
  keys().text("12");
  Enter();
  keys().text("010125");  // refused: after the range
  keys().text("063024");
  // The empty code is refused.
  keys().text("ab");
  Enter();
  keys().key(kCtrlY);
  keys().text("9.9");
  Enter();  // refused: beyond 9.5
  keys().key(kCtrlY);
  keys().text("0.5");
  Enter();
  EXPECT_EQ(form.Read(), kReadDone);
  EXPECT_DOUBLE_EQ(rate, 0.5);
  EXPECT_EQ(qty, 12);
  EXPECT_EQ(due, (Date{2024, 6, 30}));
  EXPECT_EQ(code, "AB");
}

TEST_F(FormTest, ValidSeesTheValueAndWhenSkipsAField) {
  std::string name = "x";
  long qty = 1;
  double skipped = 1.25;
  std::string last;
  std::vector<long> checked;
  Form form;
  form.Get(1, 1, "Qty ", qty, 6).Valid([&](const long& v) {
    checked.push_back(v);
    return v % 2 == 0;
  });
  form.Get(1, 2, "Skipped ", skipped).When([] { return false; });
  form.Get(1, 3, "Name ", name, 6).Valid([&] { return true; });
  Date due{2024, 5, 1};
  form.Get(1, 4, "Due ", due).Valid([] { return true; });
  // A When sees what was typed into the fields left before it, whatever their type.
  std::vector<std::pair<long, Date>> seen;
  form.Get(1, 5, "Late ", skipped).When([&] {
    seen.push_back({qty, due});
    return false;
  });
  keys().key(kCtrlY);
  keys().text("3");
  Enter();  // odd: refused
  keys().key(kCtrlY);
  keys().text("4");
  Enter();
  keys().text("Zed");
  Enter();
  keys().text("063024");
  EXPECT_EQ(form.Read(), kReadDone);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<long, Date>{4, Date{2024, 6, 30}}));
  EXPECT_EQ(due, (Date{2024, 6, 30}));
  EXPECT_EQ(checked, (std::vector<long>{3, 4}));
  EXPECT_EQ(qty, 4);
  EXPECT_DOUBLE_EQ(skipped, 1.25);
  EXPECT_EQ(name, "Zed");
}

TEST_F(FormTest, AnExceptionFromACallableEndsTheReadAndComesOutOfIt) {
  int a = 1, b = 2;
  Form form;
  form.Get(1, 1, "A ", a, 3).Valid([](int) -> bool { throw std::runtime_error("refused by the program"); });
  form.Get(1, 2, "B ", b, 3);
  Enter();
  EXPECT_THROW(form.Read(), std::runtime_error);
  EXPECT_EQ(GetCount(), 0);  // the GETs are released
  // The form reads again afterwards.
  Form again;
  again.Get(1, 1, "B ", b, 3);
  Enter();
  EXPECT_EQ(again.Read(), kReadDone);
}

TEST_F(FormTest, ALongBeyondTheGetsRangeThrowsBeforeAnythingIsShown) {
  long big = 5000000000L;
  int small = 1;
  Form form;
  form.Get(1, 1, "Small ", small, 3);
  form.Get(1, 2, "Big ", big, 12);
  try {
    form.Read();
    FAIL() << "read a long beyond 32 bits";
  } catch (const Error& e) {
    EXPECT_EQ(e.number(), 220);
  }
  EXPECT_EQ(GetCount(), 0);
}

}  // namespace
}  // namespace zynex
