// The program CPPAPP.TQT generates over the example order screen, compiled
// into this test by zynex_generate, runs its form in the headless console.
#include <string>
#include <vector>

#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "tests/support/headless.h"

int RunForm(const char* zx_path, std::string& zx_out);

namespace zynex::test {
namespace {

const std::string kScreen = std::string(ZYNEX_SOURCE_DIR) + "/templates/example/ORDER.SQZ";

class CppAppTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitScreenDisplay();
    InitSayGet();
  }
  // Types each entry; "\r" is Enter. A field that is typed full is left
  // by itself.
  void Type(const std::vector<std::string>& entries) {
    for (const std::string& e : entries) {
      for (char c : e) {
        if (c == '\r') console().key('\r', 0x1C);
        else console().key(static_cast<uint8_t>(c));
      }
    }
  }
};

TEST_F(CppAppTest, FormShowsTheScreenEditsTheGetsAndPrintsTheValues) {
  Type({"acme ltd\r", "ab1234", "122426", "5\r", "12.5\r", "Y"});
  std::string out;
  EXPECT_EQ(RunForm(kScreen.c_str(), out), kReadDone);
  EXPECT_NE(row_text(0).find("Order Entry"), std::string::npos);
  EXPECT_NE(row_text(5).find("ACME LTD"), std::string::npos);
  EXPECT_EQ(out,
            "customer=ACME LTD                      \n"
            "code=AB-1234\n"
            "ordered=12/24/26\n"
            "quantity=5\n"
            "price=12.50\n"
            "wrap=Y\n"
            "clerk=\n");
}

TEST_F(CppAppTest, ValidAndWhenClausesOfTheFieldsAreCompiledIn) {
  // The valid clause refuses a code starting with X, so the field keeps the
  // cursor and the code is typed again (a code taken as it was would send
  // the second code into the date field).
  // A quantity of 10 or more skips the gift wrap field (its when clause).
  Type({"a\r", "xb1234"});
  console().ext(0x47);  // Home: the field was refused and kept
  Type({"ab1234", "010199", "20\r", "3.\r"});
  std::string out;
  EXPECT_EQ(RunForm(kScreen.c_str(), out), kReadDone);
  EXPECT_NE(out.find("code=AB-1234\n"), std::string::npos) << out;
  EXPECT_NE(out.find("quantity=20\n"), std::string::npos) << out;
  EXPECT_NE(out.find("price=3.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("wrap=N\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace zynex::test
