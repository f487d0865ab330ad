/*
 * Tests the services around the machine against real files, processes and environment variables:
 * the heap budget, the country code, the 16-byte area shared between programs, the printer and
 * running other programs. Most behaviour is chosen through environment variables, which belong to
 * the whole process, so EnvVar guards set and restore them. The heap budget, the printer and the
 * shared area keep state between tests as well; the tests therefore reset, end or release them
 * explicitly.
 */
#include "platform/services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/console.h"
#include "platform/machine.h"
#include "tests/support/headless.h"

namespace zynex::platform {
namespace {

// Sets an environment variable for one test and puts the old value back.
class EnvVar {
 public:
  // A null value unsets the variable. The name is kept as a pointer, so it must outlive the
  // object; the tests pass literals.
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copies the old value before the change below, because the pointer from getenv() may not stay
    // valid after setenv().
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  // Guards on the same name can be nested, since objects are destroyed in reverse order and each
  // puts back what it found.
  ~EnvVar() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
 private:
  const char* name_;
  // Tells a variable that was unset from one that was set to nothing, so the destructor can
  // restore either.
  bool had_ = false;
  std::string old_;
};


// ---- Heap budget ---------------------------------------------------------------

TEST(HeapBudgetTest, LimitDrivesShortage) {
  // The budget is one object for the whole program. The reset here drops what earlier code left,
  // and the one at the end removes the limit for later tests.
  HeapBudget& h = HeapBudget::instance();
  h.reset();
  EXPECT_GT(h.free_bytes(), 0u);
  EXPECT_TRUE(h.reserve(1 << 20));  // unlimited

  h.reset();
  h.set_limit(100);
  EXPECT_EQ(h.free_bytes(), 100u);
  EXPECT_TRUE(h.reserve(60));
  EXPECT_EQ(h.largest_block(), 40u);
  // 60 of 100 are used, so 41 is one too many. The refused request must not be counted, and the
  // exact rest of 40 still fits.
  EXPECT_FALSE(h.reserve(41));
  EXPECT_EQ(h.used(), 60u);
  EXPECT_TRUE(h.reserve(40));
  EXPECT_EQ(h.free_bytes(), 0u);
  h.release(100);
  // The count is unsigned: without a floor at 0, releasing 5 too many would leave a huge number in
  // use.
  h.release(5);  // more than is used does not wrap
  EXPECT_EQ(h.used(), 0u);
  h.reset();
}

TEST(HeapBudgetTest, LimitFromTheEnvironment) {
  HeapBudget& h = HeapBudget::instance();
  h.reset();
  {
    EnvVar v("ZYNEX_HEAP_LIMIT", "5000");
    h.load_from_env();
    EXPECT_EQ(h.free_bytes(), 5000u);
  }
  for (const char* bad : {"", "-1", "12kb", "lots"}) {
    EnvVar v("ZYNEX_HEAP_LIMIT", bad);
    h.load_from_env();
    // A value must be a number as a whole. Reading "12kb" as 12 would refuse this request of 2 to
    // the power 40 bytes.
    EXPECT_TRUE(h.reserve(size_t{1} << 40)) << "'" << bad << "' must mean unlimited";
    h.reset();
  }
}

// ---- Country ------------------------------------------------------------------------

TEST(CountryTest, CodeFromTheLocaleTerritory) {
  struct Case { const char* lang; int code; };
  // The territory decides, not the language: de_AT and fr_CA give 1 because their territories are
  // not among the known ones.
  const Case cases[] = {
      {"en_US.UTF-8", 1}, {"fr_FR.UTF-8", 33}, {"es_ES", 34}, {"it_IT@euro", 39},
      {"en_GB.UTF-8", 44}, {"de_DE.UTF-8", 49}, {"ru_RU.KOI8-R", 7}, {"de_AT.UTF-8", 1},
      {"C", 1}, {"POSIX", 1}, {"C.UTF-8", 1}, {"fr_CA", 1},
  };
  // Both variables rank above LANG, so they are unset or the rows would not be what is tested.
  EnvVar all("LC_ALL", nullptr), msg("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    EnvVar lang("LANG", c.lang);
    EXPECT_EQ(dos_country_code(), c.code) << c.lang;
  }
  EnvVar lang("LANG", nullptr);
  EXPECT_EQ(dos_country_code(), 1);
}

TEST(CountryTest, LcAllThenLcMessagesThenLang) {
  EnvVar lang("LANG", "de_DE.UTF-8");
  EnvVar msg("LC_MESSAGES", "fr_FR.UTF-8");
  {
    EnvVar all("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(dos_country_code(), 39);
  }
  EnvVar all("LC_ALL", "");
  EXPECT_EQ(dos_country_code(), 33);
}

// ---- Inter-application area --------------------------------------------------------

class IaaTest : public ::testing::Test {
 protected:
  // The area is remembered by the process. Releasing it before and after makes the next iaa_path()
  // look at the environment again.
  void SetUp() override { iaa_release(); }
  void TearDown() override { iaa_release(); }
  // Declared before xdg, whose initial value uses its path. The members are set up before SetUp()
  // runs, and new areas are created in this directory.
  test::TempDir dir;
  EnvVar xdg{"XDG_RUNTIME_DIR", dir.path().c_str()};
  EnvVar iaa{"ZYNEX_IAA", nullptr};
};

TEST_F(IaaTest, FirstProgramCreatesAPrivateFileAndSharesItsPath) {
  std::string path = iaa_path();
  ASSERT_FALSE(path.empty());
  // rfind() with position 0 is a test for a prefix: the file must lie inside the runtime
  // directory.
  EXPECT_EQ(path.rfind(dir.path() + "/", 0), 0u) << path;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // Only the owner may read or write the file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_NE(std::getenv("ZYNEX_IAA"), nullptr);
  EXPECT_EQ(path, std::getenv("ZYNEX_IAA"));

  uint8_t in[16], out[16];
  for (int i = 0; i < 16; ++i) in[i] = static_cast<uint8_t>('A' + i);
  ASSERT_TRUE(iaa_write(in));
  ASSERT_TRUE(iaa_read(out));
  EXPECT_EQ(std::memcmp(in, out, 16), 0);

  // A child program finds the area through the variable and can write it.
  EXPECT_EQ(run_program("", "test \"$ZYNEX_IAA\" = '" + path + "' && printf TZ | dd of=\"$ZYNEX_IAA\" bs=1 seek=13 conv=notrunc 2>/dev/null"), 0);
  // Reads the file again and sees the child's bytes. The child wrote two bytes from offset 13 in
  // place, hence 13 and 14 below.
  ASSERT_TRUE(iaa_read(out));
  EXPECT_EQ(out[13], 'T');
  EXPECT_EQ(out[14], 'Z');

  iaa_release();
  EXPECT_NE(::stat(path.c_str(), &st), 0) << "the creator removes the file";
  EXPECT_EQ(std::getenv("ZYNEX_IAA"), nullptr);
}

TEST_F(IaaTest, AnInheritedFileIsUsedAndKept) {
  std::string path = dir.file("shared-iaa");
  {
    std::ofstream f(path, std::ios::binary);
    // Exactly 16 bytes, the size of an area, so the file is accepted as one.
    f << "0123456789ABCDEF";
  }
  EnvVar set("ZYNEX_IAA", path.c_str());
  EXPECT_EQ(iaa_path(), path);
  uint8_t out[16];
  ASSERT_TRUE(iaa_read(out));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 16), "0123456789ABCDEF");
  iaa_release();
  EXPECT_EQ(test::ReadText(path), "0123456789ABCDEF") << "only the creator removes it";
}

TEST_F(IaaTest, AStaleVariableGetsAFreshFile) {
  std::string other = dir.file("notes.txt");
  {
    std::ofstream f(other);
    f << "not an area";
  }
  // Two kinds of stale value: a path with no file, and a file of 11 bytes that cannot be an area
  // and must not be overwritten.
  for (std::string stale : {dir.file("gone"), other}) {
    // Released before the variable is set, because the creator's release unsets ZYNEX_IAA and
    // would take the stale value with it.
    iaa_release();
    EnvVar set("ZYNEX_IAA", stale.c_str());
    std::string path = iaa_path();
    EXPECT_NE(path, stale);
    EXPECT_EQ(test::ReadText(path), std::string(16, '\0'));
  }
  EXPECT_EQ(test::ReadText(other), "not an area");
}

TEST_F(IaaTest, TheCreatorRemovesItAtExit) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    // The area is first asked for after the fork, so the child is its creator and the parent has
    // no part in it.
    std::string p = iaa_path();
    (void)!write(fds[1], p.data(), p.size());
    // std::exit() runs the exit handlers and static destructors; _exit() would skip them and leave
    // the file.
    std::exit(0);
  }
  // The parent closes its write end, so that read() returns 0 instead of blocking if the child
  // ends without writing.
  close(fds[1]);
  char buf[512];
  ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  int status = 0;
  // The file goes away while the child exits, so the check has to wait for its end.
  waitpid(pid, &status, 0);
  ASSERT_GT(n, 0);
  struct stat st {};
  EXPECT_NE(::stat(std::string(buf, static_cast<size_t>(n)).c_str(), &st), 0);
}

