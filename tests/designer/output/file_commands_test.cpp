// The designer's save and load commands driven by keys: round trips of every
// size and of sub-screens with fields and menus, byte-compared; backups and
// the overwrite question; the load errors, the start-up load and the
// hand-back name.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "designer/core/statusline.h"
#include "designer/core/working.h"
#include "designer/output/file_commands.h"
#include "designer/output/register.h"
#include "platform/dosfs.h"
#include "runtime/screen/swapexec.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

namespace dos = zynex::platform::dos;

// A scratch directory that is the current one while the test runs.
class InScratchDir {
 public:
  InScratchDir() : back_(dos::getcwd()) {
    if (chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
  }
  ~InScratchDir() {
    if (chdir(back_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << back_;
  }
  InScratchDir(const InScratchDir&) = delete;
  InScratchDir& operator=(const InScratchDir&) = delete;

 private:
  zynex::test::TempDir dir_;
  std::string back_;
};

class FileCommandsTest : public test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterOutputCommands(designer);
    designer.settings.set_byte(kOffBackup, 0);
  }
  std::vector<uint8_t> File(const std::string& name) const {
    std::vector<uint8_t> bytes;
    dos::read_file(name, &bytes);
    return bytes;
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    dos::write_file_atomic(name, bytes.data(), bytes.size());
  }
  // Types a name into the "New filename" box; the first key replaces the
  // old name.
  void Name(const std::string& name) {
    console().text(name);
    Key("enter");
  }
  // A design with text in two colours, a field and a menu area.
  void Paint(int top) {
    design::Write(3, top, "Name:", 0x1E);
    design::Write(3, top + 2, "  One  ", 0x70);
    design::Write(3, top + 3, "  Two  ", 0x70);
    Field(10, top, 15, 1);
    designer.screen.menu_defined = true;
    designer.screen.menu = {3, top + 2, 9, top + 3};
    designer.screen.bar_attr = 0x4F;
  }
  // Paints the design and saves columns 2 to 20 of rows 4 to 9 (the prior
  // sub-screen coordinates, accepted) as SUB.SQZ.
  void SavePaintedSubScreen() {
    Paint(5);
    designer.screen.sub_screen = {2, 4, 20, 9};
    console().key('y');
    Name("SUB");
    console().key('x');
    ASSERT_TRUE(Run(kSaveSub));
  }
  // Empties the screen on display as Zap does, without its question.
  void ZapScreenNow() {
    console().key('y');
    ASSERT_TRUE(Run(kZapScreen));
  }

  InScratchDir dir_;
};

TEST_F(FileCommandsTest, EverySizeRoundTripsByteForByte) {
  struct Case {
    int state;
    const char* report;
  };
  const Case cases[] = {
      {2, "Saved the 25 line Full Screen (25 Rows) with Menu to MAIN.SQZ"},
      {1, "Saved the 24 line Full Screen (24 Rows) with Menu to MAIN.SQZ"},
      {3, "Saved the 43 line Full Screen (43 Rows) with Menu to MAIN.SQZ"},
      {4, "Saved the 50 line Full Screen (50 Rows) with Menu to MAIN.SQZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ASSERT_TRUE(SetScreenSize(designer, c.state));
    ZapScreenNow();
    Paint(5);
    designer.loop.main_modified = true;
    Name("main");
    ASSERT_FALSE(Run(kSaveFull));  // stops at the report
    EXPECT_TRUE(ScreenHas(" File Saving Actions "));
    EXPECT_TRUE(ScreenHas(c.report));
    const std::vector<uint8_t> first = File("MAIN.SQZ");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[21], c.state);
    EXPECT_FALSE(designer.loop.main_modified);
    EXPECT_EQ(designer.screen.file_name, "MAIN");

    // Loading it into an empty 25-line screen gives the same file again.
    ASSERT_TRUE(SetScreenSize(designer, 2));
    ZapScreenNow();
    if (c.state == 1) Key("enter");  // it lands as a sub-screen: dropped where it came up
    ASSERT_TRUE(output::LoadSqzFile(designer, "MAIN"));
    Compose(designer);
    EXPECT_EQ(designer.screen.size_state, c.state == 1 ? 2 : c.state);
    ASSERT_EQ(designer.screen.fields.size(), 1u);
    EXPECT_TRUE(designer.screen.menu_defined);
    EXPECT_EQ(designer.screen.bar_attr, 0x4F);
    EXPECT_EQ(Text(3, 5, 5), "Name:");
    if (c.state == 1) {
      ASSERT_EQ(unlink("MAIN.SQZ"), 0);
      continue;
    }
    EXPECT_FALSE(designer.loop.main_modified);
    Name("COPY");
    console().key('x');
    ASSERT_TRUE(Run(kSaveFull));
    EXPECT_EQ(File("COPY.SQZ"), first);
    ASSERT_EQ(unlink("COPY.SQZ"), 0);
    ASSERT_EQ(unlink("MAIN.SQZ"), 0);
  }
}

TEST_F(FileCommandsTest, SubScreensKeepTheirFieldsAndMenuAndLandWhereTheyWere) {
  // The prior coordinates are offered first; Yes saves them.
  ASSERT_NO_FATAL_FAILURE(SavePaintedSubScreen());
  const std::vector<uint8_t> saved = File("SUB.SQZ");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(saved[21], 0);
  EXPECT_EQ(saved[32], 1);  // the menu came along

  // Marked with the area definition; the menu lies outside: none is stored.
  At(12, 4);
  console().key('n');  // declines the prior coordinates
  Keys({"right", "right", "down"});
  Key("enter");
  Name("PART");
  ASSERT_FALSE(Run(kSaveSub));
  EXPECT_TRUE(ScreenHas("Saved the Sub-Screen (2 Rows by 3 Cols) to PART.SQZ"));
  EXPECT_FALSE(ScreenHas(" with Menu"));
  EXPECT_EQ(File("PART.SQZ")[32], 0);
  EXPECT_EQ(File("PART.SQZ")[28], 0);

  // Loaded into an empty screen the sub-screen floats; dropped where it
  // came up, it lands at its place with its field and menu, and the screen
  // counts as changed.
  ZapScreenNow();
  Key("enter");
  ASSERT_TRUE(output::LoadSqzFile(designer, "SUB.SQZ"));
  Compose(designer);
  EXPECT_EQ(Text(3, 5, 5), "Name:");
  EXPECT_EQ(design::Attr(3, 5), 0x1E);
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(designer.screen.fields[0].col, 10);
  EXPECT_TRUE(designer.screen.menu_defined);
  EXPECT_EQ(designer.screen.sub_screen, (zynex::ImageRect{2, 4, 20, 9}));
  EXPECT_TRUE(designer.loop.main_modified);
  EXPECT_EQ(designer.screen.file_name, "SUB");
  // Saved again with the same rectangle, the file is the same.
  console().key('y');
  Key("enter");  // keeps the name
  console().key('x');
  ASSERT_TRUE(Run(kSaveSub));
  EXPECT_EQ(File("SUB.SQZ"), saved);
}

TEST_F(FileCommandsTest, ALoadedSubScreenFloatsUntilItIsDropped) {
  ASSERT_NO_FATAL_FAILURE(SavePaintedSubScreen());
  ZapScreenNow();
  // Two to the right and one down, then dropped: the cells, the field and
  // the menu are there.
  Keys({"right", "right", "down", "enter"});
  ASSERT_TRUE(output::LoadSqzFile(designer, "SUB"));
  Compose(designer);
  EXPECT_EQ(Text(5, 6, 5), "Name:");
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(designer.screen.fields[0].col, 12);
  EXPECT_EQ(designer.screen.fields[0].row, 6);
  EXPECT_EQ(designer.screen.menu, (zynex::ImageRect{5, 8, 11, 9}));
  EXPECT_EQ(designer.screen.sub_screen, (zynex::ImageRect{4, 5, 22, 10}));
}

TEST_F(FileCommandsTest, BackupsAndTheOverwriteQuestion) {
  designer.settings.set_byte(kOffBackup, 1);
  Write("MAIN.SQZ", {'S', 4});
  Write("MAIN.BAK", {'o', 'l', 'd'});
  Write("ABCD.SQZ", {'A', 'B', 'C', 'D'});
  std::vector<uint8_t> cells(80 * 25 * 2, ' ');
  Write("FULL.SQZ", zynex::BuildSqzFile({cells.data(), 25}, {1, 1, 80, 25}, zynex::kFull25, {}, {}));
  Paint(5);

  console().text("abcd.xyz");  // fills the field, which ends the entry; cut at the dot, in upper case
  ASSERT_FALSE(Run(kChangeFileName));
  EXPECT_TRUE(ScreenHas("ABCD.SQZ already exists as a"));
  EXPECT_TRUE(ScreenHas("NON Tessora file! Overwrite?"));
  // No asks for the name again; Esc then keeps the old one.
  console().text("abcd.xyz");
  Key("enter");
  Name("FULL");
  ASSERT_FALSE(Run(kChangeFileName));
  EXPECT_TRUE(ScreenHas("FULL.SQZ already exists as a"));
  EXPECT_TRUE(ScreenHas("25 line Full Screen: Overwrite?"));
  console().text("abcd.xyz");
  Key("enter");
  Name("FULL");
  Key("enter");
  Key("esc");
  ASSERT_TRUE(Run(kChangeFileName));
  EXPECT_EQ(designer.screen.file_name, "");

  Name("MAIN");
  console().key('y');  // overwrites
  ASSERT_FALSE(Run(kSaveFull));
  EXPECT_TRUE(ScreenHas("Erased MAIN.BAK"));
  EXPECT_TRUE(ScreenHas("Renamed MAIN.SQZ to MAIN.BAK"));
  EXPECT_TRUE(ScreenHas("Saved the 25 line Full Screen (25 Rows) with Menu to MAIN.SQZ"));
  EXPECT_EQ(File("MAIN.BAK"), (std::vector<uint8_t>{'S', 4}));
  EXPECT_EQ(File("MAIN.SQZ")[0], 'S');
  EXPECT_EQ(File("MAIN.SQZ").size() > 36, true);
}

TEST_F(FileCommandsTest, TheSaveFormatAddsTheTextCopyOrTheRunFile) {
  Paint(5);
  designer.current.template_name = std::string(ZYNEX_SOURCE_DIR) + "/templates/LISTGETS.TQT";
  struct Case {
    char format;
    const char* report;
    const char* file;
  };
  const Case cases[] = {
      {'T', "Saved the screen as TEXT  to MAIN.TXT", "MAIN.TXT"},
      {'R', "Saved the Run file to MAIN.RUN", "MAIN.RUN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    designer.current.save_format = c.format;
    designer.screen.file_name.clear();
    Name("MAIN");
    if (dos::exists("MAIN.SQZ")) console().key('y');
    ASSERT_FALSE(Run(kSaveFull));
    EXPECT_TRUE(ScreenHas(c.report));
    EXPECT_TRUE(dos::exists(c.file));
  }
  EXPECT_EQ(zynex::test::ReadText("MAIN.TXT").substr(0, 11), "\n\n\n\n  Name:");  // rows 1 to 4 are empty
}

TEST_F(FileCommandsTest, SaveFormatRAsksForTheTemplateAndTheCoordinates) {
  designer.current.save_format = 'S';
  designer.current.template_name.clear();
  console().key('r');          // Pick a Save File Format
  console().text("MY.TQT\r");  // the template
  console().key('p');          // Pick a Coordinate System
  try {
    RunCommand(designer, kSaveFormat);
  } catch (const zynex::platform::ScriptExhausted&) {
    FAIL() << "the command asked for more";
  }
  EXPECT_EQ(designer.current.save_format, 'R');
  EXPECT_EQ(designer.current.template_name, "MY.TQT");
  EXPECT_EQ(designer.current.coord_system, Coordinates::kPascal);
}

TEST_F(FileCommandsTest, NothingIsSavedWhenTheEmptyMenuCheckSaysNo) {
  Paint(5);
  zynex::ImageRect asked{};
  designer.hooks.empty_menu_check = [&asked](Designer&, const zynex::ImageRect& r) {
    asked = r;
    return false;
  };
  ASSERT_TRUE(Run(kSaveFull));
  EXPECT_EQ(asked, (zynex::ImageRect{1, 1, 80, 25}));
  EXPECT_FALSE(dos::exists("MAIN.SQZ"));
}

TEST_F(FileCommandsTest, LoadMessagesNameTheFile) {
  Write("BAD.SQZ", {'X', 'Y', 'Z'});
  Write("ODD.SQZ", {'S', 4, 1, 2, 3});
  design::Write(3, 5, "kept", 0x07);
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"NONE", "NONE.SQZ file not found"},
      {"BAD", "Invalid .SQZ file format found in BAD.SQZCannot load this .SQZ file."},
      {"ODD", "Was not able to load the screen from ODD.SQZ due to error number 13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool ended = true;
    try {
      output::LoadSqzFile(designer, c.name);
    } catch (const zynex::platform::ScriptExhausted&) {
      ended = false;
    }
    EXPECT_FALSE(ended);
    EXPECT_TRUE(ScreenHas(c.text));
    console().key('x');
    ASSERT_FALSE(output::LoadSqzFile(designer, c.name));
    EXPECT_EQ(Text(3, 5, 4), "kept");
  }
}

TEST_F(FileCommandsTest, SizeSwitchingAndTheVersion3Companion) {
  // A 50-line screen switches the 25-line working screen; a 60-line one
  // does not switch it.
  std::vector<uint8_t> cells(80 * 66 * 2, ' ');
  cells[0] = 'T';
  Write("BIG.SQZ", zynex::BuildSqzFile({cells.data(), 50}, {1, 1, 80, 50}, zynex::kFull50, {}, {}));
  Write("HUGE.SQZ", zynex::BuildSqzFile({cells.data(), 60}, {1, 1, 80, 60}, zynex::kFull60, {}, {}));
  ASSERT_TRUE(output::LoadSqzFile(designer, "HUGE"));
  Compose(designer);
  EXPECT_EQ(designer.screen.size_state, 2);
  ASSERT_TRUE(output::LoadSqzFile(designer, "BIG"));
  Compose(designer);
  EXPECT_EQ(designer.screen.size_state, 4);
  EXPECT_EQ(designer.screen.rows, 50);

  // A version 3 full screen of 2000 cells goes back to 25 lines and takes
  // its fields from the .GET file beside it.
  std::vector<uint8_t> v3 = {'S', 3, 1, 1, 25, 80, 0, 0x70, 41, 0, 0, 0};
  for (int i = 0; i < 2000; i += 250) v3.insert(v3.end(), {250, 0xFF, 'v', 0x07});  // runs of 250 cells
  Write("OLD.SQZ", v3);
  std::vector<uint8_t> get(49, 0);
  get[0] = 9, get[2] = 4, get[4] = 1, get[5] = 'a';
  Write("OLD.GET", get);
  ASSERT_TRUE(output::LoadSqzFile(designer, "OLD"));
  Compose(designer);
  EXPECT_EQ(designer.screen.size_state, 2);
  ASSERT_EQ(designer.screen.fields.size(), 1u);
  EXPECT_EQ(designer.screen.fields[0].col, 10);
}

TEST_F(FileCommandsTest, ANonAsciiNameTypedInCodePage437NamesAUtf8File) {
  Paint(5);
  Name("C\x99PY");  // the box's characters are code page 437: 99h is O with diaeresis
  ASSERT_FALSE(Run(kSaveFull));
  EXPECT_TRUE(dos::exists("C\xC3\x96PY.SQZ")) << "the file has the name shown, in UTF-8";
  EXPECT_FALSE(dos::exists("C\x99PY.SQZ"));
  EXPECT_TRUE(ScreenHas("to C\x99PY.SQZ"));
  Key("enter");
  DrawStatusLine(designer);
  EXPECT_TRUE(ScreenHas("File=C\x99PY "));
  // The box offers the name in its own characters again.
  Key("enter");
  ASSERT_TRUE(Run(kChangeFileName));
  EXPECT_EQ(designer.screen.file_name, "C\xC3\x96PY");
}

TEST_F(FileCommandsTest, TheHandBackNameFollowsEachSaveWithV) {
  designer.options.library_manager = true;
  zynex::WriteInterApp(zynex::kInterAppHandBack, "");
  Paint(5);
  Name("LIBSCR");
  console().click(5, 5);  // a click ends the report too
  ASSERT_TRUE(Run(kSaveFull));
  EXPECT_EQ(zynex::ReadInterApp(zynex::kInterAppHandBack), "LIBSCR.SQZ");
}

}  // namespace
}  // namespace tessora

