/*
 * Checks the pick list on its own and the file picker built on it. Each list gets its items from a
 * callback numbered from 1, and the keys and mouse events for it are queued before the call, which
 * returns the chosen number or a kPick code. The file tests work in a temporary directory and
 * compare returned names with real paths, while a Recorder shows how the names looked in the
 * window. Initial item, window and search settings last until changed, so tests that make several
 * calls set them again in between.
 */
#include "runtime/interact/pick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/window.h"
#include "tests/runtime/interact/dialog_fixture.h"

namespace zynex::test {
namespace {

using PickListTest = DialogTest;

// "Item 01" .. "Item nn".
PickItemText Numbered() {
  return [](int n) { return std::string("Item ") + (n < 10 ? "0" : "") + std::to_string(n); };
}

// The returned function keeps its own copy of the words, so it stays usable after the argument is
// gone. Item numbers start at 1 and the vector at 0, hence the n - 1.
PickItemText Words(std::vector<std::string> words) {
  return [words](int n) { return words[static_cast<size_t>(n - 1)]; };
}

TEST(PickSpecGrammar, MaskAndDirectives) {
  PickSpec s = ParsePickSpec("  *.SQZ NOEXTENSION ");
  EXPECT_EQ(s.mask, "*.SQZ");
  EXPECT_TRUE(s.no_extension);
  EXPECT_EQ(s.attr, 0);

  s = ParsePickSpec("c:\\work\\*.* hidden directory readonly system normal adddirectories");
  EXPECT_EQ(s.mask, "c:\\work\\*.*");
  // The DOS attribute bits add up: read-only 1, hidden 2, system 4 and directory 16 make 0x17.
  // NORMAL and ADDDIRECTORIES are separate flags and add no bit.
  EXPECT_EQ(s.attr, 0x17);
  EXPECT_TRUE(s.normal);
  EXPECT_TRUE(s.add_directories);
  EXPECT_FALSE(s.any_file);

  s = ParsePickSpec("x SEED=Hidden.Sqz");  // the name is no directive
  EXPECT_EQ(s.seed, "Hidden.Sqz");
  EXPECT_EQ(s.attr, 0);
  s = ParsePickSpec("x ANYFILE SEED=Main.Sqz");
  EXPECT_EQ(s.attr, 63);
  EXPECT_TRUE(s.any_file);
  EXPECT_EQ(s.seed, "Main.Sqz");

  // Quotes let a mask hold blanks, which otherwise end it. The seed is cut to 79 characters.
  s = ParsePickSpec("\"my dir/*.txt\" SEED=" + std::string(100, 'n'));
  EXPECT_EQ(s.mask, "my dir/*.txt");
  EXPECT_EQ(s.seed.size(), 79u);

  s = ParsePickSpec("a.b NORMALLY ADDDIRECTORY");  // no whole directive word
  EXPECT_FALSE(s.normal);
  EXPECT_FALSE(s.add_directories);
  EXPECT_EQ(s.attr, 0);
  EXPECT_EQ(ParsePickSpec("").mask, "");
  EXPECT_EQ(ParsePickSpec("\"unclosed").mask, "unclosed");
}

TEST_F(PickListTest, KeysMoveTheBarAndChoose) {
  struct Case { const char* name; std::vector<uint8_t> scans; int answer; };
  // Thirty items stand in a window of 17 rows, and unlike the string menus the bar stops at both
  // ends. Two PgDn go from 1 to 18 and then stop at 30, and PgUp goes back 17 to 13.
  const Case cases[] = {
      {"Down Down", {kScanDown, kScanDown}, 3},
      {"Up stops at the top", {kScanUp}, 1},
      {"End", {kScanEnd}, 30},
      {"Down stops at the end", {kScanEnd, kScanDown}, 30},
      {"PgDn: one window (17 rows)", {kScanPgDn}, 18},
      {"PgDn PgDn PgUp: the end, then a window up", {kScanPgDn, kScanPgDn, kScanPgUp}, 13},
      {"Home", {kScanEnd, kScanHome}, 1},
      {"Left and Right do nothing by default", {kScanLeft, kScanRight}, 1},
  };
  for (const Case& c : cases) {
    for (uint8_t s : c.scans) Ext(s);
    Enter();
    EXPECT_EQ(PickList(Numbered(), 30), c.answer) << c.name;
    EXPECT_EQ(WindowDepth(), 0u);
  }
  Esc();
  EXPECT_EQ(PickList(Numbered(), 30), kPickEsc);
  SetPickArrowsExit(true);
  Ext(kScanLeft);
  EXPECT_EQ(PickList(Numbered(), 30), kPickLeft);
  Ext(kScanRight);
  EXPECT_EQ(PickList(Numbered(), 30), kPickRight);
  // No key is queued here: an empty list returns at once instead of waiting.
  EXPECT_EQ(PickList(Numbered(), 0), kPickEsc);  // nothing to choose from
}

TEST_F(PickListTest, WindowScrollsToKeepTheBarVisible) {
  Recorder& rec = UseRecorder();
  SetPickInitialItem(25);
  rec.ext(kScanDown);
  Enter();
  EXPECT_EQ(PickList(Numbered(), 30), 26);
  // 17 rows from row 3; the list shows items 14..30 with the bar on 26.
  const auto& f = rec.frames.back();
  // Row 3 is the first list row, so item 26 stands on row 3 + 12 = 15, the row whose attribute is
  // checked below.
  EXPECT_EQ(Recorder::RowOf(f, 3).substr(11, 7), "Item 14");
  EXPECT_EQ(Recorder::RowOf(f, 15).substr(11, 7), "Item 26");
  EXPECT_EQ(Recorder::AttrOf(f, 12, 15), 0x0F);
  EXPECT_EQ(Recorder::AttrOf(f, 12, 14), 0x70);
  // The right frame column shows an up arrow on the first row while items lie above, and the plain
  // vertical line on the last row when none lie below.
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(f, 3)[33]), 30);  // more above
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(f, 19)[33]), 179);  // none below

  // A window set against the right edge keeps its whole frame on the screen.
  SetPickWindow("", 1, 79, 2, 80, 10);
  SetPickInitialItem(1);
  Enter();
  EXPECT_EQ(PickList(Numbered(), 30), 1);
  // A new reference is needed, since the second list added frames and the vector may have moved
  // the ones f refers to.
  const auto& edge = rec.frames.back();
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(edge, 2)[76]), 218);
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(edge, 2)[79]), 191);
  EXPECT_EQ(Recorder::RowOf(edge, 3).substr(78, 1), "I");
}

