// `tessora --generate` as a build system runs it: names and options, what
// goes to standard output and standard error, and the exit status.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "tests/support/headless.h"

namespace {

using zynex::test::ReadText;
using zynex::test::TempDir;

std::string Program() {
  const std::string stand_in = std::string(ZYNEX_BINARY_DIR) + "/designer/tessora_generate";
  if (zynex::platform::dos::exists(stand_in)) return stand_in;
  return std::string(ZYNEX_BINARY_DIR) + "/designer/tessora";
}

const std::string kExample = std::string(ZYNEX_SOURCE_DIR) + "/templates/example/ORDER.SQZ";

struct Outcome {
  int status = -1;
  std::string out, err;
};

class GenerateCli : public ::testing::Test {
 protected:
  Outcome Run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.path() + "' && timeout 20 '" + Program() + "' --generate " + args + " >'" +
                            dir_.file("out.txt") + "' 2>'" + dir_.file("err.txt") + "' </dev/null";
    const int raw = std::system(cmd.c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadText(dir_.file("out.txt"));
    o.err = ReadText(dir_.file("err.txt"));
    return o;
  }
  void Write(const std::string& name, const std::string& text) {
    zynex::platform::dos::write_file_atomic(dir_.file(name), text.data(), text.size());
  }
  void CopyExample() {
    const std::string sqz = ReadText(kExample);
    Write("ORDER.SQZ", sqz);
  }
  TempDir dir_;
};

TEST_F(GenerateCli, ListsTheFieldsWithTheShippedTemplate) {
  CopyExample();
  const Outcome o = Run("LISTGETS ORDER");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "Saved the Run file to ORDER.RUN\n");
  EXPECT_EQ(o.err, "");
  const std::string run = ReadText(dir_.file("ORDER.RUN"));
  EXPECT_NE(run.find("GET customer at 6, 27: type C, length 30"), std::string::npos) << run;
  EXPECT_NE(run.find("SAY clerk at 18, 27"), std::string::npos) << run;
}

TEST_F(GenerateCli, CoordinatesOptionBeforeOrAfterTheNames) {
  CopyExample();
  Write("T.TQT", "«ALL FIELDS»\n«ROW»,«COLUMN»\n«END»\n«PUT FIELDS HERE»\n«EXIT TEMPLATE»\n");
  for (const std::string args : {"--coordinates dbase T ORDER.SQZ", "T ORDER.SQZ --coordinates=DBase"}) {
    EXPECT_EQ(Run(args).status, 0) << args;
    EXPECT_EQ(ReadText(dir_.file("ORDER.RUN")).substr(0, 11), "5,26\n7,26\n9") << args;
  }
  // The screen in another directory: the output lands beside it.
  zynex::platform::dos::mkdir(dir_.file("sub"));
  Write("sub/ORDER.SQZ", ReadText(kExample));
  const Outcome o = Run("T sub/ORDER");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Saved the Run file to sub/ORDER.RUN\n");
  EXPECT_EQ(ReadText(dir_.file("sub/ORDER.RUN")).substr(0, 5), "6,27\n");
}

TEST_F(GenerateCli, ExitStatusAndMessages) {
  CopyExample();
  Write("BAD.SQZ", "not a screen");
  Write("ERR.TQT", "«NO SUCH MACRO»\n");
  Write("STOP.TQT", "a\n«EXTENSION TXT»\n");
  struct Case {
    std::string args;
    int status;
    std::string out, err;  // out: its last line; err: its first line
  };
  const std::vector<Case> cases = {
      {"--help", 0, "shows where), 2 bad arguments or a file that cannot be read or written.", ""},
      {"ERR", 2, "", "tessora: needs a template and a screen"},
      {"ERR ORDER ORDER", 2, "", "tessora: too many names"},
      {"ERR ORDER --colour", 2, "", "tessora: unknown option '--colour'"},
      {"ERR ORDER --coordinates utm", 2, "", "tessora: --coordinates takes basic, dbase or pascal, not 'utm'"},
      {"ERR ORDER --coordinates", 2, "", "tessora: --coordinates needs basic, dbase or pascal"},
      {"ERR NONE", 2, "", "tessora: NONE.SQZ: file not found"},
      {"ERR BAD.SQZ", 2, "", "tessora: Invalid .SQZ file format found in BAD.SQZ. Cannot load this .SQZ file."},
      {"NONE ORDER", 2, "", "Template File named: NONE.TQT does not exist!"},
      {"ERR ORDER", 1, "Saved the Run file to ORDER.RUN", "An error was found in the Template file: ERR.TQT"},
      {"STOP ORDER", 1, "Saved the Run file to ORDER.RUN", "Could not open the file named: ORDER.TXT"},
  };
  for (const Case& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.status, c.status) << c.args;
    const std::string last = o.out.empty() ? "" : o.out.substr(0, o.out.size() - 1);
    EXPECT_EQ(last.substr(last.find_last_of('\n') + 1), c.out) << c.args;
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.err) << c.args;
  }
  EXPECT_EQ(ReadText(dir_.file("ORDER.RUN")), "a\n");
}

// A FIFO, a device or a directory where an input or the configuration file
// should be is refused at once with a message, never waited on.
TEST_F(GenerateCli, InputsThatAreNotRegularFilesAreRefusedAtOnce) {
  CopyExample();
  Write("T.TQT", "x\n");
  ASSERT_EQ(mkfifo(dir_.file("PIPE.TQT").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir_.file("PIPE.SQZ").c_str(), 0644), 0);
  ASSERT_EQ(zynex::platform::dos::mkdir(dir_.file("DIR.TQT")), 0);
  ASSERT_EQ(symlink("/dev/zero", dir_.file("ZERO.SQZ").c_str()), 0);
  for (const std::string args : {"PIPE.TQT ORDER", "DIR.TQT ORDER", "T PIPE", "T ZERO"}) {
    SCOPED_TRACE(args);
    const Outcome o = Run(args);
    EXPECT_NE(o.status, 0);
    EXPECT_NE(o.err.find("not a regular file"), std::string::npos) << o.err;
  }
  // The configuration file: the built-in settings are used, and said so.
  const std::string tessora = std::string(ZYNEX_BINARY_DIR) + "/designer/tessora";
  ASSERT_EQ(zynex::platform::dos::mkdir(dir_.file("config")), 0);
  ASSERT_EQ(zynex::platform::dos::mkdir(dir_.file("config/tessora")), 0);
  ASSERT_EQ(mkfifo(dir_.file("config/tessora/tessora.cfg").c_str(), 0644), 0);
  const std::string cmd = "cd '" + dir_.path() + "' && XDG_CONFIG_HOME='" + dir_.file("config") + "' timeout 20 '" +
                          tessora + "' --generate T ORDER </dev/null >/dev/null 2>'" + dir_.file("err.txt") + "'";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  const std::string err = ReadText(dir_.file("err.txt"));
  EXPECT_NE(err.find("tessora.cfg: not a regular file"), std::string::npos) << err;
}

}  // namespace
