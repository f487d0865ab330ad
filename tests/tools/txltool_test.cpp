// txltool as a program: keeping existing libraries, checking screens before
// adding them, screen name rules, and listing damaged or crafted libraries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"
#include "tests/tools/dbftool_run.h"

namespace zynex {
namespace {

using test::ReadText;
using test::ToolResult;

// Runs the library tool as a separate process and checks what it does to library files: creating,
// adding, renaming, listing, checking, salvaging and extracting. The helpers build small screen
// images in memory and the fixture puts them into a temporary directory, where MakeLibrary turns
// two of them into L.TXL. Tests of refused commands read the library before and after and expect
// the same bytes. Later tests go beyond single commands: damaged files made by editing bytes,
// output to FIFOs and links, a limited heap, and many processes changing one library at once.
const std::string kTool = std::string(ZYNEX_BINARY_DIR) + "/tools/txltool/txltool";

// Replaces any earlier contents. The stream is closed when the statement ends, so a command run
// next sees the whole file.
void Write(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t n) {
  // Takes the smaller size because resize would otherwise pad a short image with zeros instead of
  // leaving it alone.
  v.resize(std::min(n, v.size()));
  return v;
}

// A screen of `rows` rows whose cells vary enough not to squeeze to nothing.
std::vector<uint8_t> Cells(int rows) {
  std::vector<uint8_t> cells(static_cast<size_t>(80 * rows * 2));
  for (size_t i = 0; i < cells.size(); i += 2) {
    // Letters repeat every 7 cells and attributes change every 3, since i counts bytes and i / 6
    // is the cell number divided by 3. Cell 3 (i = 6) is D with attribute 0x18.
    cells[i] = static_cast<uint8_t>('A' + (i / 2) % 7);
    cells[i + 1] = static_cast<uint8_t>(0x17 + (i / 6) % 3);
  }
  return cells;
}

// Version 4 sub-screen of `width` cells on row 3.
std::vector<uint8_t> SubScreen(int width) {
  const auto cells = Cells(25);
  // The rectangle runs from column 1 to `width`, with row 3 as both top and bottom. The width sets
  // the image's contents, so callers use different widths to tell screens apart.
  return BuildSqzFile({cells.data(), 25}, {1, 3, width, 3}, kFull25, {}, {});
}

// A 60-line screen as the designer saves it (type 5).
std::vector<uint8_t> Sixty() {
  const auto cells = Cells(66);
  // The buffer has 66 rows, and the rectangle takes the first 60.
  return BuildSqzFile({cells.data(), 66}, {1, 1, 80, 60}, kFull60, {}, {});
}

// Version 3 sub-screen: 12-byte header, then the cells.
std::vector<uint8_t> VersionThree() {
  const auto cells = Cells(25);
  const ImageRect rect{10, 5, 19, 6};
  // The header stores top, left, bottom, right (5, 10, 6, 19), while the rectangle above lists
  // left and top first. Both have to be changed together.
  std::vector<uint8_t> f = {'S', 3, 5, 10, 6, 19, 0, 0x70, 41, 0, 0, 0};
  const auto items = Squeeze({cells.data(), 25}, rect, kFull66);
  f.insert(f.end(), items.begin(), items.end());
  return f;
}

class TxlToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all.
    if (!std::filesystem::exists(kTool)) GTEST_SKIP() << "txltool not built";
  }
  ToolResult Run(const std::vector<std::string>& args) { return test::RunProgram(kTool, args, dir); }
  // A library with screens MAIN (a full screen's worth) and HELP.
  void MakeLibrary() {
    // The images are written as files first because add takes file names; the screens are named
    // after them, without the extension.
    Write(dir.file("MAIN.SQZ"), SubScreen(80));
    Write(dir.file("HELP.SQZ"), SubScreen(20));
    // A failed ASSERT in a helper returns from the helper only, and the calling test goes on.
    ASSERT_EQ(Run({"new", "L.TXL"}).status, 0);
    ASSERT_EQ(Run({"add", "L.TXL", "MAIN.SQZ", "HELP.SQZ"}).status, 0);
  }
  // Reads the file afresh on each call, so a copy taken earlier can be compared with the present
  // state.
  std::string Library() const { return ReadText(dir.file("L.TXL")); }
  test::TempDir dir;
};