TEST_F(PickListTest, LetterSearchWrapsAndContinues) {
  const std::vector<std::string> fruit = {"Apple", "Banana", "Blueberry", "Cherry", "apricot"};
  // Letters typed quickly build one search text: b goes to Banana, and bl then goes on to
  // Blueberry.
  console().text("bl\r");
  EXPECT_EQ(PickList(Words(fruit), 5), 3);
  console().text("b");
  console().delay_ms(2000);  // the search has ended: l starts afresh and finds nothing
  console().text("l\r");
  EXPECT_EQ(PickList(Words(fruit), 5), 2);
  console().text("bb\r");  // "BB" matches nothing: the next B
  EXPECT_EQ(PickList(Words(fruit), 5), 3);
  SetPickInitialItem(4);
  // The search starts from Cherry and compares without regard to case, so the lower-case apricot
  // matches.
  console().text("a\r");  // wraps round, upper case compared
  EXPECT_EQ(PickList(Words(fruit), 5), 5);
  SetPickInitialItem(1);
  SetPickLetterSearch(false);
  console().text("c\r");
  EXPECT_EQ(PickList(Words(fruit), 5), 1);
}

TEST_F(PickListTest, MouseClicksDoubleClicksAndScrollLines) {
  Mouse().enabled = true;
  // Mouse cells count from 0, so 4 is row 5. The list starts on row 3, which makes this item 3; a
  // single click only moves the bar, and Enter chooses.
  console().click(15, 4);  // row 5: the third item
  Enter();
  EXPECT_EQ(PickList(Numbered(), 30), 3);
  console().click(15, 5);
  console().click(15, 5);  // double click chooses
  EXPECT_EQ(PickList(Numbered(), 30), 4);
  console().mouse(60, 22, 2);  // right button anywhere
  console().mouse(60, 22, 0);
  EXPECT_EQ(PickList(Numbered(), 30), kPickEsc);

  // Holding the button on the bottom frame line scrolls.
  console().mouse(15, 19, 1);
  console().delay_ms(400);
  console().mouse(15, 19, 0);
  Enter();
  const int held = PickList(Numbered(), 30);
  // How often the list steps in 400 ms depends on the timing, so a range is checked rather than
  // one item.
  EXPECT_GE(held, 3);
  EXPECT_LE(held, 6);
  EXPECT_EQ(HelpContext(), kHelpNone);
}

