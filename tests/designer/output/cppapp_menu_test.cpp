// The program CPPAPP.TQT generates over the MENU test screen: its moving-bar
// menu runs the form's actions by the texts of its items, and hands any
// other item to the program's menu function.
#include <functional>
#include <string>
#include <vector>

#include "runtime/database/browse/start.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/strutil.h"
#include "tests/support/headless.h"

int RunForm(const std::string& zx_screen, const std::string& zx_data, std::string& zx_error,
            const std::function<void(int)>& zx_menu_item);

namespace zynex::test {
namespace {

namespace db = zynex::db;

const std::string kScreen = std::string(ZYNEX_SOURCE_DIR) + "/tests/designer/output/screens/MENU.SQZ";

class CppAppMenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetRuntime();
    StartSet units;
    units.dbf = units.data_entry = units.memo = units.dialogs = true;
    StartUnits(units);
  }
  // The menu item with this first letter (the item's trigger).
  void Choose(char letter) { console().key(static_cast<uint8_t>(letter)); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    db::Select(0);
    const int area = db::SelectedArea();
    db::USE(dir_.file("ITEMS.DBF"));
    for (int32_t r = 1; r <= db::RecCount(); ++r) {
      db::GO(r);
      out.push_back((db::Deleted() ? "*" : "") + std::string(zynex::TrimRightView(db::GetFieldStr(1))));
    }
    db::Select(area);
    db::USE("");
    return out;
  }
  TempDir dir_;
};

TEST_F(CppAppMenuTest, ItemsRunTheActionsTheirTextsName) {
  std::vector<int> others;
  Choose('A');  // Add: a blank record, edited
  console().text("tea");
  console().key(0x17);  // Ctrl-W saves
  console().key(27);    // back to the menu
  Choose('A');
  console().text("cake");
  console().key(0x17);
  console().key(27);
  Choose('P');  // Previous: tea
  Choose('D');  // Delete
  Choose('R');  // Report: the program's own
  Choose('N');  // Next: cake
  Choose('E');  // Edit
  console().text("bread");  // over "cake"
  console().key(27);
  console().text("y");  // Save changes? Yes, and back to the menu
  Choose('Q');
  std::string error;
  EXPECT_EQ(RunForm(kScreen, dir_.path(), error, [&](int item) { others.push_back(item); }), 0) << error;
  EXPECT_EQ(Names(), (std::vector<std::string>{"*tea", "bread"}));
  EXPECT_EQ(others, std::vector<int>{8});
}

}  // namespace
}  // namespace zynex::test
