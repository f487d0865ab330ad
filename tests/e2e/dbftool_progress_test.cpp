// dbftool's progress bar on a real terminal: drawn on standard error once an
// import has worked for a second, then cleared; a pipe gets none (the tool
// tests read standard error empty).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/support/headless.h"
#include "tests/support/pty_screen.h"
#include "tests/tools/dbftool_run.h"

namespace zynex::test {
namespace {

// The bar needs a second of work: the records are made four times as many
// while the import takes less.
TEST(DbftoolProgress, ImportShowsABarAfterASecondAndClearsIt) {
  TempDir dir;
  for (int records = 400000; records <= 1600000; records *= 4) {
    SCOPED_TRACE(records);
    {
      std::ofstream csv(dir.file("many.csv"), std::ios::binary);
      csv << "NAME,N\n";
      for (int i = 0; i < records; ++i) csv << "name" << i << "," << i % 100000 << "\n";
    }
    ASSERT_EQ(Dbftool({"create", "--force", "many.dbf", "NAME:C:12", "N:N:6"}, dir).status, 0);
    PtyScreen pty;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pty.spawn({DbftoolPath(), "import", dir.file("many.dbf"), dir.file("many.csv")}));
    ASSERT_EQ(pty.wait_exit(120000), 0) << pty.output();
    const auto took = std::chrono::steady_clock::now() - start;
    const std::string& out = pty.output();
    const size_t bar = out.find("\rimport [");
    if (bar == std::string::npos && took < std::chrono::milliseconds(1500)) continue;
    ASSERT_NE(bar, std::string::npos) << out;
    EXPECT_NE(out.find(" records  ", bar), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 4), "\r\x1b[K") << "the bar is cleared at the end";
    EXPECT_NE(Dbftool({"struct", "many.dbf"}, dir).out.find("Records:     " + std::to_string(records) + "\n"),
              std::string::npos);
    return;
  }
  ADD_FAILURE() << "no import took a second";
}

}  // namespace
}  // namespace zynex::test
