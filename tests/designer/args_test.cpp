// The command line: switches in either form, the start-up file name, and the
// program's refusals before it takes the terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "designer/core/app.h"
#include "tests/support/headless.h"

namespace tessora {
namespace {

TEST(ArgsTest, Switches) {
  struct Case {
    std::vector<std::string> args;
    bool i, m, n, o, v;
    std::string file;
  };
  // Expected rules: the letter after the switch character decides, so "/Vxyz" counts as /V;
  // unknown or bare switches set nothing; other words are joined with a blank, trimmed and
  // upper-cased; after "--" even "-v" is a file name.
  const Case cases[] = {
      {{"/v"}, false, false, false, false, true, ""},
      {{"/V"}, false, false, false, false, true, ""},
      {{"/Vxyz"}, false, false, false, false, true, ""},
      {{"-v", "-i", "/M", "-n", "/o"}, true, true, true, true, true, ""},
      {{"/X", "/", "-"}, false, false, false, false, false, ""},
      {{"my", "screen"}, false, false, false, false, false, "MY SCREEN"},
      {{"  main.sqz ", "/I"}, true, false, false, false, false, "MAIN.SQZ"},
      {{"/tmp/no/such/MAIN.SQZ"}, false, false, false, false, false, "/TMP/NO/SUCH/MAIN.SQZ"},
      {{"--", "-v"}, false, false, false, false, false, "-V"},
  };
  for (const Case& c : cases) {
    const Options o = ParseArgs(c.args);
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(o.current_screen, c.i);
    EXPECT_EQ(o.mono, c.m);
    EXPECT_EQ(o.no_ems, c.n);
    EXPECT_EQ(o.no_mouse_save, c.o);
    EXPECT_EQ(o.library_manager, c.v);
    EXPECT_EQ(o.file, c.file);
  }
  // A name of 200 characters is cut to the limit.
  EXPECT_EQ(ParseArgs({std::string(200, 'a')}).file.size(), kMaxStartupName);
  EXPECT_TRUE(ParseArgs({"--help"}).help);
  EXPECT_TRUE(ParseArgs({"--version"}).version);
}

TEST(ArgsTest, AnExistingFileKeepsItsCase) {
  zynex::test::TempDir dir;
  const std::string path = dir.file("Mixed.sqz");
  // The temporary stream closes at the end of this statement, so the file exists when ParseArgs
  // looks; a missing path would come back in capitals, as in the table above.
  std::ofstream(path) << "x";
  EXPECT_EQ(ParseArgs({path}).file, path);
}

TEST(ArgsTest, NoTerminalOnStandardInput) {
  // Standard error is merged into standard output because popen reads only the latter.
  const std::string cmd = std::string(ZYNEX_BINARY_DIR) + "/designer/tessora </dev/null 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[256] = {};
  const size_t n = fread(buf, 1, sizeof buf - 1, p);
  // Output is read before pclose, which waits for the program and returns a wait status, hence
  // WEXITSTATUS.
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(std::string(buf, n).find("standard input is not a terminal"), std::string::npos);
}

}  // namespace
}  // namespace tessora