TEST_F(PickListTest, NoMemoryForTheWindow) {
  // With halting off the failure is stored as error 217 and the call returns kPickNoMemory, a
  // result of its own that a caller can tell from Esc.
  SetHaltOff();
  platform::HeapBudget::instance().set_limit(200);
  EXPECT_EQ(PickList(Numbered(), 30), kPickNoMemory);
  EXPECT_EQ(ErrorNumber(), 217);
}

TEST_F(PickListTest, TaggingMarksSeveralItems) {
  Recorder& rec = UseRecorder();
  rec.text(" ");         // mark 1, bar to 2
  rec.ext(kScanDown);    // bar to 3
  rec.ext(kScanIns);     // mark 3, bar to 4
  rec.ext(kScanUp);
  rec.ext(kScanUp);
  rec.ext(kScanUp);
  rec.text(" ");         // unmark 1
  rec.text(" ");         // mark 2
  Enter();
  // Each mark key also moves the bar down, so after unmarking item 1 the next blank acts on item
  // 2. Marks come back in list order, not in the order they were made.
  EXPECT_EQ(TagItems(Numbered(), 30), (std::vector<int>{2, 3}));
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(rec.frames.back(), 4)[10]), 251);
  EXPECT_EQ(Recorder::RowOf(rec.frames.back(), 3)[10], ' ');

  rec.ext(kScanDown);
  Enter();  // nothing marked: the item under the bar
  EXPECT_EQ(TagItems(Numbered(), 30), std::vector<int>{2});
  rec.text(" ");
  Esc();
  // Esc throws the marks away; the item marked just before it is not returned.
  EXPECT_TRUE(TagItems(Numbered(), 30).empty());
}

TEST_F(PickListTest, WindowSetting) {
  // The corners are given in reverse and are put in order first: left 10, top 2. The heading of 35
  // characters then pushes the right side out to 10 + 35 + 1 = 46, past the 30 that was asked for.
  SetPickWindow("A heading far wider than the window", 129, 30, 20, 10, 2);
  const PickWindow& w = Picks().window;
  EXPECT_EQ(w.left, 10);
  EXPECT_EQ(w.right, 10 + 35 + 1);
  EXPECT_EQ(w.top, 2);
  EXPECT_EQ(w.bottom, 20);
  EXPECT_EQ(w.frame_style, 129);
  SetPickWindow(std::string(90, 'h'), 1, 10, 2, 20, 10);
  EXPECT_EQ(Picks().window.right, 79);
  SetDbaseCoordinates(true);
  SetPickWindow("", 1, 1, 9, 19, 34);  // (row, column) from 0
  EXPECT_EQ(Picks().window.left, 10);
  EXPECT_EQ(Picks().window.top, 2);
  EXPECT_EQ(Picks().window.right, 35);
  EXPECT_EQ(Picks().window.bottom, 20);
}

