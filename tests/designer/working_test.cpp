// Working screens: undo as an exchange, the Scratch Pad, screen sizes and
// Zap; Reset Defaults and the installation data area in the program file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "designer/core/commands.h"
#include "designer/core/config.h"
#include "designer/core/cursor.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

class WorkingTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Start();
  }
  void Field(int col, int row) {
    zynex::FieldRecord f;
    f.col = static_cast<int16_t>(col);
    f.row = static_cast<int16_t>(row);
    designer.screen.fields.push_back(zynex::EncodeField(f));
    design::Put(col, row, kFieldSymbol, 0x07);
  }
};

TEST_F(WorkingTest, UndoTwiceRedoes) {
  TakeSnapshot(designer);
  design::Write(5, 5, "AFTER", 0x1F);
  ASSERT_TRUE(Run(kUndo));
  EXPECT_EQ(Text(5, 5, 5), "     ");
  ASSERT_TRUE(Run(kUndo));
  EXPECT_EQ(Text(5, 5, 5), "AFTER");
  EXPECT_TRUE(designer.loop.main_modified);
}

TEST_F(WorkingTest, ScratchPadHasItsOwnScreenAndNoUndo) {
  design::Write(5, 5, "MAIN", 0x07);
  designer.screen.file_name = "MAIN.SQZ";
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_TRUE(designer.on_scratch_pad());
  EXPECT_EQ(Text(5, 5, 4), "    ");
  design::Write(5, 6, "PAD", 0x07);
  console().key(' ');
  ASSERT_TRUE(Run(kUndo));  // refused with a message
  EXPECT_EQ(Text(5, 6, 3), "PAD");
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(Text(5, 5, 4), "MAIN");
  EXPECT_EQ(designer.screen.file_name, "MAIN.SQZ");
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(Text(5, 6, 3), "PAD");
}

TEST_F(WorkingTest, SwapSwitchesTheScreenSize) {
  ASSERT_TRUE(SetScreenSize(designer, 4));
  EXPECT_EQ(design::Rows(), 50);
  design::Write(1, 45, "LOW", 0x07);
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(design::Rows(), 25);
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(design::Rows(), 50);
  EXPECT_EQ(Text(1, 45, 3), "LOW");
}

TEST_F(WorkingTest, ResizeToFewerRowsAsksAboutFieldsBelow) {
  ASSERT_TRUE(SetScreenSize(designer, 4));
  Field(10, 30);
  console().key('2');   // 25 line Full Screen
  console().key('n');   // the caution: No
  ASSERT_TRUE(Run(kResize));
  EXPECT_EQ(design::Rows(), 50);
  EXPECT_EQ(designer.screen.fields.size(), 1u);
  console().key('2');
  console().key('y');
  ASSERT_TRUE(Run(kResize));
  EXPECT_EQ(design::Rows(), 25);
  EXPECT_EQ(designer.screen.size_state, 2);
  EXPECT_TRUE(designer.screen.fields.empty());
  ASSERT_TRUE(Run(kUndo));  // the previous size comes back with the field
  EXPECT_EQ(design::Rows(), 50);
  EXPECT_EQ(designer.screen.fields.size(), 1u);
}

TEST_F(WorkingTest, LeavingThe24LineStateMovesFieldsMenuAndCursorWithTheCells) {
  ASSERT_TRUE(SetScreenSize(designer, 1));
  ASSERT_EQ(designer.screen.status_row, 1);  // the design is on rows 2 to 25
  Field(10, 5);
  design::Write(11, 5, "NAME", 0x07);
  designer.screen.menu_defined = true;
  designer.screen.menu = {2, 3, 20, 6};  // columns 2 to 20 of rows 3 to 6
  MoveCursorTo(designer, 12, 10);
  console().key('2');  // 25 line Full Screen
  ASSERT_TRUE(Run(kResize));
  ASSERT_EQ(designer.screen.size_state, 2);
  EXPECT_EQ(Text(10, 4, 5), "\x15NAME");
  EXPECT_EQ(zynex::FieldRow(designer.screen.fields.at(0)), 4);
  EXPECT_EQ(designer.screen.menu.top, 2);
  EXPECT_EQ(designer.screen.menu.bottom, 5);
  EXPECT_EQ(designer.screen.cursor_row, 9);
}

