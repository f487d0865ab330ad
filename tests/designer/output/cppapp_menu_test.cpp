// The program CPPAPP.TQT generates over the MENU test screen: its moving-bar
// menu runs the form's actions by the texts of its items, and hands any
// other item to the program's menu function.
#include <string>
#include <vector>

#include "tests/designer/output/cppapp_fixture.h"

namespace zynex::test {
namespace {

namespace db = zynex::db;

const std::string kScreen = std::string(ZYNEX_SOURCE_DIR) + "/tests/designer/output/screens/MENU.SQZ";

class CppAppMenuTest : public CppAppFixture {
 protected:
  // The menu item with this first letter (the item's trigger).
  void Choose(char letter) { console().key(static_cast<uint8_t>(letter)); }
  std::vector<std::string> Names() { return ColumnOf(dir_.file("ITEMS.DBF"), "NAME"); }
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