TEST_F(IaaTest, MachineLoadsAndStoresTheArea) {
  Machine a(std::make_unique<HeadlessConsole>());
  // The literal is 15 characters and its final NUL, 16 bytes in all: 8 of the name, 5 NULs, then
  // TZ at offsets 13 and 14.
  std::memcpy(a.iaa.data(), "main.sqz\0\0\0\0\0TZ", 16);
  a.iaa_store();
  Machine b(std::make_unique<HeadlessConsole>());
  // Nothing passes directly between the two machines; b gets the bytes through the shared area.
  b.iaa_load();
  EXPECT_EQ(a.iaa, b.iaa);
}

// ---- Printer ------------------------------------------------------------------------------

TEST(PrinterTest, JobGoesToTheConfiguredCommand) {
  test::TempDir t;
  std::string out = t.file("printed.txt");
  // The command goes through a shell, as the redirection needs one.
  EnvVar p("ZYNEX_PRINTER", ("cat > '" + out + "'").c_str());
  Printer& pr = Printer::instance();
  ASSERT_TRUE(pr.selected());
  EXPECT_TRUE(pr.write("line 1\r\n", 8));
  EXPECT_TRUE(pr.write("line 2\r\n", 8));
  // The job must be ended before the file is read, because until then the command may still be
  // waiting for more input.
  pr.end_job();
  EXPECT_EQ(test::ReadText(out), "line 1\r\nline 2\r\n");
}

