// What the tests of the programs CPPAPP.TQT generates share: the form's entry
// point, the runtime started with the units the program uses, a scratch
// folder for its databases, and a column of a database read back.
#pragma once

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

class CppAppFixture : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetRuntime();
    StartSet units;
    units.dbf = units.data_entry = units.memo = units.dialogs = true;
    StartUnits(units);
  }
  // Field `field` of every record of `dbf` (with "*" before a deleted one).
  static std::vector<std::string> ColumnOf(const std::string& dbf, const std::string& field) {
    std::vector<std::string> out;
    db::Select(0);
    const int area = db::SelectedArea();
    db::USE(dbf);
    const int n = db::FieldNo(field);
    for (int32_t r = 1; r <= db::RecCount(); ++r) {
      db::GO(r);
      out.push_back((db::Deleted() ? "*" : "") + std::string(zynex::TrimRightView(db::FieldText(n))));
    }
    db::Select(area);
    db::USE("");
    return out;
  }
  TempDir dir_;
};

}  // namespace zynex::test