TEST_F(WorkingTest, ZapThenUndoRestoresScreenAndFields) {
  design::Write(5, 5, "KEEP", 0x07);
  Field(20, 10);
  designer.screen.file_name = "A.SQZ";
  console().key('y');
  ASSERT_TRUE(Run(kZapScreen));
  EXPECT_EQ(Text(5, 5, 4), "    ");
  EXPECT_TRUE(designer.screen.fields.empty());
  EXPECT_EQ(designer.screen.file_name, "");
  EXPECT_EQ(designer.screen.cursor_col, 1);
  EXPECT_EQ(designer.screen.cursor_row, designer.screen.first_row());
  ASSERT_TRUE(Run(kUndo));
  EXPECT_EQ(Text(5, 5, 4), "KEEP");
  EXPECT_EQ(designer.screen.fields.size(), 1u);
}

TEST_F(WorkingTest, ResetDefaultsRestoresTheConfiguredAttribute) {
  designer.screen.attr = 0x4E;
  console().key('y');
  ResetDefaults(designer);
  EXPECT_EQ(designer.screen.attr, 0x07);
}

TEST(ConfigTest, TheAreaIsFoundAndRewrittenInTheProgramFile) {
  zynex::test::TempDir dir;
  const std::string copy = dir.file("tessora");
  std::filesystem::copy_file(std::string(ZYNEX_BINARY_DIR) + "/designer/tessora", copy);
  struct stat before{};
  ASSERT_EQ(::stat(copy.c_str(), &before), 0);
  const AreaLocation loc = LocateArea(copy);
  ASSERT_TRUE(loc.found) << loc.error;
  Settings s;
  s.set_byte(kOffOpeningScreen, 0);
  s.set_file_offset(loc.offset);
  EXPECT_EQ(WriteArea(copy, loc.offset, s.bytes()), "");
  struct stat after{};
  ASSERT_EQ(::stat(copy.c_str(), &after), 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mode, before.st_mode);
  std::ifstream in(copy, std::ios::binary);
  in.seekg(loc.offset);
  AreaBytes read{};
  in.read(reinterpret_cast<char*>(read.data()), read.size());
  EXPECT_EQ(read[kOffOpeningScreen], 0);
  EXPECT_EQ(Settings(read).file_offset(), loc.offset);
  // A wrong cached offset never patches the file.
  EXPECT_NE(WriteArea(copy, loc.offset + 1, s.bytes()), "");
  EXPECT_EQ(LocateArea(dir.file("none")).error, dir.file("none") + " not found or set Read/Only");
}

// A Customize save killed inside its write leaves the program file as it was;
// one that ends writes the new one. The child saving is killed by SIGXFSZ
// when the patched copy reaches a file size limit, at several points of its
// write.
TEST(ConfigTest, AKilledSaveLeavesTheOldOrTheNewProgramFile) {
  zynex::test::TempDir dir;
  const std::string copy = dir.file("tessora");
  std::filesystem::copy_file(std::string(ZYNEX_BINARY_DIR) + "/designer/tessora", copy);
  const std::string old_bytes = zynex::test::ReadText(copy);
  const AreaLocation loc = LocateArea(copy);
  ASSERT_TRUE(loc.found) << loc.error;
  Settings s;
  s.set_byte(kOffOpeningScreen, 0);
  s.set_file_offset(loc.offset);
  std::string new_bytes = old_bytes;
  std::copy(s.bytes().begin(), s.bytes().end(), new_bytes.begin() + loc.offset);
  ASSERT_NE(new_bytes, old_bytes);
  const rlim_t size = old_bytes.size();
  for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{4096}, size / 2, size - 1, RLIM_INFINITY}) {
    SCOPED_TRACE(limit);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const struct rlimit no_core{0, 0}, files{limit, limit};
      ::setrlimit(RLIMIT_CORE, &no_core);
      ::setrlimit(RLIMIT_FSIZE, &files);
      ::_exit(WriteArea(copy, loc.offset, s.bytes()).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string now = zynex::test::ReadText(copy);
    if (limit == RLIM_INFINITY) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_TRUE(now == new_bytes);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
      EXPECT_TRUE(now == old_bytes);
    }
  }
  // The saved program still runs.
  EXPECT_EQ(std::system((copy + " --version >/dev/null").c_str()), 0);
}

}  // namespace
}  // namespace tessora