TEST_F(TxlToolTest, NewKeepsAnExistingFileUnlessForced) {
  MakeLibrary();
  const std::string before = Library();
  for (const char* name : {"L.TXL", "l.txl"}) {  // names match ignoring case
    SCOPED_TRACE(name);
    const ToolResult r = Run({"new", name});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("exists"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--force"), std::string::npos) << r.err;
    // Compared inside EXPECT_TRUE so that a failure prints a short message and not two binary
    // files.
    EXPECT_TRUE(Library() == before) << "library changed";
  }
  // With no arguments the tool prints its usage to standard error, which must mention the option.
  EXPECT_NE(Run({}).err.find("new [--force] LIB"), std::string::npos);

  EXPECT_EQ(Run({"new", "--force", "L.TXL"}).status, 0);
  EXPECT_NE(Run({"list", "L.TXL"}).out.find("0 screens"), std::string::npos);
  // The option is also accepted after the file name, and for a library that does not exist yet.
  EXPECT_EQ(Run({"new", "NEW.TXL", "--force"}).status, 0);
}

TEST_F(TxlToolTest, AddTakesOnlySoundScreens) {
  auto unknown_type = SubScreen(10);
  unknown_type[21] = 7;  // type byte
  // The default reason serves the images that can't be read at all; only the unknown type, whose
  // image is otherwise whole, has a message of its own.
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool accepted;
    const char* reason = "SCR.SQZ: not a valid screen image";
  };
  const Case cases[] = {
      {"version 4", SubScreen(40), true},
      {"version 3", VersionThree(), true},
      {"60 lines", Sixty(), true},
      {"first 100 bytes", Cut(SubScreen(80), 100), false},
      {"one byte short", Cut(SubScreen(80), SubScreen(80).size() - 1), false},
      {"signature only", {'S', 4}, false},
      {"empty", {}, false},
      {"text", {'h', 'e', 'l', 'l', 'o'}, false},
      {"unknown type", unknown_type, false, "SCR.SQZ: Unknown Screen Type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty library, so a SCR added by an earlier case can't cause a
    // refusal over its name.
    ASSERT_EQ(Run({"new", "--force", "L.TXL"}).status, 0);
    Write(dir.file("SCR.SQZ"), c.image);
    const std::string before = Library();
    const ToolResult r = Run({"add", "L.TXL", "SCR.SQZ"});
    EXPECT_EQ(r.status, c.accepted ? 0 : 1) << r.err;
    if (c.accepted) {
      // The blank after the name keeps a longer name that begins with SCR from matching.
      EXPECT_NE(Run({"list", "L.TXL"}).out.find("SCR "), std::string::npos);
    } else {
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
      EXPECT_TRUE(Library() == before) << "library changed";
    }
  }
}

// NEW.SQZ is sound and comes first in each pair, so a tool that added files one by one would leave
// it behind. The unchanged library shows that every file is checked before the first is written.
TEST_F(TxlToolTest, AddChecksEveryFileBeforeAddingAny) {
  MakeLibrary();
  Write(dir.file("NEW.SQZ"), SubScreen(30));
  Write(dir.file("BAD.SQZ"), Cut(SubScreen(80), 100));
  std::filesystem::create_directory(dir.file("sub"));
  Write(dir.file("sub/new.sqz"), SubScreen(30));
  Write(dir.file("MY SCR.SQZ"), SubScreen(30));
  struct Case {
    std::vector<std::string> files;
    std::string reason;
  };
  // sub/new.sqz collides with NEW.SQZ from the same command, not with the library: the directory
  // is dropped and case ignored, so both would become NEW.
  const Case cases[] = {
      {{"NEW.SQZ", "BAD.SQZ"}, "BAD.SQZ: not a valid screen image"},
      {{"NEW.SQZ", "missing.sqz"}, "missing.sqz: File not found"},
      {{"NEW.SQZ", "sub/new.sqz"}, "screen NEW already exists"},
      {{"NEW.SQZ", "HELP.SQZ"}, "screen HELP already exists"},
      {{"NEW.SQZ", "MY SCR.SQZ"}, "may not contain blanks"},
  };
  const std::string before = Library();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    std::vector<std::string> args = {"add", "L.TXL"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const ToolResult r = Run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing added"), std::string::npos) << r.err;
    EXPECT_TRUE(Library() == before) << "library changed";
  }
  // The same file goes in on its own, which shows that the refusals above were due to its
  // companion and that none of them left a NEW behind.
  const ToolResult ok = Run({"add", "L.TXL", "NEW.SQZ"});
  EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST_F(TxlToolTest, RenameChecksTheNewName) {
  MakeLibrary();
  const std::string before = Library();
  struct Case {
    std::string name, reason;
  };
  // One name for each rule: empty, longer than 8 characters, the characters file names can't
  // safely carry, blanks, and control characters including 7F.
  const Case cases[] = {
      {"", "may not be empty"},
      {"way too long name", "at most 8 characters"},
      {"a/b*?", "may not contain '/'"},
      {"a*", "may not contain '*'"},
      {"a?", "may not contain '?'"},
      {"c:x", "may not contain ':'"},
      {"a\\b", "may not contain '\\'"},
      {"q\"", "may not contain '\"'"},
      {"<x>", "may not contain '<'"},
      {"x|y", "may not contain '|'"},
      {"a b", "may not contain blanks"},
      {"x\x1b[2J", "control characters"},
      {"x\x7f", "control characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult r = Run({"rename", "L.TXL", "MAIN", c.name});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    // The message must not repeat the escape character of the refused name, or it would reach the
    // terminal as a command.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    EXPECT_TRUE(Library() == before) << "library changed";
  }

  // The new name is put in capitals before it is compared, so "help" meets the existing HELP.
  ToolResult r = Run({"rename", "L.TXL", "MAIN", "help"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("HELP: screen name already exists"), std::string::npos) << r.err;
  r = Run({"rename", "L.TXL", "NOPE", "X"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("NOPE: screen not found"), std::string::npos) << r.err;
  EXPECT_TRUE(Library() == before) << "library changed";

  // Eight characters is the longest name allowed, and it is stored in capitals.
  EXPECT_EQ(Run({"rename", "L.TXL", "MAIN", "start_12"}).status, 0);
  const std::string list = Run({"list", "L.TXL"}).out;
  EXPECT_NE(list.find("START_12 "), std::string::npos) << list;
  EXPECT_EQ(list.find("MAIN"), std::string::npos) << list;
}

TEST_F(TxlToolTest, DamagedLibrariesAreListedCheckedSalvagedAndNotChanged) {
  // Screens A (small, first in the file), then B and C after it.
  ScreenLibrary lib;
  // Built through the library class because the tool itself refuses the control characters in the
  // third name.
  ASSERT_EQ(lib.Create(dir.file("L.TXL")), kLibOk);
  ASSERT_EQ(lib.Add("A", SubScreen(5)), kLibOk);
  ASSERT_EQ(lib.Add("B", SubScreen(80)), kLibOk);
  ASSERT_EQ(lib.Add("\x1b]0;x\x07", SubScreen(6)), kLibOk);  // names a crafted file may carry
  std::string whole = Library();
  const ToolResult full = Run({"list", "L.TXL"});
  EXPECT_EQ(full.status, 0);
  EXPECT_EQ(full.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(full.out.find('\x07'), std::string::npos);
  // The control characters are shown as the code page's glyphs for 1B and 07, so listing the file
  // can't send them to the terminal.
  EXPECT_NE(full.out.find("\u2190]0;X\u2022"), std::string::npos) << full.out;  // glyphs of ESC and BEL
  EXPECT_EQ(full.out.find("damaged"), std::string::npos) << full.out;

  // Cut after A's image: B and the crafted screen lie past the end.
  const auto a_end = 1546 + SubScreen(5).size();
  Write(dir.file("CUT.TXL"), Cut(std::vector<uint8_t>(whole.begin(), whole.end()), a_end + 10));
  const ToolResult cut = Run({"list", "CUT.TXL"});
  EXPECT_EQ(cut.status, 1);
  std::vector<std::string> lines;
  for (size_t at = 0, nl; (nl = cut.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(cut.out.substr(at, nl - at));
  // The first line is not a screen, so the three screens make four lines; the loop below starts at
  // 1 for that reason.
  ASSERT_EQ(lines.size(), 4u) << cut.out;
  int flagged = 0;
  for (size_t i = 1; i < lines.size(); ++i) {
    const bool bad = lines[i].ends_with(" (damaged)");
    flagged += bad ? 1 : 0;
    // Ties the mark to the name both ways: A must not have it, and every other line must.
    EXPECT_EQ(bad, !lines[i].starts_with("A ")) << lines[i];
  }
  EXPECT_EQ(flagged, 2);
  EXPECT_NE(cut.err.find("2 screen(s) do not read"), std::string::npos) << cut.err;

  // Changes are refused; check names the damage; salvage keeps what reads.
  const std::string cut_bytes = test::ReadText(dir.file("CUT.TXL"));
  Write(dir.file("NEW.SQZ"), SubScreen(5));
  // Each command would be valid on a sound library, so the damage is the only reason left to
  // refuse it.
  for (const std::vector<std::string>& change : std::vector<std::vector<std::string>>{
           {"add", "CUT.TXL", dir.file("NEW.SQZ")}, {"rename", "CUT.TXL", "A", "Z"}, {"remove", "CUT.TXL", "A"}}) {
    const ToolResult r = Run(change);
    EXPECT_EQ(r.status, 1) << change[0];
    EXPECT_NE(r.err.find("damaged library"), std::string::npos) << r.err;
  }
  EXPECT_EQ(test::ReadText(dir.file("CUT.TXL")), cut_bytes);
  const ToolResult check = Run({"check", "CUT.TXL"});
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("B: lies outside the file"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("3 screens, 2 damaged"), std::string::npos) << check.out;
  EXPECT_EQ(Run({"salvage", "CUT.TXL", "SAVED.TXL"}).status, 0);
  const ToolResult saved = Run({"list", "SAVED.TXL"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  EXPECT_NE(saved.out.find("1 screens"), std::string::npos) << saved.out;
  EXPECT_EQ(Run({"check", "SAVED.TXL"}).status, 0);

  // An offset that is not packed BCD is flagged the same way (A is the
  // second entry: the crafted name sorts first).
  whole[kLibHeaderSize + kLibEntrySize + 8] = static_cast<char>(0xAB);
  Write(dir.file("BCD.TXL"), std::vector<uint8_t>(whole.begin(), whole.end()));
  const ToolResult bcd = Run({"list", "BCD.TXL"});
  // A question mark stands in the column where the offset would be shown.
  EXPECT_NE(bcd.out.find("A" + std::string(14, ' ') + "? "), std::string::npos) << bcd.out;
  EXPECT_NE(bcd.out.find(" (damaged)"), std::string::npos) << bcd.out;

  // A directory out of order: extract cannot find a screen, and check says so.
  std::string swapped = Library();
  // Exchanges the first and third entries, so the order becomes B, A, crafted name instead of the
  // sorted one. The images stay where they are and still read.
  std::swap_ranges(swapped.begin() + kLibHeaderSize, swapped.begin() + kLibHeaderSize + kLibEntrySize,
                   swapped.begin() + kLibHeaderSize + 2 * kLibEntrySize);
  Write(dir.file("ORDER.TXL"), std::vector<uint8_t>(swapped.begin(), swapped.end()));
  EXPECT_NE(Run({"extract", "ORDER.TXL", "B", "B.SQZ"}).status, 0);
  const ToolResult order = Run({"check", "ORDER.TXL"});
  EXPECT_EQ(order.status, 1);
  EXPECT_NE(order.out.find("B: cannot be found by its name"), std::string::npos) << order.out;
  // Salvage puts the entries back in order, after which extract finds B by name again.
  EXPECT_EQ(Run({"salvage", "ORDER.TXL", "SORTED.TXL"}).status, 0);
  EXPECT_EQ(Run({"extract", "SORTED.TXL", "B", "B.SQZ"}).status, 0);
}

// Every writer of the tools writes through names that are not regular
// files: FIFOs and devices directly, symbolic links to their target, "-" to
// standard output.
TEST_F(TxlToolTest, WritersGoThroughFifosDevicesLinksAndStandardOutput) {
  MakeLibrary();
  const std::string sqztool = std::string(ZYNEX_BINARY_DIR) + "/tools/sqztool/sqztool";
  const ToolResult dump = test::RunProgram(sqztool, {"dump", "MAIN.SQZ"}, dir);
  ASSERT_EQ(dump.status, 0) << dump.err;
  Write(dir.file("MAIN.JSON"), std::vector<uint8_t>(dump.out.begin(), dump.out.end()));
  // Built once to a regular file, whose bytes are then the expected result for every other kind of
  // target.
  ASSERT_EQ(test::RunProgram(sqztool, {"build", "MAIN.JSON", "BUILT.SQZ"}, dir).status, 0);
  struct Writer {
    const char* what;
    std::string program;
    std::vector<std::string> args;  // the target is appended
    std::string expect;             // what a regular target receives
  } writers[] = {
      {"txltool extract", kTool, {"extract", "L.TXL", "MAIN"}, ReadText(dir.file("MAIN.SQZ"))},
      {"sqztool build", sqztool, {"build", "MAIN.JSON"}, ReadText(dir.file("BUILT.SQZ"))},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    // Runs the writer with the target as its last argument, so both programs share the checks
    // below.
    auto run = [&](const std::string& target) {
      std::vector<std::string> args = w.args;
      args.push_back(target);
      return test::RunProgram(w.program, args, dir);
    };
    // Clears what the previous writer left, since mkfifo and create_symlink fail on a name that
    // exists. Removing a link takes away the link and not its target.
    for (const char* n : {"fifo", "null", "link", "real", "dangling", "made", "fifo.out"})
      std::filesystem::remove(dir.file(n));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    // The reader must be a process of its own: opening a FIFO for writing waits until someone
    // opens it for reading.
    const pid_t reader = fork();
    if (reader == 0) {
      const std::string got = ReadText(dir.file("fifo"));
      // The child's memory is not shared with the test, so it passes on what it received in a
      // file.
      Write(dir.file("fifo.out"), std::vector<uint8_t>(got.begin(), got.end()));
      // Leaves without running the test's destructors, which belong to the parent and would remove
      // the temporary directory under it.
      _exit(0);
    }
    EXPECT_EQ(run("fifo").status, 0);
    // Once the reader has ended, fifo.out is complete and can be compared.
    waitpid(reader, nullptr, 0);
    EXPECT_EQ(ReadText(dir.file("fifo.out")), w.expect);
    // A writer that made a new file and renamed it over the target would pass the comparison but
    // replace the FIFO; this check would catch it.
    EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));

    std::filesystem::create_symlink("/dev/null", dir.file("null"));
    EXPECT_EQ(run("null").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("null")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

    // The old contents must be replaced entirely, with the link itself left in place.
    Write(dir.file("real"), {'o', 'l', 'd'});
    std::filesystem::create_symlink("real", dir.file("link"));
    EXPECT_EQ(run("link").status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link")));
    EXPECT_EQ(ReadText(dir.file("real")), w.expect);

    // The link's target does not exist yet, so the tool has to create "made" and not put a regular
    // file in place of the link.
    std::filesystem::create_symlink("made", dir.file("dangling"));
    EXPECT_EQ(run("dangling").status, 0);
    EXPECT_EQ(ReadText(dir.file("made")), w.expect);

    const ToolResult out = run("-");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out, w.expect);
  }
}

TEST_F(TxlToolTest, ReadersRefuseFifosAndBoundWhatTheyRead) {
  MakeLibrary();
  ASSERT_EQ(mkfifo(dir.file("PIPE.TXL").c_str(), 0644), 0);
  const ToolResult list = Run({"list", "PIPE.TXL"});  // at once, not waiting for a writer
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("not a regular file"), std::string::npos) << list.err;
  const std::string sqztool = std::string(ZYNEX_BINARY_DIR) + "/tools/sqztool/sqztool";
  const ToolResult zero = test::RunProgram(sqztool, {"dump", "/dev/zero"}, dir);  // a device: at once too
  EXPECT_EQ(zero.status, 1);
  EXPECT_NE(zero.err.find("not a regular file"), std::string::npos) << zero.err;
  // The file is well over the size of the largest screen, so it is refused for its length and not
  // for its contents.
  Write(dir.file("HUGE.SQZ"), std::vector<uint8_t>(200000, 'S'));
  const ToolResult huge = test::RunProgram(sqztool, {"dump", "HUGE.SQZ"}, dir);
  EXPECT_EQ(huge.status, 1);
  EXPECT_NE(huge.err.find("larger than any valid input"), std::string::npos) << huge.err;
  // The heap budget holds for both tools.
  setenv("ZYNEX_HEAP_LIMIT", "100", 1);
  const ToolResult small = Run({"list", "L.TXL"});
  const ToolResult dumped = test::RunProgram(sqztool, {"dump", "MAIN.SQZ"}, dir);
  unsetenv("ZYNEX_HEAP_LIMIT");
  EXPECT_EQ(small.status, 1);
  EXPECT_NE(small.err.find("not enough memory"), std::string::npos) << small.err;
  EXPECT_EQ(dumped.status, 1);
  EXPECT_NE(dumped.err.find("not enough memory"), std::string::npos) << dumped.err;
}

// Starts every command line at once in `dir` and returns their exit
// statuses in order.
std::vector<int> RunTogether(const std::vector<std::vector<std::string>>& commands, const test::TempDir& dir) {
  std::vector<pid_t> pids;
  for (const auto& args : commands) {
    // All children are started before any is waited for, which is what makes them overlap.
    const pid_t pid = fork();
    if (pid == 0) {
      // Each child changes only its own directory. 127 marks a command that never started, so it
      // can't pass for a status of the tool.
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      // execv wants an array of plain pointers that ends with null. The strings belong to the
      // caller and stay alive until the child is replaced.
      std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      freopen("/dev/null", "w", stderr);
      execv(kTool.c_str(), argv.data());
      _exit(127);
    }
    pids.push_back(pid);
  }
  std::vector<int> status;
  // Waiting in starting order puts each status at its command's position, whichever ended first.
  for (const pid_t pid : pids) {
    int st = 0;
    waitpid(pid, &st, 0);
    status.push_back(WIFEXITED(st) ? WEXITSTATUS(st) : -1);
  }
  return status;
}

std::set<std::string> ScreenNames(const std::string& path) {
  ScreenLibrary lib;
  std::set<std::string> names;
  // An unreadable library gives a name that no expected set contains, so the comparison fails and
  // shows why.
  if (lib.Open(path) != kLibOk) return {"(unreadable)"};
  for (const LibraryEntry& e : lib.entries()) names.insert(e.trimmed_name());
  return names;
}

// Writers in several processes take turns on one library: every add and
// every remove lands, whatever runs at the same time.
TEST_F(TxlToolTest, ConcurrentWritersAllLand) {
  // Widths run from 10 to 29, so the twenty images all differ.
  for (int i = 0; i < 20; ++i) Write(dir.file("S" + std::to_string(i) + ".SQZ"), SubScreen(10 + i));
  Write(dir.file("KEEP.SQZ"), SubScreen(5));
  // Repeated because a clash depends on timing and may not show in a single round.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(Run({"new", "--force", "L.TXL"}).status, 0);
    std::vector<std::vector<std::string>> adds;
    std::set<std::string> expect;
    for (int i = 0; i < 20; ++i) {
      adds.push_back({"add", "L.TXL", "S" + std::to_string(i) + ".SQZ"});
      expect.insert("S" + std::to_string(i));
    }
    EXPECT_EQ(RunTogether(adds, dir), std::vector<int>(20, 0));
    // Exit statuses alone would not be enough: a writer working from an outdated copy could report
    // success and still wipe out another's screen.
    EXPECT_EQ(ScreenNames(dir.file("L.TXL")), expect);

    // Ten adds of S10..S19 racing ten removes of S0..S9 (the adds' names
    // taken out first, KEEP staying so that no remove empties the library).
    ASSERT_EQ(Run({"remove", "L.TXL", "S10", "S11", "S12", "S13", "S14", "S15", "S16", "S17", "S18", "S19"}).status,
              0);
    ASSERT_EQ(Run({"add", "L.TXL", "KEEP.SQZ"}).status, 0);
    std::vector<std::vector<std::string>> mixed;
    expect = {"KEEP"};
    // Adds and removes alternate in starting order, so both kinds are likely to run at the same
    // time. At the end KEEP and S10 to S19 remain, 11 names in all.
    for (int i = 0; i < 10; ++i) {
      mixed.push_back({"add", "L.TXL", "S" + std::to_string(10 + i) + ".SQZ"});
      mixed.push_back({"remove", "L.TXL", "S" + std::to_string(i)});
      expect.insert("S" + std::to_string(10 + i));
    }
    EXPECT_EQ(RunTogether(mixed, dir), std::vector<int>(20, 0));
    EXPECT_EQ(ScreenNames(dir.file("L.TXL")), expect);
  }
}

TEST_F(TxlToolTest, ExtractToStandardOutput) {
  MakeLibrary();
  const ToolResult r = Run({"extract", "L.TXL", "HELP", "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> help = SubScreen(20);
  // Compares every byte, so a message mixed into standard output would show up here.
  EXPECT_EQ(r.out, std::string(help.begin(), help.end()));
  // The dash must be taken as standard output and not as a file name.
  EXPECT_FALSE(std::filesystem::exists(dir.file("-")));
}

}  // namespace
}  // namespace zynex
