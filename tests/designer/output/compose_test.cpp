// The document and its view: whatever the compose step draws over the design
// (the status line top or bottom, the data-area fill, a marked area, a
// floating block, the pending action, the pointer) shows on the view and
// never reaches what reads the design: the saved SQZ file, its TXT copy,
// Undo and the Scratch Pad swap. And a design taller than the terminal is
// shown through a window that follows the cursor.
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "designer/core/compose.h"
#include "designer/core/statusline.h"
#include "designer/core/working.h"
#include "designer/fields/register.h"
#include "designer/output/register.h"
#include "platform/dosfs.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/window.h"
#include "tests/designer/tools/tools_fixture.h"

namespace tessora {
namespace {

namespace dos = zynex::platform::dos;

class ComposeTest : public test::ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    RegisterDataFieldCommands(designer);
    RegisterOutputCommands(designer);
    designer.settings.set_byte(kOffBackup, 0);
    back_ = dos::getcwd();
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // Every row of the design holds its own text, the rows the status line
    // covers too, and a field whose data area covers "abcde".
    for (int row = 1; row <= 25; ++row) design::Write(1, row, "design row " + std::to_string(row), 0x1E);
    design::Write(31, 5, "abcde", 0x07);
    zynex::FieldRecord f;
    f.col = 30;
    f.row = 5;
    f.length = 6;
    f.fg = 14;
    f.bg = 1;
    designer.screen.fields.push_back(f);
    design::Put(30, 5, kFieldSymbol, 0x1E);
  }
  void TearDown() override {
    if (chdir(back_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << back_;
    ToolsTest::TearDown();
  }
  // The design's 25 rows, as the document holds them.
  std::vector<uint8_t> Cells() const {
    return {designer.screen.cells.begin(), designer.screen.cells.begin() + 25 * static_cast<long>(kRowBytes)};
  }
  // Saves the whole screen as MAIN in the current format.
  void Save() {
    console().text("MAIN");
    Key("enter");
    Key("x");  // the report
    ASSERT_TRUE(Run(kSaveFull));
  }
  // The cells of the saved MAIN.SQZ.
  std::vector<uint8_t> SavedCells() const {
    std::vector<uint8_t> file;
    dos::read_file("MAIN.SQZ", &file);
    zynex::SqzImage img;
    std::vector<uint8_t> cells(25 * kRowBytes, 0);
    if (zynex::ParseSqz(file, img) != zynex::SqzStatus::kOk ||
        !zynex::DecodeSqzCells(file, img, 1, 1, {cells.data(), 25}, nullptr))
      ADD_FAILURE() << "MAIN.SQZ does not read back";
    return cells;
  }

  zynex::test::TempDir dir_;
  std::string back_;
};

TEST_F(ComposeTest, NoOverlayReachesWhatReadsTheDesign) {
  struct Overlay {
    const char* name;
    std::function<void()> on;
    int col, row;  // a view cell the overlay changes
  };
  zynex::ImageRect marked{3, 8, 12, 10};
  std::function<void(Designer&)> block = [](Designer& d) {
    for (int col = 40; col <= 45; ++col)
      if (uint8_t* c = ViewCell(d, col, 12)) c[0] = 'X';
  };
  const Overlay overlays[] = {
      {"status line on top", [] {}, 1, 1},
      {"status line at the bottom", [&] { SetStatusRow(designer, 25); }, 1, 25},
      {"data-area fill", [&] { designer.screen.data_areas_visible = true; }, 31, 5},
      {"marked area", [&] { designer.view.marked = {true, marked, false}; }, 3, 8},
      {"floating block", [&] { designer.hooks.block_overlay = block; }, 40, 12},
      {"pending action", [&] { designer.pending.Set("BOX PENDING", 36); }, 10, 1},
      {"pointer", [&] {
         designer.mouse.enabled = true;
         console().mouse(19, 14, 0);  // 0-based cell
         zynex::BiosKeyAvailable();   // lets the move in
         while (zynex::Mouse().visibility < 0) zynex::ShowMouse();
       }, 20, 15},
  };
  struct Reader {
    const char* name;
    std::function<void(const std::vector<uint8_t>& design)> read_back;
  };
  const Reader readers[] = {
      {"save", [&](const std::vector<uint8_t>& design) {
         designer.current.save_format = 'S';
         Save();
         EXPECT_TRUE(SavedCells() == design);
       }},
      {"TXT copy", [&](const std::vector<uint8_t>&) {
         designer.current.save_format = 'T';
         Save();
         std::vector<uint8_t> text;
         dos::read_file("MAIN.TXT", &text);
         const std::string txt(text.begin(), text.end());
         EXPECT_NE(txt.find("design row 1\n"), std::string::npos);
         EXPECT_NE(txt.find("design row 25"), std::string::npos);
         EXPECT_NE(txt.find("abcde"), std::string::npos);
         for (const char* shown : {"F1=Help", "BOX PENDING", "XXXXXX", "\xFE\xFE"})
           EXPECT_EQ(txt.find(shown), std::string::npos) << shown;
       }},
      {"Undo", [&](const std::vector<uint8_t>& design) {
         TakeSnapshot(designer);
         EXPECT_TRUE(std::equal(design.begin(), design.end(), designer.undo.screen.cells.begin()));
         design::Fill(1, 1, 80, 25, '#', 0x07);
         ASSERT_TRUE(Run(kUndo));
         EXPECT_TRUE(Cells() == design);
       }},
      {"swap", [&](const std::vector<uint8_t>& design) {
         ASSERT_TRUE(Run(kSwapScreens));
         EXPECT_TRUE(std::equal(design.begin(), design.end(), designer.other.cells.begin()));
         ASSERT_TRUE(Run(kSwapScreens));
         EXPECT_TRUE(Cells() == design);
       }},
  };
  const std::vector<uint8_t> design = Cells();
  const int visibility = zynex::Mouse().visibility;
  for (const Overlay& o : overlays) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(o.name) + " / " + r.name);
      o.on();
      Compose(designer);
      // The overlay is on the view, over the design.
      const uint8_t* under = designer.screen.CellBytes(o.col, o.row);
      const uint8_t* shown = video::CellBytes(o.col, o.row);
      EXPECT_TRUE(shown[0] != under[0] || shown[1] != under[1]) << "the view shows the design itself";
      r.read_back(design);
      // Everything off again for the next pair.
      SetStatusRow(designer, 1);
      designer.screen.data_areas_visible = false;
      designer.view.marked.on = false;
      designer.hooks.block_overlay = nullptr;
      designer.pending.Clear();
      while (zynex::Mouse().visibility > visibility) zynex::HideMouse();
      designer.mouse.enabled = false;
      designer.loop.main_modified = false;
      unlink("MAIN.SQZ");
      unlink("MAIN.TXT");
    }
  }
  EXPECT_TRUE(Cells() == design);
}