TEST(PrinterTest, MissingOrFailingPrinterIsNotSelected) {
  Printer& pr = Printer::instance();
  {
    EnvVar p("ZYNEX_PRINTER", "/nonexistent/lpr -P x");
    EXPECT_FALSE(pr.selected());
    EXPECT_FALSE(pr.write("x", 1));
  }
  {
    EnvVar p("ZYNEX_PRINTER", "no-such-printer-command-here");
    EXPECT_FALSE(pr.selected());
  }
  {
    // A printer that stops reading: the write fails instead of ending the program.
    EnvVar p("ZYNEX_PRINTER", "true");
    // The command exists, so the printer counts as selected, but it exits without reading its
    // input.
    ASSERT_TRUE(pr.selected());
    // One write of 1 MiB is larger than a usual pipe buffer, so it cannot just disappear into the
    // buffer and look successful.
    std::string page(1 << 20, 'p');
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = pr.write(page.data(), page.size());
    EXPECT_FALSE(ok);
    pr.end_job();
  }
}

// ---- Running programs -------------------------------------------------------------------------

class CountingConsole : public HeadlessConsole {
 public:
  // Counts the calls instead of giving up a terminal, so the tests can check that suspend and
  // resume come in pairs.
  void suspend() override { ++suspends; }
  void resume() override { ++resumes; }
  int suspends = 0, resumes = 0;
};

class RunProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = std::make_unique<CountingConsole>();
    // Keeps a plain pointer before ownership moves to the machine. It is valid until TearDown()
    // removes the machine.
    console = c.get();
    install_machine(std::make_unique<Machine>(std::move(c)));
  }
  void TearDown() override { remove_machine(); }
  CountingConsole* console = nullptr;
  // Fixes the interpreter to /bin/sh, whatever the user running the tests has set.
  EnvVar comspec{"COMSPEC", nullptr};
  EnvVar shell{"SHELL", "/bin/sh"};
};

TEST_F(RunProgramTest, CommandLineRunsInTheInterpreter) {
  EXPECT_EQ(run_program("", "exit 3"), 3);
  EXPECT_EQ(console->suspends, 1);
  EXPECT_EQ(console->resumes, 1);
}

TEST_F(RunProgramTest, InterpreterComesFromComspecThenShell) {
  test::TempDir t;
  std::string script = t.file("myshell");
  {
    // The inner block closes the script before it is run; a file still open for writing may be
    // incomplete or refuse to start.
    std::ofstream f(script);
    f << "#!/bin/sh\nexit 42\n";
  }
  ::chmod(script.c_str(), 0755);
  {
    EnvVar s("SHELL", script.c_str());
    EXPECT_EQ(run_program("", ""), 42);
  }
  // SHELL is /bin/sh again here, which would answer 127 for an unknown command. 42 proves that
  // COMSPEC is asked first.
  EnvVar c("COMSPEC", script.c_str());
  EXPECT_EQ(run_program("", "ignored"), 42);
}

TEST_F(RunProgramTest, ProgramArgumentsReachNoShell) {
  test::TempDir t;
  // A shell would split this name at the semicolon and run the part in brackets. The file must
  // exist under the literal name.
  std::string odd = t.file("a;b$(false)");
  EXPECT_EQ(run_program("touch", odd), 0);
  struct stat st {};
  EXPECT_EQ(::stat(odd.c_str(), &st), 0);
  // Given as a list, each element arrives as one argument, so "exit 7" is not split at the blank.
  EXPECT_EQ(run_program("sh", std::vector<std::string>{"-c", "exit 7"}), 7);
}

TEST_F(RunProgramTest, ProgramThatCannotStart) {
  // -1 cannot be mistaken for an exit status, which is 0 or more.
  EXPECT_EQ(run_program("/nonexistent/tessora", "/V"), -1);
  EXPECT_EQ(console->resumes, 1) << "the console is taken back even then";
}

TEST(HardwareFactsTest, ProgramMemoryFollowsTheBudget) {
  HeapBudget::instance().reset();
  HeapBudget::instance().set_limit(123456);
  HardwareFacts f = hardware_facts();
  // The budget sets the program memory, while the 640 KB of conventional memory stay the same
  // under any limit.
  EXPECT_EQ(f.program_memory, 123456u);
  EXPECT_EQ(f.memory_kb, 640);
  EXPECT_GE(f.printers, 1);
  HeapBudget::instance().reset();
}

}  // namespace
}  // namespace zynex::platform