// Gives each test a fresh directory with two .sqz files, a text file and a subdirectory, so a mask
// has both names to find and names to leave out.
class PickFileTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    Write("main.sqz", "12345");
    Write("help.sqz", "1");
    Write("notes.txt", "");
    std::filesystem::create_directory(dir.file("sub"));
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a picker looks for it.
  void Write(const std::string& name, const std::string& body) { std::ofstream(dir.file(name)) << body; }
  std::string Mask(const std::string& rest) { return dir.path() + "/" + rest; }
  TempDir dir;
};

TEST_F(PickFileTest, NoExtensionListsBareNamesAndReturnsTheFile) {
  Recorder& rec = UseRecorder();
  rec.ext(kScanDown);
  Enter();
  // The mask matches without regard to case, and the result has the full path and extension
  // although the list shows only the bare name.
  EXPECT_EQ(PickFile(Mask("*.SQZ NOEXTENSION")), dir.file("main.sqz"));
  // 11 columns inside; two names, so two rows.
  const auto& f = rec.frames.back();
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(f, 2)[9]), 218);
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(f, 2)[21]), 191);
  EXPECT_EQ(Recorder::RowOf(f, 3).substr(10, 11), " help      ");
  EXPECT_EQ(Recorder::RowOf(f, 4).substr(10, 11), " main      ");
  EXPECT_EQ(static_cast<uint8_t>(Recorder::RowOf(f, 5)[9]), 192);
  EXPECT_EQ(PickedFile().name, "main.sqz");
  EXPECT_EQ(PickedFile().size, 5u);
  // The window settings are back as they were.
  EXPECT_EQ(Picks().window.right, 34);
  // The picker sizes the window to its names for the call, and must then restore the user's
  // setting.
  EXPECT_EQ(Picks().window.bottom, 20);
}

TEST_F(PickFileTest, SeedPutsTheBarOnAName) {
  Enter();
  // The seed is compared with the name as listed, in either case, so with NOEXTENSION it has no
  // extension either. A seed that matches nothing leaves the bar on the first name, help.sqz.
  EXPECT_EQ(PickFile(Mask("*.sqz SEED=MAIN.SQZ")), dir.file("main.sqz"));
  Enter();
  EXPECT_EQ(PickFile(Mask("*.sqz NOEXTENSION SEED=main")), dir.file("main.sqz"));
  Enter();
  EXPECT_EQ(PickFile(Mask("*.sqz SEED=absent")), dir.file("help.sqz"));
}

TEST_F(PickFileTest, DirectoriesInBrackets) {
  Recorder& rec = UseRecorder();
  Ext(kScanEnd);
  Enter();
  EXPECT_EQ(PickFile(Mask("*.sqz ADDDIRECTORIES")), dir.file("sub"));
  const auto& f = rec.frames.back();
  // Directories follow the files, so End lands on the last of them. The brackets are only for show
  // and are not part of the returned path.
  EXPECT_EQ(Recorder::RowOf(f, 5).substr(11, 4), "[..]");
  EXPECT_EQ(Recorder::RowOf(f, 6).substr(11, 5), "[sub]");

  // DIRECTORY alone lists only directories; NORMAL adds the files.
  Ext(kScanEnd);
  Enter();
  EXPECT_EQ(PickFile(Mask("*.* DIRECTORY")), dir.file("sub"));
  Ext(kScanEnd);
  Enter();
  EXPECT_EQ(PickFile(Mask("*.* DIRECTORY NORMAL")), dir.file("sub"));
  // A directory alone as the mask means all its files.
  Write("sub/inner.txt", "x");
  Enter();
  EXPECT_EQ(PickFile(dir.file("sub")), dir.file("sub") + "/inner.txt");
}