// The status line moved to the bottom by Customize and back to the top by
// Ctrl-V leaves the design row it covered as it was: it was never part of the
// design.
TEST_F(ComposeTest, TheStatusLineMovedInCustomizeNeverReachesTheDesign) {
  setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  for (int i = 0; i < 4; ++i) Key("up");  // Status Line Location
  Key("enter");
  Key("b");  // Bottom
  Key("esc");
  Key("s");  // Save
  Key(" ");  // the note where the settings went
  ASSERT_TRUE(Run(kCustomize));
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_EQ(designer.screen.status_row, 25);
  EXPECT_EQ(Text(1, 25, 7), "F1=Help");
  EXPECT_EQ(Text(1, 1, 12), "design row 1");
  Key("t");
  ASSERT_TRUE(Run(kPositionStatus));
  EXPECT_EQ(Text(1, 1, 7), "F1=Help");
  EXPECT_EQ(Text(1, 25, 13), "design row 25");
  designer.current.save_format = 'S';
  Save();
  const std::vector<uint8_t> saved = SavedCells();
  std::string row25;
  for (size_t i = 24 * kRowBytes; i < 25 * kRowBytes; i += 2) row25 += static_cast<char>(saved[i]);
  EXPECT_EQ(row25.substr(0, 13), "design row 25");
}

// A 50-line design in a 25-row terminal: the view follows the cursor, the
// status line names the rows in view, and a notice says once that the
// terminal is smaller than the design.
TEST_F(ComposeTest, ADesignTallerThanTheTerminalScrollsWithTheCursor) {
  ASSERT_TRUE(SetScreenSize(designer, 4));
  design::Write(1, 40, "row forty", 0x07);
  design::Write(1, 50, "last row", 0x07);
  At(1, 2);
  console().resize(25, 80);
  Key("down");
  const size_t depth = zynex::WindowDepth();
  EXPECT_FALSE(RunLoop());  // the script ends at the notice
  EXPECT_TRUE(ScreenHas("The terminal shows 25 rows, the design has 50."));
  while (zynex::WindowDepth() > depth) zynex::PopWindow();

  Key("end");  // to the last row: the view scrolls with it
  RunLoop();
  EXPECT_EQ(designer.screen.cursor_row, 50);
  EXPECT_EQ(designer.view.top, 26);
  EXPECT_EQ(Text(1, 25, 8), "last row");
  EXPECT_EQ(Text(1, 15, 9), "row forty");
  EXPECT_EQ(Text(1, 1, 15), "Row 26-49 File=");  // dBase coordinates count from 0
  EXPECT_EQ(video::CursorRow(), 25);
  EXPECT_FALSE(ScreenHas("The terminal shows"));  // said once

  Key("home");  // back to the top
  RunLoop();
  EXPECT_EQ(designer.view.top, 1);
  EXPECT_EQ(Text(1, 1, 8), "Row 1-24");
  EXPECT_EQ(Text(1, 2, 12), "design row 2");

  // The terminal made large enough: the whole design shows and the hint is back.
  console().resize(50, 80);
  Key("down");
  RunLoop();
  EXPECT_EQ(Text(1, 1, 7), "F1=Help");
  EXPECT_EQ(Text(1, 50, 8), "last row");
}

}  // namespace
}  // namespace tessora
