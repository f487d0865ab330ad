// `tessora --generate` as a build system runs it: names and options, what
// goes to standard output and standard error, and the exit status.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"

namespace {

using zynex::test::ReadText;
using zynex::test::TempDir;

std::string Program() { return std::string(ZYNEX_BINARY_DIR) + "/designer/tessora"; }

const std::string kExample = std::string(ZYNEX_SOURCE_DIR) + "/templates/example/ORDER.SQZ";

struct Outcome {
  int status = -1;
  std::string out, err;
};

class GenerateCli : public ::testing::Test {
 protected:
  Outcome Run(const std::string& args) {
    // The designer's configuration gives the default coordinates; the run
    // reads none but its own.
    const std::string cmd = "cd '" + dir_.path() + "' && XDG_CONFIG_HOME='" + dir_.path() + "' '" + Program() +
                            "' --generate " + args + " >'" +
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
  const Outcome o = Run("LISTGETS ORDER --coordinates basic");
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
  const Outcome o = Run("T sub/ORDER --coordinates basic");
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
  // STOP has to stay last, because the check after the loop reads the ORDER.RUN it leaves. Status
  // 1 still reports a saved file; status 2 rows print nothing to standard output.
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
    // For a single line find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // compared.
    EXPECT_EQ(last.substr(last.find_last_of('\n') + 1), c.out) << c.args;
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), c.err) << c.args;
  }
  // The line before the failing EXTENSION macro was still written.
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

// What lies under the RUN name decides how it is replaced: a regular file
// gets its backup and is replaced whole; a link's target is written and the
// link stays; a FIFO or a device is written in place; a directory or a
// read-only file is refused and left as it was. Nothing is ever moved aside.
TEST_F(GenerateCli, TheRunFileIsReplacedOnlyWhenItIsARegularFile) {
  CopyExample();
  Write("T.TQT", "new\n");
  const std::string run = dir_.file("ORDER.RUN"), old = dir_.file("ORDER.OLD");
  auto is = [](const std::string& path, mode_t type) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
  };
  auto clean = [&] {
    std::system(("chmod -R u+w '" + dir_.path() + "'; rm -rf '" + run + "' '" + old + "' '" + dir_.file("target") +
                 "'").c_str());
  };

  Write("ORDER.RUN", "old\n");
  Outcome o = Run("T ORDER");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "Renamed ORDER.RUN to ORDER.OLD\nSaved the Run file to ORDER.RUN\n");
  EXPECT_EQ(ReadText(run), "new\n");
  EXPECT_EQ(ReadText(old), "old\n");

  clean();
  Write("target", "old\n");
  ASSERT_EQ(::symlink("target", run.c_str()), 0);
  o = Run("T ORDER");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(is(run, S_IFLNK));
  EXPECT_EQ(ReadText(dir_.file("target")), "new\n");
  EXPECT_FALSE(zynex::platform::dos::exists(old));

  clean();
  ASSERT_EQ(::symlink("/dev/null", run.c_str()), 0);
  EXPECT_EQ(Run("T ORDER").status, 0);
  EXPECT_TRUE(is(run, S_IFLNK));
  EXPECT_TRUE(is("/dev/null", S_IFCHR));

  clean();
  ASSERT_EQ(::mkfifo(run.c_str(), 0644), 0);
  std::string got;
  std::thread reader([&] { got = ReadText(run); });
  o = Run("T ORDER");
  reader.join();
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(got, "new\n");
  EXPECT_TRUE(is(run, S_IFIFO));
  EXPECT_FALSE(zynex::platform::dos::exists(old));

  for (const bool directory : {true, false}) {
    clean();
    if (directory) {
      ASSERT_EQ(::mkdir(run.c_str(), 0755), 0);
    } else {
      Write("ORDER.RUN", "old\n");
      ASSERT_EQ(::chmod(run.c_str(), 0444), 0);
    }
    o = Run("T ORDER");
    EXPECT_EQ(o.status, 2) << directory;
    EXPECT_NE(o.err.find("Could not open the file named: ORDER.RUN"), std::string::npos) << o.err;
    EXPECT_TRUE(is(run, directory ? S_IFDIR : S_IFREG));
    if (!directory) {
      EXPECT_EQ(ReadText(run), "old\n");
    }
    EXPECT_FALSE(zynex::platform::dos::exists(old));
  }
  clean();
}

// A run cut short by the file size limit (or a full disk) leaves the RUN
// file before it and its backup as they were, and no temporary behind.
TEST_F(GenerateCli, ARunBeyondTheFileSizeLimitLeavesTheOldRunFile) {
  CopyExample();
  Write("ORDER.RUN", "old\n");
  std::string big;
  for (int i = 0; i < 2000; ++i) big += std::string(200, 'x') + "\n";
  Write("BIG.TQT", big);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(100);
    ::execl(Program().c_str(), "tessora", "--generate", "BIG", "ORDER", static_cast<char*>(nullptr));
    ::_exit(101);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(ReadText(dir_.file("ORDER.RUN")), "old\n");
  EXPECT_FALSE(zynex::platform::dos::exists(dir_.file("ORDER.OLD")));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"BIG.TQT", "ORDER.RUN", "ORDER.SQZ"}));
}

