/*
 * Runs small shell scripts through SwapExec and checks the result code, the exit status, the
 * screen and the inter-application area. Parent and child share that area through the file that
 * ZYNEX_IAA names in the child's environment. The area outlives a single call, so it is released
 * before and after use to keep one test's fields out of the next.
 */
#include "runtime/screen/swapexec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/services.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

class SwapExecTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::iaa_release();
    unsetenv("ZYNEX_IAA");
  }
  void TearDown() override {
    platform::iaa_release();
    HeadlessTest::TearDown();
  }
  // An executable shell script in the scratch directory.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = dir_.file(name);
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }
  test::TempDir dir_;
};

TEST_F(SwapExecTest, MissingProgramIsNotFoundAndNothingRuns) {
  EXPECT_EQ(SwapExec(dir_.file("nothing-here"), "").code, kExecNotFound);
  EXPECT_EQ(SwapExec("no-such-program-zynex", "").code, kExecNotFound);
  setenv("COMSPEC", dir_.file("no-shell").c_str(), 1);
  EXPECT_EQ(SwapExec("", "").code, kExecNotFound);
  unsetenv("COMSPEC");
}

TEST_F(SwapExecTest, ChildSeesTheMarkLeavesAHandBackAndTheScreenComesBack) {
  auto& d = machine().display;
  d.cell(5, 3)[0] = 'Q';
  d.cell(5, 3)[1] = 0x1E;
  d.cursor_col = 7;
  d.cursor_row = 9;
  const std::string seen = dir_.file("seen");
  // The child records the area it finds, leaves "MAIN.SQZ" at 00F0 and
  // ends with 3; its arguments arrive as given.
  const std::string child = Script("child",
      "od -An -c -j13 -N3 \"$ZYNEX_IAA\" > '" + seen + "'\n"
      "echo \"$1|$2\" >> '" + seen + "'\n"
      "printf '\\010MAIN.SQZ' | dd of=\"$ZYNEX_IAA\" bs=1 conv=notrunc 2>/dev/null\n"
      "exit 3\n");
  SwapExecOptions opts;
  opts.swap_file = "/nonexistent/$PELLORA.SWP";
  opts.use_ems = false;
  // The second value is in the field while the child runs, the third once it has ended.
  opts.mark = InterAppMark{kInterAppSignature, "TZ", "  "};
  const SwapExecResult r = SwapExec(child, "one two", opts);
  EXPECT_EQ(r.code, kExecOk);
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(ReadInterApp(kInterAppHandBack), "MAIN.SQZ");
  EXPECT_EQ(ReadInterApp(kInterAppSignature), "  ");
  EXPECT_FALSE(DesignerRunning());
  const std::string log = test::ReadText(seen);
  EXPECT_NE(log.find("002   T   Z"), std::string::npos) << log;  // the signature while it ran
  EXPECT_NE(log.find("one|two"), std::string::npos) << log;
  EXPECT_EQ(d.cell(5, 3)[0], 'Q');
  EXPECT_EQ(d.cell(5, 3)[1], 0x1E);
  EXPECT_EQ(d.cursor_col, 7);
  EXPECT_EQ(d.cursor_row, 9);
}

TEST_F(SwapExecTest, EmptyProgramRunsTheCommandLineThroughComspec) {
  const std::string seen = dir_.file("seen");
  setenv("COMSPEC", "/bin/sh", 1);
  const SwapExecResult r = SwapExec("", "echo $((6 * 7)) > '" + seen + "'; exit 4");
  unsetenv("COMSPEC");
  EXPECT_EQ(r.code, kExecOk);
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(test::ReadText(seen), "42\n");
}

TEST(InterAppArea, FieldsAreLengthPrefixedAndBounded) {
  platform::iaa_release();
  unsetenv("ZYNEX_IAA");
  // Only the first 12 characters are kept. The later, shorter name reads back without leftovers
  // because the length byte ends it.
  WriteInterApp(kInterAppHandBack, "A-NAME-LONGER-THAN-FITS");
  EXPECT_EQ(ReadInterApp(kInterAppHandBack), "A-NAME-LONGE");  // never into the signature
  WriteInterApp(kInterAppSignature, "TZ");
  WriteInterApp(kInterAppHandBack, "MAIN.SQZ");
  EXPECT_EQ(ReadInterApp(kInterAppHandBack), "MAIN.SQZ");
  EXPECT_TRUE(DesignerRunning());
  platform::iaa_release();
}

}  // namespace
}  // namespace zynex