namespace tessora {
namespace {

// The start-up file goes through Load SQZ File before the loop starts.
class StartupLoadTest : public test::DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    RegisterToolCommands(designer);
    RegisterOutputCommands(designer);
  }
  InScratchDir dir_;
};

TEST_F(StartupLoadTest, LoadsTheNamedScreen) {
  std::vector<uint8_t> cells(80 * 25 * 2, ' ');
  for (size_t i = 1; i < cells.size(); i += 2) cells[i] = 0x1E;
  cells[(9 * 80 + 4) * 2] = 'Q';
  const std::vector<uint8_t> file = zynex::BuildSqzFile({cells.data(), 25}, {1, 1, 80, 25}, zynex::kFull25, {}, {});
  dos::write_file_atomic("MAIN.SQZ", file.data(), file.size());
  designer.options.file = "MAIN";
  Start();
  EXPECT_EQ(Text(5, 10, 1), "Q");
  // The design under the status line is the file's, not the status line.
  std::vector<uint8_t> design(kScreenBytes);
  CopyDesignOut(designer, design.data());
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), design.begin()));
  EXPECT_EQ(designer.screen.file_name, "MAIN");
  EXPECT_FALSE(designer.loop.main_modified);
}

TEST_F(StartupLoadTest, AMissingOrForeignFileLeavesAnEmptyScreen) {
  dos::write_file_atomic("JUNK.SQZ", "junk", 4);
  for (const char* name : {"NOPE", "JUNK"}) {
    SCOPED_TRACE(name);
    designer.options.file = name;
    try {
      Start();
      ADD_FAILURE() << "no message";
    } catch (const zynex::platform::ScriptExhausted&) {
    }
    EXPECT_TRUE(ScreenHas(std::string(name) == "NOPE" ? "NOPE.SQZ file not found" : "Invalid .SQZ file format"));
    console().key('x');
    Start();
    EXPECT_EQ(Text(1, 10, 80), std::string(80, ' '));
    EXPECT_FALSE(designer.loop.main_modified);
  }
}

}  // namespace
}  // namespace tessora

namespace tessora {
namespace {

TEST_F(FileCommandsTest, ChangeDirectoryWalksIntoTheChosenDirectory) {
  ASSERT_EQ(dos::mkdir("SUB"), 0);
  Write("A.TXT", {'a'});  // files are not listed
  const std::string top = dos::getcwd();
  // Into SUB (the list: [..], [SUB]) and back up through its [..].
  console().key('x');  // the instructions
  Keys({"down", "enter", "enter", "esc"});
  ASSERT_TRUE(Run(kChangeDir));
  EXPECT_EQ(dos::getcwd(), top);
  // Esc ends the command in the directory reached.
  console().key('x');
  Keys({"down", "enter", "esc"});
  ASSERT_TRUE(Run(kChangeDir));
  EXPECT_EQ(dos::getcwd(), top + "/SUB");
}

}  // namespace
}  // namespace tessora
