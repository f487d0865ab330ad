// Working screens: undo as an exchange, the Scratch Pad, screen sizes and
// Zap; Reset Defaults and the settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "designer/core/commands.h"
#include "designer/core/config.h"
#include "designer/core/cursor.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "tests/designer/designer_fixture.h"

namespace tessora {
namespace {

// Checks what the designer keeps about a working screen from one command to the next: cells,
// fields, size, cursor and file name. A test paints cells directly, queues the keys a prompt will
// read, and only then runs the command, so the answers are already waiting when it asks. Results
// are read back from the cells and from designer.screen. The settings tests call ResetDefaults and
// SaveArea directly, and the last one points the settings folder at a temporary directory.
class WorkingTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    Start();
  }
  // Adds both halves of a field, the record in the screen's list and the symbol in its cell, since
  // the tests check either one.
  void Field(int col, int row) {
    zynex::FieldRecord f;
    f.col = static_cast<int16_t>(col);
    f.row = static_cast<int16_t>(row);
    designer.screen.fields.push_back(f);
    design::Put(col, row, kFieldSymbol, 0x07);
  }
};

TEST_F(WorkingTest, UndoTwiceRedoes) {
  // Undo exchanges the screen with the snapshot, so the snapshot has to be taken while the row is
  // still blank. The first Undo then shows blanks and keeps AFTER, which the second brings back.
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
  // Row 45 exists only in the 50-line size, so finding LOW again after a visit to the 25-line pad
  // shows that the lower rows were kept too.
  design::Write(1, 45, "LOW", 0x07);
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(design::Rows(), 25);
  ASSERT_TRUE(Run(kSwapScreens));
  EXPECT_EQ(design::Rows(), 50);
  EXPECT_EQ(Text(1, 45, 3), "LOW");
}

TEST_F(WorkingTest, ResizeToFewerRowsAsksAboutFieldsBelow) {
  ASSERT_TRUE(SetScreenSize(designer, 4));
  // Row 30 lies below the 25 rows asked for next, which is what brings up the caution.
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
  // Size state 1 gives row 1 to the status line, while in state 2 the design starts on row 1.
  // Leaving state 1 therefore moves the design up one row: the field from 5 to 4, the menu from
  // 3-6 to 2-5, the cursor from 10 to 9.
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
  EXPECT_EQ(designer.screen.fields.at(0).row, 4);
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

// Customize saves to the user's settings file and start-up reads it over the
// defaults the program holds; the program's own file is never written.
TEST_F(WorkingTest, SettingsGoToTheUsersFileNeverIntoTheProgram) {
  zynex::test::TempDir dir;
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  const std::string path = dir.path() + "/tessora/tessora.cfg";
  // /proc/self/exe leads to the running test program; a save written into that file would change
  // its modification time.
  struct stat before{};
  ASSERT_EQ(::stat("/proc/self/exe", &before), 0);
  designer.settings.set_byte(kOffOpeningScreen, 0);
  EXPECT_EQ(SaveArea(designer), "The settings were saved in " + path);
  struct stat after{};
  ASSERT_EQ(::stat("/proc/self/exe", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

  Settings started;
  ASSERT_TRUE(started.LoadUserFile());
  EXPECT_EQ(started.byte(kOffOpeningScreen), 0);
  EXPECT_EQ(started.byte(kOffBorder), BuiltInArea()[kOffBorder]);
  // A file that holds no area leaves the defaults.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "not the settings";
  Settings fresh;
  EXPECT_FALSE(fresh.LoadUserFile());
  EXPECT_EQ(fresh.bytes(), BuiltInArea());
  // A settings file that cannot be written says so.
  setenv("XDG_CONFIG_HOME", dir.file("no/such").c_str(), 1);
  // A plain file named "no" sits where a directory is needed, so the path cannot be created
  // whatever the user's permissions are.
  std::ofstream(dir.file("no"), std::ios::binary) << "a file in the way";
  EXPECT_EQ(SaveArea(designer), "Error writing to " + dir.file("no/such") + "/tessora/tessora.cfg");
  // The environment belongs to the whole process, so tests run after this one must not inherit the
  // path.
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace tessora
