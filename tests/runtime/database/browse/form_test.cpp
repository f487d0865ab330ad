// zynex::Form on the headless console: each variable type edited through its
// deduced GET type, the chained refinements, and what Read returns.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
  EXPECT_EQ(form.Read(), kReadDone);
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
  keys().key(kCtrlY);
  keys().text("3");
  Enter();  // odd: refused
  keys().key(kCtrlY);
  keys().text("4");
  Enter();
  keys().text("Zed");
  Enter();
  EXPECT_EQ(form.Read(), kReadDone);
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