// Running out of memory is a message and exit 2, never an abort, and the
// old output stays. (Address space limits do not work under the sanitizers.)
TEST_F(GenerateCli, ARunOutOfMemoryEndsWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "no address space limit under AddressSanitizer";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "no address space limit under AddressSanitizer";
#endif
#endif
  std::vector<zynex::FieldBytes> raw;
  for (int i = 0; i < 64; ++i) {
    zynex::FieldRecord f;
    f.col = static_cast<int16_t>(1 + (i % 40) * 2);
    f.row = static_cast<int16_t>(1 + i / 40);
    f.name = "f" + std::to_string(i);
    raw.push_back(zynex::EncodeField(f));
  }
  std::vector<uint8_t> cells(80 * 25 * 2, 0x20);
  const std::vector<uint8_t> sqz =
      zynex::BuildSqzFile(zynex::CellView{cells.data(), 25}, {1, 1, 80, 25}, zynex::kFull25, raw, {});
  Write("MANY.SQZ", std::string(sqz.begin(), sqz.end()));
  Write("MANY.RUN", "old\n");
  // One expansion of 64 fields by 4000 stored lines of 250 characters.
  std::string tqt = "«ALL FIELDS»\n";
  for (int i = 0; i < 4000; ++i) tqt += std::string(250, 'y') + "\n";
  tqt += "«END»\n«PUT FIELDS HERE»\n";
  Write("HUGE.TQT", tqt);
  const std::string err = dir_.file("err.txt");
  const pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit limit{96u << 20, 96u << 20};
    ::setrlimit(RLIMIT_AS, &limit);
    if (::chdir(dir_.path().c_str()) != 0 || !std::freopen(err.c_str(), "w", stderr)) ::_exit(100);
    ::execl(Program().c_str(), "tessora", "--generate", "HUGE", "MANY", static_cast<char*>(nullptr));
    ::_exit(101);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(ReadText(err).find("There is not enough memory to create the .RUN file"), std::string::npos)
      << ReadText(err);
  EXPECT_EQ(ReadText(dir_.file("MANY.RUN")), "old\n");
}

// --generate keeps the fields the designer's load keeps: one per place and
// at most 64, each record left out named on standard error.
TEST_F(GenerateCli, KeepsOneFieldPerPlaceAndAtMost64) {
  std::vector<zynex::FieldBytes> raw;
  auto add = [&](int col, int row, const std::string& name) {
    zynex::FieldRecord f;
    f.col = static_cast<int16_t>(col);
    f.row = static_cast<int16_t>(row);
    f.name = name;
    f.get = 1;
    f.type = "C ";
    f.length = 1;
    raw.push_back(zynex::EncodeField(f));
  };
  add(1, 1, "first");
  add(1, 1, "again");
  for (int i = 2; i <= 64; ++i) add(1 + (i % 40) * 2, 2 + i / 40, "f" + std::to_string(i));
  add(70, 20, "extra");
  std::vector<uint8_t> cells(80 * 25 * 2, 0x20);
  const std::vector<uint8_t> sqz =
      zynex::BuildSqzFile(zynex::CellView{cells.data(), 25}, {1, 1, 80, 25}, zynex::kFull25, raw, {});
  Write("MANY.SQZ", std::string(sqz.begin(), sqz.end()));
  Write("N.TQT", "«ALL FIELDS»\n«FIELD»\n«END»\n«PUT FIELDS HERE»\n");
  const Outcome o = Run("N MANY");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err,
            "tessora: MANY.SQZ: not kept: again at column 1, row 1 (another field is at that place)\n"
            "tessora: MANY.SQZ: not kept: extra at column 70, row 20 (a screen holds at most 64 fields)\n");
  const std::string run = ReadText(dir_.file("MANY.RUN"));
  EXPECT_EQ(std::count(run.begin(), run.end(), '\n'), 64);
  EXPECT_EQ(run.substr(0, 9), "first\nf2\n");
}

// CPPAPP.TQT names every field's variable with a C++ identifier of its own
// and says so beside it; a name that cannot be one is an error (exit 1).
TEST_F(GenerateCli, FieldNamesBecomeUniqueCppIdentifiers) {
  const std::string screens = std::string(ZYNEX_SOURCE_DIR) + "/tests/designer/output/screens/";
  Write("NAMES.SQZ", ReadText(screens + "NAMES.SQZ"));
  Write("BADNAME.SQZ", ReadText(screens + "BADNAME.SQZ"));
  Outcome o = Run("CPPAPP NAMES");  // the installed template, by its bare name
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string cpp = ReadText(dir_.file("NAMES.CPP"));
  for (const char* line : {"  std::string class_;  // the screen's field class\n", "  std::string variable;\n",
                           "  int32_t variable_2 = 0;  // the screen's field variable\n",
                           "  std::string text_;  // the screen's field text\n",
                           "  bool zx_form_ = false;  // the screen's field zx_form\n",
                           "  std::string NAME_2;  // the screen's field NAME\n",
                           "  zx_form.Bind(\"PEOPLE\", \"NAME\", 'C', 10, 0, NAME_2);\n",
                           // C++ strings of the screen's texts, code page 437 letters as octal escapes
                           "        .Picture(\"X\\\"\\\\\\202\")\n",
                           "        .TextRange(\"\\\"a\", \"z\\\\\")\n"}) {
    EXPECT_NE(cpp.find(line), std::string::npos) << line;
  }
  o = Run("CPPAPP BADNAME");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.substr(0, o.err.find('\n')),
            "The field name \"my field\" at column 20, row 4 cannot be a C++ name.");
  EXPECT_NE(ReadText(dir_.file("BADNAME.CPP")).find("Template Directive Error: --> IDENTIFIER my field"),
            std::string::npos);
}

}  // namespace