TEST_F(PickFileTest, EmptyOrMissingDirectoryShowsNoFiles) {
  Recorder& rec = UseRecorder();
  std::filesystem::create_directory(dir.file("empty"));
  rec.text("x\r");  // only Esc ends the box
  Esc();
  EXPECT_EQ(PickFile(Mask("empty/*.*")), "");
  const auto& f = rec.frames.back();
  EXPECT_EQ(Recorder::RowOf(f, 3).substr(10, 13), "  No Files   ");
  EXPECT_EQ(Recorder::RowOf(f, 4).substr(10, 13), "\xC4Press <Esc>\xC4");
  // An empty queue shows that x and Enter were read and ignored, and that Esc was the key that
  // closed the box.
  EXPECT_EQ(rec.pending(), 0u);
  EXPECT_EQ(WindowDepth(), 0u);

  Esc();
  // A directory that does not exist is handled like an empty one: the same box and an empty
  // result.
  EXPECT_EQ(PickFile(Mask("nowhere/deeper/*.sqz")), "");
  Mouse().enabled = true;
  rec.mouse(70, 20, 2);
  rec.mouse(70, 20, 0);
  EXPECT_EQ(PickFile(Mask("*.none")), "");
}

TEST_F(PickFileTest, CurrentDirectoryGivesBareNames) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  Enter();
  const std::string bare = PickFile("*.sqz");
  Enter();
  const std::string dotted = PickFile("./*.sqz");
  // The working directory belongs to the whole process, so it is put back before the results are
  // checked and before other tests run.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(bare, "help.sqz");
  EXPECT_EQ(dotted, dir.file("help.sqz"));
}

TEST_F(PickFileTest, NamesWithBlanksAndNonAsciiComeBackExactly) {
  Write("my file.txt", "");
  Write("caf\xC3\xA9.txt", "");
  std::filesystem::create_directory(dir.file("with space"));
  Write("with space/a.txt", "");
  Recorder& rec = UseRecorder();
  Enter();
  EXPECT_EQ(PickFile(Mask("*.txt")), dir.file("caf\xC3\xA9.txt"));
  // The two UTF-8 bytes of the accented e are shown as the single code page 437 character 0x82,
  // while the returned path keeps the original bytes so that the file can be opened.
  EXPECT_EQ(Recorder::RowOf(rec.frames.back(), 3).substr(11, 8), "caf\x82.txt");
  Ext(kScanDown);
  Enter();
  EXPECT_EQ(PickFile(Mask("*.txt")), dir.file("my file.txt"));
  Enter();
  EXPECT_EQ(PickFile("\"" + Mask("with space/*.txt") + "\""), dir.file("with space/a.txt"));
}

TEST_F(PickFileTest, HiddenFilesOnlyWhenAskedFor) {
  Write(".secret.sqz", "");
  Enter();  // ".secret.sqz" would sort first
  EXPECT_EQ(PickFile(Mask("*.sqz")), dir.file("help.sqz"));
  Enter();
  // A name that starts with a dot counts as hidden. Without the directive it is left out, although
  // it would come first.
  EXPECT_EQ(PickFile(Mask("*.sqz HIDDEN")), dir.file(".secret.sqz"));
  Ext(kScanEnd);
  Enter();
  EXPECT_EQ(PickFile(Mask("*.sqz HIDDEN NORMAL")), dir.file("main.sqz"));
}

TEST_F(PickFileTest, TagFileReturnsEveryMarkedName) {
  // Two blanks mark both files, because the bar moves down after the first.
  console().text("  \r");
  EXPECT_EQ(TagFile(Mask("*.sqz")), (std::vector<std::string>{dir.file("help.sqz"), dir.file("main.sqz")}));
  Esc();
  EXPECT_TRUE(TagFile(Mask("*.sqz")).empty());
}

TEST_F(PickFileTest, ListOutOfMemoryIsError217) {
  SetHaltOff();
  // The limit stays in force for both calls. Each must report the error under its own name, and
  // the memory in use must be back at 0 afterwards, so nothing of an unfinished list stays
  // reserved.
  platform::HeapBudget::instance().set_limit(30);
  EXPECT_EQ(PickFile(Mask("*.sqz")), "");
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "[PickFile]");
  ClearError();
  EXPECT_TRUE(TagFile(Mask("*.sqz")).empty());
  EXPECT_EQ(Errors().context, "[TagFile]");
  EXPECT_EQ(platform::HeapBudget::instance().used(), 0u);
  EXPECT_EQ(WindowDepth(), 0u);
}

}  // namespace
}  // namespace zynex::test
