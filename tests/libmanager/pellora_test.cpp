// The library manager through the headless console: scripted keys in, the
// frames it showed and the library files out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "libmanager/app.h"
#include "libmanager/options.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/database/browse/start.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "runtime/screen/image.h"
#include "runtime/screen/library.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/popseam.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/swapexec.h"
#include "runtime/screen/window.h"
#include "tests/support/headless.h"
#include "zynex/version.h"

namespace pellora {
namespace {

namespace platform = zynex::platform;
using Bytes = std::vector<uint8_t>;

// A headless console that keeps the text of every frame shown, so a message
// box can be found after it has gone.
class FrameLog : public platform::HeadlessConsole {
 public:
  // Grows by one entry for each present() and is not cleared during a test, so a search also finds
  // screens from earlier steps of the same test.
  std::vector<std::string> frames;
  // Only the character byte of each cell is kept, not its attribute. The newline after every row
  // keeps a search text from matching across the end of one row and the start of the next.
  void present(const platform::Display& d) override {
    HeadlessConsole::present(d);
    std::string s;
    for (int r = 0; r < d.rows; ++r) {
      for (int c = 0; c < platform::kCols; ++c) s.push_back(static_cast<char>(d.cell(c, r)[0]));
      s.push_back('\n');
    }
    frames.push_back(std::move(s));
  }
  // Both texts must be in the same frame, which ties a message to what stood on the screen with
  // it. The default for the second is empty, and an empty text is found in every frame.
  bool Shown(const std::string& text, const std::string& with = {}) const {
    for (const std::string& f : frames)
      if (f.find(text) != std::string::npos && f.find(with) != std::string::npos) return true;
    return false;
  }
};

// A one-row sub-screen reading `text`.
Bytes Screen(const std::string& text) {
  // A full screen of 80 by 25 cells, two bytes each, is filled with blanks first. The text then
  // goes to the third row from column 0, so its first character lies at byte (2 * 80 + 0) * 2 =
  // 320.
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    cells[(2 * 80 + i) * 2] = static_cast<uint8_t>(text[i]);
    cells[(2 * 80 + i) * 2 + 1] = 0x1E;
  }
  // The rectangle counts from 1, so row 3 here is row index 2 above, and the right edge equals the
  // text's length. The text must not be empty or longer than 80. Tests build the same screen again
  // to compare it with what a library holds, so equal text has to give equal bytes.
  return zynex::BuildSqzFile({cells.data(), 25}, {1, 3, static_cast<int>(text.size()), 3}, 2, {}, {});
}

// A file that cannot be opened reads as empty bytes, not as an error.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is closed at the end of the statement and the file is complete
// before the code under test opens it.
void WriteAll(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Gives each test a fresh machine with a recording console, a reset runtime and an empty working
// directory. A test queues its keys first, then calls the manager, which takes them as it asks its
// questions, and finally checks the frames and the files. The keys must match the questions in
// number and order, since nobody is there to answer one that has no key.
class PelloraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto c = std::make_unique<FrameLog>();
    // The pointer is taken before the console is moved into the machine, which owns it from then
    // on. It is valid until remove_machine() in TearDown().
    log_ = c.get();
    platform::install_machine(std::make_unique<platform::Machine>(std::move(c)));
    platform::HeapBudget::instance().reset();
    zynex::ResetRuntime();
    // A runtime halt becomes an exception, so it fails one test instead of ending the whole test
    // program.
    zynex::SetHaltThrows(true);
    zynex::StartUnits({.display = true, .data_entry = true});
    zynex::Mouse().enabled = false;
    // The inter-application area and the variable that names it could remain from an earlier test
    // or from the calling shell. Both are dropped, so the tests for a running designer start from
    // nothing.
    platform::iaa_release();
    unsetenv("ZYNEX_IAA");
    // The old directory is saved before the change, because the tests use relative names such as
    // MAIN.SQZ and the process has to leave the temporary directory again.
    old_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  // The directory is left first, since dir_ is destroyed after this function. The machine goes
  // last, and the console behind log_ goes with it.
  void TearDown() override {
    std::filesystem::current_path(old_dir_);
    zynex::ResetRuntime();
    platform::iaa_release();
    zynex::SetHaltThrows(false);
    platform::remove_machine();
  }

  platform::HeadlessConsole& keys() { return *log_; }
  bool Shown(const std::string& text, const std::string& with = {}) const { return log_->Shown(text, with); }

  // A library of screens named `names`, each reading its own name.
  std::string Library(const std::vector<std::string>& names, const std::string& file = "LIB.TXL") {
    // Create() gets the bare file name, which lands in the test's directory because that is the
    // current one. The full path is returned for the manager and for later reads.
    zynex::ScreenLibrary lib;
    EXPECT_EQ(lib.Create(file), zynex::kLibOk);
    for (const std::string& n : names) EXPECT_EQ(lib.Add(n, Screen(n)), zynex::kLibOk) << n;
    return dir_.file(file);
  }

  // Uses EXPECT, since ASSERT cannot be used in a function that returns a value. A library that
  // fails to open is reported, but the manager is still returned.
  std::unique_ptr<LibManager> Open(const std::string& file, const std::string& designer = {}) {
    auto m = std::make_unique<LibManager>(Options{}, designer);
    EXPECT_TRUE(m->OpenLibrary(file));
    return m;
  }

  // The stream is closed before chmod and before anything runs the script; a file still open for
  // writing cannot be executed on Linux.
  std::string Script(const std::string& name, const std::string& body) {
    const std::string path = dir_.file(name);
    std::ofstream(path) << "#!/bin/sh\n" << body;
    chmod(path.c_str(), 0755);
    return path;
  }

  zynex::test::TempDir dir_;
  std::filesystem::path old_dir_;
  FrameLog* log_ = nullptr;
};

TEST(PelloraOptions, EnvironmentThenCommandLine) {
  zynex::test::TempDir dir;
  const std::string lib = dir.file("app.txl");
  // The content does not matter: the file only has to exist for the last case, where a path that
  // starts with "/" must count as a library.
  WriteAll(lib, {1});
  struct Case {
    std::string env;
    std::vector<std::string> args;
    std::string library, ext, designer_dir, swap_dir;
    bool clear, status_top, ems;
  };
  // The second case takes its switches from both sources and in either letter case, drops the dot
  // of ".scr" and joins two words into one name. In the third the command line's /P replaces the
  // environment's, and the extension "abcd" is cut to its first three letters, in capitals.
  const Case cases[] = {
      {"", {}, "", "TXL", "", "", true, true, true},
      {"/E.scr /c", {"/s", "/N", "my", "lib"}, "my lib", "SCR", "", "", false, false, false},
      {"/Pone /Eabcd", {"/Ptwo", "/Zswap"}, "", "ABC", "two", "swap", true, true, true},
      // An existing file is a library even when it starts with "/"; "/Ctoo"
      // is no option (the switch takes no value).
      {"", {lib, "/Ctoo"}, lib + " /Ctoo", "TXL", "", "", true, true, true},
  };
  for (const Case& c : cases) {
    const Options o = ParseOptions(c.env, c.args);
    EXPECT_EQ(o.library, c.library) << c.env;
    EXPECT_EQ(o.extension, c.ext) << c.env;
    EXPECT_EQ(o.designer_dir, c.designer_dir) << c.env;
    EXPECT_EQ(o.swap_dir, c.swap_dir) << c.env;
    EXPECT_EQ(o.clear_before_sub, c.clear) << c.env;
    EXPECT_EQ(o.status_line_on_top, c.status_top) << c.env;
    EXPECT_EQ(o.use_ems, c.ems) << c.env;
  }
  EXPECT_TRUE(ParseOptions("", {"--help"}).help);
  EXPECT_TRUE(ParseOptions("", {"--version"}).version);
  // The default extension is added only to a name that has none, and the name keeps its letter
  // case.
  EXPECT_EQ(LibraryPath("/a/b/app", "TXL"), "/a/b/app.TXL");
  EXPECT_EQ(LibraryPath("/a/b/app.lib", "TXL"), "/a/b/app.lib");
}

TEST(PelloraOptions, DesignerFromPThenBesideThenPath) {
  zynex::test::TempDir p, self, path;
  // Each of the three directories gets an executable of the same name, so the path returned shows
  // which place was searched first.
  for (const std::string& d : {p.path(), self.path(), path.path()}) {
    std::ofstream(d + "/tessora") << "#!/bin/sh\n";
    chmod((d + "/tessora").c_str(), 0755);
  }
  const char* old_path = std::getenv("PATH");
  // The value is copied because setenv may make the pointer from getenv invalid. PATH belongs to
  // the whole process and is put back at the end for the tests that follow.
  const std::string saved = old_path ? old_path : "";
  setenv("PATH", path.path().c_str(), 1);
  Options o;
  o.designer_dir = p.path();
  EXPECT_EQ(FindDesigner(o, self.path()), p.file("tessora"));
  // A directory that holds no designer does not end the search: the one beside the program is
  // next, and with that left empty, PATH.
  o.designer_dir = path.path() + "/missing";
  EXPECT_EQ(FindDesigner(o, self.path()), self.file("tessora"));
  EXPECT_EQ(FindDesigner(o, ""), path.file("tessora"));
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(FindDesigner(o, ""), "");
  setenv("PATH", saved.c_str(), 1);
}

TEST_F(PelloraTest, RefusesWhatIsNoLibraryAndLeavesItAlone) {
  const std::string good = Library({"MAIN"});
  const Bytes sound = ReadAll(good);
  // Each case damages a copy of the same sound library in one place, so the refusal can come only
  // from that place. An empty message means that no box is expected and therefore no key is
  // queued.
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;  // "" : refused without a message
  };
  Bytes bad_sig = sound, v1 = sound, damaged = sound;
  bad_sig[1] = 'X';
  v1[3] = 1;
  damaged[46 + 8] = 0x09;  // the entry's image offset now lies past the end
  const Case cases[] = {
      {"signature", bad_sig, " is not a Tessora Screen Library."},
      {"version", v1, " is not a valid Tessora Screen Library."},
      {"short header", Bytes(sound.begin(), sound.begin() + 30), " is not a Tessora Screen Library."},
      {"damaged directory", damaged, " has a damaged screen directory."},
      {"short directory", Bytes(sound.begin(), sound.begin() + 100), ""},
  };
  for (const Case& c : cases) {
    const std::string file = dir_.file("BAD.TXL");
    WriteAll(file, c.bytes);
    if (!c.message.empty()) keys().key(13);
    LibManager m(Options{});
    EXPECT_FALSE(m.OpenLibrary(file)) << c.what;
    if (!c.message.empty()) {
      EXPECT_TRUE(Shown(file + c.message)) << c.what;
    }
    EXPECT_EQ(ReadAll(file), c.bytes) << c.what;
    // With nothing pending, the Enter queued for the box was taken. In the case without a message
    // none was queued.
    EXPECT_EQ(keys().pending(), 0u) << c.what;
  }
}

TEST_F(PelloraTest, AppendingTo100ScreensIsRefusedBeforeAnythingIsPicked) {
  // A full library written in one go: header, sorted directory, images.
  std::vector<std::string> names;
  // The numbers run from 100 to 199, all with three digits, so the order in which they are made is
  // also the sorted order the directory needs.
  for (int i = 0; i < 100; ++i) names.push_back("S" + std::to_string(100 + i));
  // Starts with zero bytes up to the first image, which leaves room for the header and the
  // directory. Images are appended after that, and the entries are filled in at the front.
  Bytes lib(zynex::kLibFirstImage, 0);
  for (size_t i = 0; i < names.size(); ++i) {
    const Bytes image = Screen(names[i]);
    zynex::LibraryEntry e;
    std::copy(names[i].begin(), names[i].end(), e.name.begin());
    // The offset is the file's size before this image is added, so it has to be encoded ahead of
    // the insert below. The insert may also move the buffer, which is why lib.data() is asked for
    // again in each round.
    zynex::EncodeBcd6(static_cast<uint32_t>(lib.size()), e.offset_bcd.data());
    e.size = static_cast<uint16_t>(image.size());
    zynex::EncodeLibraryEntry(e, lib.data() + zynex::kLibHeaderSize + i * zynex::kLibEntrySize);
    lib.insert(lib.end(), image.begin(), image.end());
  }
  zynex::LibraryHeader h;
  h.count = 100;
  // The header holds the total size, which is known only after the last image has been added.
  zynex::EncodeBcd6(static_cast<uint32_t>(lib.size()), h.size_bcd.data());
  zynex::EncodeLibraryHeader(h, lib.data());
  const std::string file = dir_.file("FULL.TXL");
  WriteAll(file, lib);
  // There is a file that could be appended, so the refusal is due to the full library and not to
  // an empty directory.
  WriteAll("NEW.SQZ", Screen("NEW"));
  const Bytes before = ReadAll(file);
  auto m = Open(file);
  keys().key(13);  // the notice; a file picker would need more keys
  m->AppendScreens();
  EXPECT_TRUE(Shown("Library is full, cannot append screens."));
  EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PelloraTest, AppendPicksTaggedFilesAndRefusesBadImages) {
  const std::string file = Library({"MAIN"});
  WriteAll("GOOD.SQZ", Screen("GOOD"));
  Bytes unsqueezed = Screen("RAW");
  // Changes one byte of an otherwise valid screen, which is enough for the manager to report it as
  // not yet squeezed.
  unsqueezed[1] = 0xBF;
  WriteAll("RAW.SQZ", unsqueezed);
  auto m = Open(file);
  // Tag both files, append with confirming: Yes for GOOD, the notice for RAW.
  keys().key(' ');
  keys().key(' ');
  keys().key(13);
  // A key waiting between two files asks whether to abort; these answers
  // come only once a question waits for them.
  keys().text("N");  // confirm each
  keys().delay_ms(10);
  keys().text("Y");  // About to append: GOOD.SQZ
  keys().delay_ms(10);
  keys().key(13);    // RAW: not yet squeezed
  m->AppendScreens();
  EXPECT_TRUE(Shown("About to append: GOOD.SQZ.  Is this correct?"));
  EXPECT_TRUE(Shown(" File: RAW.SQZ has NOT yet been squeezed."));
  ASSERT_EQ(m->library().count(), 2);
  // Opens the file again with a separate reader, so the checks see what was written to disk and
  // not the manager's own list.
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(file), zynex::kLibOk);
  Bytes image;
  ASSERT_EQ(check.ReadImage(check.Find("GOOD"), &image), zynex::kLibOk);
  EXPECT_EQ(image, ReadAll("GOOD.SQZ"));
  EXPECT_EQ(check.Find("RAW"), -1);
}

TEST_F(PelloraTest, RenameKeepsTheDirectorySortedForThePopper) {
  std::vector<std::string> names;
  // 26 single letters and MENU give 27 entries. MENU starts in the middle, and its new name
  // belongs directly after A, so the rename has to move the entry and not just overwrite its name.
  for (char c = 'A'; c <= 'Z'; ++c) names.emplace_back(1, c);
  names.push_back("MENU");
  const std::string file = Library(names);
  auto m = Open(file);
  m->set_current(m->library().Find("MENU"));
  keys().text("about");
  keys().key(13);
  m->RenameCurrent();
  EXPECT_TRUE(Shown("Old name: MENU"));
  // The current position follows the renamed screen to its new place. The typed name was in small
  // letters and is stored in capitals.
  EXPECT_EQ(m->entries()[static_cast<size_t>(m->current())].name, "ABOUT");

  // With halting off, a failed lookup leaves an error number for the test to read. It is switched
  // on again after the last lookup.
  zynex::SetHaltOff();
  zynex::OpenLibrary(1, file, false);
  const std::vector<zynex::LibraryEntry> dir = zynex::LibraryDirectory(1);
  ASSERT_EQ(dir.size(), names.size());
  // Strictly ascending, so this also rules out a name that occurs twice.
  for (size_t i = 1; i < dir.size(); ++i) EXPECT_LT(dir[i - 1].name_text(), dir[i].name_text());
  // The new name, the first, one from the middle and the last: a lookup that relies on the order
  // could miss some of these if the entry had stayed in its old place.
  for (const std::string& n : {std::string("ABOUT"), std::string("A"), std::string("M"), std::string("Z")}) {
    zynex::PopLib(1, n);
    EXPECT_EQ(zynex::ErrorNumber(), 0) << n;
    EXPECT_TRUE(zynex::PopImageSucceeded()) << n;
  }
  zynex::PopLib(1, "MENU");
  EXPECT_EQ(zynex::ErrorNumber(), 2);
  zynex::ClearError();
  zynex::SetHaltOn();

  // A name another screen has, and one that is no file name, change nothing.
  const Bytes before = ReadAll(file);
  // Each round needs the name, Enter to finish it and a second Enter for the message. "b" fails
  // because names are put in capitals and B exists.
  for (const char* bad : {"b", "x/y", "..z"}) {
    keys().text(bad);
    keys().key(13);
    keys().key(13);
    m->RenameCurrent();
  }
  EXPECT_TRUE(Shown("B already exists in library."));
  EXPECT_TRUE(Shown("X/Y is not a valid screen name."));
  EXPECT_TRUE(Shown("..Z is not a valid screen name."));
  EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PelloraTest, ReplaceKeepsTheCountAndMovesTheImageToTheEnd) {
  const std::string file = Library({"MENU", "OTHER", "ZED"});
  const Bytes fresh = Screen("a new menu screen");
  WriteAll("MENU.SQZ", fresh);
  auto m = Open(file);
  keys().text("Y");  // About to append
  keys().text("Y");  // already in library. Replace?
  EXPECT_TRUE(m->AppendFile("MENU.SQZ", true));
  EXPECT_TRUE(Shown("Screen: MENU is already in library. Replace?"));
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(file), zynex::kLibOk);
  EXPECT_EQ(check.count(), 3);
  const zynex::LibraryEntry& e = check.entries()[static_cast<size_t>(check.Find("MENU"))];
  // The entry's offset plus its size equals the size of the file, so the new image is the last
  // thing in it.
  EXPECT_EQ(*e.offset() + e.size, ReadAll(file).size());
  Bytes image;
  ASSERT_EQ(check.ReadImage(check.Find("MENU"), &image), zynex::kLibOk);
  EXPECT_EQ(image, fresh);

  // No at the replace question keeps the old image.
  const Bytes before = ReadAll(file);
  WriteAll("MENU.SQZ", Screen("another"));
  // Confirmation is off in this call, so the replace question is the only one and a single answer
  // is queued.
  keys().text("N");
  EXPECT_FALSE(m->AppendFile("MENU.SQZ", false));
  EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PelloraTest, PackRefusesNoneOrAllMarkedAndRemovesTheMarked) {
  const std::string file = Library({"A", "B", "C"});
  const Bytes before = ReadAll(file);
  auto m = Open(file);
  keys().key(13);
  m->Pack();
  EXPECT_TRUE(Shown("No marked screens found.  Pack aborted."));
  // Marks live only in the manager's list. The file is compared after these refusals and must
  // still be as it was.
  for (BrowserEntry& e : m->entries()) e.marked = true;
  keys().key(13);
  m->Pack();
  EXPECT_TRUE(Shown("Too many screens marked for deletion.  At least one must remain."));
  for (BrowserEntry& e : m->entries()) e.marked = e.name == "B";
  keys().text("C");  // Cancel
  m->Pack();
  EXPECT_TRUE(Shown("Packing will destroy 1 marked screens in library."));
  EXPECT_EQ(ReadAll(file), before);

  keys().text("P");
  m->Pack();
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(file), zynex::kLibOk);
  ASSERT_EQ(check.count(), 2);
  EXPECT_EQ(check.entries()[0].trimmed_name(), "A");
  EXPECT_EQ(check.entries()[1].trimmed_name(), "C");
  Bytes image;
  // Index 1 is now C, which moved up when B went. Reading its image shows that the offset was
  // adjusted along with the directory.
  ASSERT_EQ(check.ReadImage(1, &image), zynex::kLibOk);
  EXPECT_EQ(image, Screen("C"));
  EXPECT_EQ(m->entries().size(), 2u);
}

TEST_F(PelloraTest, ExtractStaysInTheChosenDirectoryAndAsksBeforeOverwriting) {
  const std::string file = Library({"GOOD"});
  {
    // Names another writer could leave in a library.
    zynex::ScreenLibrary lib;
    // The library itself accepts such names, so extraction is where they have to be refused. They
    // sort before GOOD, because '.' and 'A' come before 'G', and their notices therefore come
    // first.
    ASSERT_EQ(lib.Open(file), zynex::kLibOk);
    ASSERT_EQ(lib.Add("../EVIL", Screen("evil")), zynex::kLibOk);
    ASSERT_EQ(lib.Add("A/B", Screen("ab")), zynex::kLibOk);
  }
  std::filesystem::create_directory("out");
  auto m = Open(file);
  keys().text("A");        // all (nothing marked)
  // 0x19 is Ctrl-Y ('y' & 0x1F = 25), which clears the entry field. Without it the typed name
  // would be mixed with the directory offered there.
  keys().key(0x19);        // clear the directory field
  keys().text("out");
  keys().key(13);
  keys().key(13);          // ../EVIL refused
  keys().key(13);          // A/B refused
  m->Extract(false);
  EXPECT_TRUE(Shown("No screens marked.  Extract all 3 screens?"));
  EXPECT_TRUE(Shown("Cannot extract screen: ../EVIL"));
  EXPECT_TRUE(Shown("Cannot extract screen: A/B"));
  EXPECT_EQ(ReadAll("out/GOOD.SQZ"), Screen("GOOD"));
  // From out, the name ../EVIL would lead to EVIL.SQZ in the test's own directory, so this is the
  // place to look for it.
  EXPECT_FALSE(std::filesystem::exists("EVIL.SQZ"));
  EXPECT_FALSE(std::filesystem::exists("out/A"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"), {}), 1);

  // One screen to a file that exists: Cancel leaves the file.
  WriteAll("out/GOOD.SQZ", {1, 2, 3});
  m->set_current(m->library().Find("GOOD"));
  keys().text("O");  // one
  keys().key(0x19);
  keys().text(dir_.file("out/GOOD.SQZ"));
  keys().key(13);
  keys().text("C");
  m->Extract(true);
  EXPECT_TRUE(Shown("Screen: GOOD already exists."));
  EXPECT_EQ(ReadAll("out/GOOD.SQZ"), Bytes({1, 2, 3}));
}

TEST_F(PelloraTest, UpdateTakesTheEditedScreenBackFromTheDesigner) {
  const std::string file = Library({"MAIN", "OTHER"});
  const Bytes edited = Screen("edited in the designer");
  WriteAll("EDITED.BIN", edited);
  // The stand-in designer: checks its switch, saves over the file it was
  // given and leaves its name in the inter-application area.
  const std::string designer = Script("tessora",
      "[ \"$1\" = /V ] || exit 9\n"
      "cp \"$2\" MAIN.BAK\n"
      "cp EDITED.BIN \"$2\"\n"
      "printf '\\010MAIN.sqz' | dd of=\"$ZYNEX_IAA\" bs=1 conv=notrunc 2>/dev/null\n");
  // In the script \010 is octal for 8, the length of MAIN.sqz, written ahead of the name.
  // conv=notrunc keeps dd from cutting the area off after these nine bytes.
  auto m = Open(file, designer);
  m->set_current(m->library().Find("MAIN"));
  keys().text("Y");  // Extract and edit this screen in TESSORA?
  keys().text("Y");  // About to append
  keys().text("Y");  // Replace?
  m->UpdateCurrent();
  EXPECT_TRUE(Shown("About to append: MAIN.sqz.  Is this correct?"));
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(file), zynex::kLibOk);
  EXPECT_EQ(check.count(), 2);
  Bytes image;
  ASSERT_EQ(check.ReadImage(check.Find("MAIN"), &image), zynex::kLibOk);
  EXPECT_EQ(image, edited);
  EXPECT_FALSE(std::filesystem::exists("MAIN.sqz"));  // the extracted copy is gone again
  EXPECT_FALSE(std::filesystem::exists("MAIN.BAK"));  // and the designer's backup of it
}

TEST_F(PelloraTest, UpdateLeavesAnExistingFileInPlace) {
  const std::string file = Library({"MAIN"});
  // This designer leaves no file name behind, so no question about appending follows, and each run
  // below needs only two answers.
  const std::string designer = Script("tessora", "exit 0\n");
  WriteAll("MAIN.SQZ", Screen("the user's own"));
  WriteAll("MAIN.BAK", Screen("the user's backup"));
  auto m = Open(file, designer);
  // Cancel at the overwrite question: nothing runs, the file is as it was.
  keys().text("Y");
  keys().text("C");
  m->UpdateCurrent();
  EXPECT_TRUE(Shown("Screen: MAIN already exists."));
  EXPECT_EQ(ReadAll("MAIN.SQZ"), Screen("the user's own"));
  // Overwrite: the designer runs on it and the file stays afterwards.
  keys().text("Y");
  keys().text("O");
  m->UpdateCurrent();
  // The file now holds the library's screen, since overwriting was agreed to, but it is not
  // removed as a newly extracted copy would be. The backup that was there before stays too.
  EXPECT_EQ(ReadAll("MAIN.SQZ"), Screen("MAIN"));
  EXPECT_EQ(ReadAll("MAIN.BAK"), Screen("the user's backup"));
}

TEST_F(PelloraTest, DesignerThatIsRunningOrMissingIsReported) {
  const std::string file = Library({"MAIN"});
  const Bytes before = ReadAll(file);
  auto running = Open(file, Script("tessora", "exit 0\n"));
  // Sets the mark by which a running designer is recognised. It is blanked again below, or the
  // next two managers would stop at the same message.
  zynex::WriteInterApp(zynex::kInterAppSignature, "TZ");
  keys().key(13);
  running->RunDesigner();
  EXPECT_TRUE(Shown("Tessora is already running."));
  zynex::WriteInterApp(zynex::kInterAppSignature, "  ");

  auto missing = Open(file, dir_.file("no-tessora"));
  keys().key(13);
  missing->RunDesigner();
  EXPECT_TRUE(Shown("File not found:"));
  EXPECT_TRUE(Shown(dir_.file("no-tessora") + " /V"));

  // Any exit code other than 0 is reported with its number, even though the program was found and
  // did run.
  auto failing = Open(file, Script("failing", "exit 3\n"));
  keys().key(13);
  failing->RunDesigner();
  EXPECT_TRUE(Shown("The program ended with exit code 3:"));
  EXPECT_EQ(ReadAll(file), before);
}

TEST_F(PelloraTest, BrowserStepsWrapsMarksAndShowsTheTopLine) {
  const std::string file = Library({"A", "B", "C", "D", "E", "F", "G"});
  auto m = Open(file);
  // Builds the expected top line: the name padded to eight characters and the number right-aligned
  // in three, so G as the seventh reads "G        #  7". The number counts from 1, while current()
  // counts from 0.
  const auto top = [](const std::string& name, int n) {
    std::string s = name;
    s.resize(8, ' ');
    char num[8];
    std::snprintf(num, sizeof num, " #%3d", n);
    return s + num + " List Extract Update Options Help eXit <Sub-screen>";
  };
  // The keys lead through A, G, A, F, G and B, that is index 0, 6, 0, 5, 6 and 1. The two steps
  // past an end give the two beeps, and the last stop is the current() of 1 checked below.
  keys().ext(0x48);  // Up from the first: beep, the last
  keys().key(13);    // Enter past the last: beep, the first
  keys().ext(0x51);  // PgDn: five on
  keys().text("m");  // mark F
  keys().ext(0x4F);  // End
  keys().ext(0x49);  // PgUp: five back
  keys().text("t");  // top line off
  keys().key(27);
  m->Browse();
  EXPECT_TRUE(Shown(top("G", 7)));
  EXPECT_TRUE(Shown(top("F", 6) + "       <Marked>"));
  EXPECT_TRUE(Shown(top("B", 2)));
  EXPECT_EQ(keys().beeps, 2);
  EXPECT_FALSE(m->top_line());
  EXPECT_EQ(m->current(), 1);
  EXPECT_EQ(m->marked_count(), 1);
  EXPECT_TRUE(m->entries()[5].marked);
}

TEST_F(PelloraTest, NameListAndTextCopies) {
  const std::string file = Library({"ONE", "TWO"});
  auto m = Open(file);
  keys().text("names.lst");
  keys().key(13);
  keys().text("O");  // write all names
  keys().key(13);    // the report
  m->WriteNameList();
  EXPECT_EQ(zynex::test::ReadText("names.lst"), "ONE\nTWO\n");
  EXPECT_TRUE(Shown("2 screen names written to list: names.lst"));

  m->entries()[1].marked = true;
  keys().key(13);  // the extension offered, TXT
  m->WriteTextFiles();
  const std::string text = zynex::test::ReadText("TWO.TXT");
  // 81 is 80 characters and a newline, so the third row starts at 2 * 81 = 162, which is where
  // Screen() puts its text.
  ASSERT_EQ(text.size(), 25u * 81u);  // every display row, 80 characters each
  EXPECT_EQ(text.substr(2 * 81, 4), "TWO ");
  EXPECT_FALSE(std::filesystem::exists("ONE.TXT"));
}

TEST_F(PelloraTest, CreateLibraryFromTheScreensOfADirectory) {
  std::filesystem::create_directory("screens");
  WriteAll("screens/FIRST.SQZ", Screen("FIRST"));
  WriteAll("screens/SECOND.SQZ", Screen("SECOND"));
  LibManager m(Options{});
  keys().key(0x19);
  keys().text(dir_.file("screens"));
  keys().key(13);
  keys().text("Y");  // add all the screens shown
  keys().text("NEW");
  keys().key(13);
  // Creating a library goes straight on to browsing it, so one more key is needed before
  // CreateLibrary() returns.
  keys().key(27);    // leave the browser on the new library
  m.CreateLibrary();
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(dir_.file("NEW.TXL")), zynex::kLibOk);
  ASSERT_EQ(check.count(), 2);
  EXPECT_EQ(check.entries()[0].trimmed_name(), "FIRST");

  // Nothing usable: an existing library of that name stays as it was.
  WriteAll("screens/FIRST.SQZ", {'S', 0xBF});
  WriteAll("screens/SECOND.SQZ", {'X', 9});
  // Both screen files are spoilt by now. Overwriting is agreed to below, yet the old library must
  // survive, because no screen is left to put in a new one.
  const Bytes before = ReadAll("NEW.TXL");
  keys().key(0x19);
  keys().text(dir_.file("screens"));
  keys().key(13);
  keys().text("Y");
  keys().text("NEW");
  keys().key(13);
  keys().text("O");  // overwrite NEW.TXL
  keys().key(13);    // FIRST refused
  keys().key(13);    // SECOND refused
  m.CreateLibrary();
  EXPECT_TRUE(Shown(" File: " + dir_.file("NEW.TXL") + " already exists."));
  EXPECT_EQ(ReadAll("NEW.TXL"), before);
}

// The screens are listed page by page before the question; "N" leads to the
// marks, and a wildcard in the name is explained and can be corrected.
TEST_F(PelloraTest, CreateListsTheScreensPageByPageAndLetsAWrongNameBeCorrected) {
  std::filesystem::create_directory("screens");
  for (int i = 1; i <= 33; ++i) {
    // The leading zero makes the order of the names the order of the numbers, so S33 is the one
    // screen on the second page and S32 still stands on the first.
    const std::string name = "S" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    WriteAll("screens/" + name + ".SQZ", Screen(name));
  }
  LibManager m(Options{});
  keys().key(0x19);
  keys().text(dir_.file("screens"));
  keys().key(13);
  keys().text("+");  // the second page
  keys().text("-");
  keys().text("N");  // not all: mark them
  keys().text(" ");  // S01
  // Space marks a screen and steps to the next, which is S02. Down passes over it, so the second
  // mark falls on S03.
  keys().ext(0x50);
  keys().text(" ");  // S03
  keys().key(13);
  keys().text("NEW*");
  keys().key(13);
  keys().key(13);    // the reason
  // The rejected name NEW* is still in the field. End goes behind the star and Backspace removes
  // it, which leaves NEW.
  keys().ext(0x4F);  // the name typed is offered again: End, Backspace
  keys().key(0x08);
  keys().key(13);
  keys().key(27);    // leave the browser on the new library
  m.CreateLibrary();
  EXPECT_TRUE(Shown("Page: 1 of 2", "S01.SQZ"));
  EXPECT_TRUE(Shown("Page: 2 of 2", "S33.SQZ"));
  EXPECT_TRUE(Shown("Do you want to add all the screens shown ? (Y/N)", "S32.SQZ"));
  EXPECT_TRUE(Shown("Press the plus (+) or minus (-) keys to view additional pages."));
  EXPECT_TRUE(Shown("A library name cannot hold \"*\" or \"?\": please correct NEW*."));
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(dir_.file("NEW.TXL")), zynex::kLibOk);
  ASSERT_EQ(check.count(), 2);
  EXPECT_EQ(check.entries()[0].trimmed_name(), "S01");
  EXPECT_EQ(check.entries()[1].trimmed_name(), "S03");
}

TEST_F(PelloraTest, LibraryInfoCountsTheSelectedScreensWhileMarking) {
  const std::string file = Library({"A", "B", "C"});
  auto m = Open(file);
  keys().text(" ");
  keys().text(" ");
  keys().key(13);
  m->LibraryInfo();
  // The space after the number keeps "= 1" from matching a longer number. The count has to appear
  // while the marking is still going on, so it is looked for in a frame that also lists A.
  EXPECT_TRUE(Shown("Total number of screens selected = 1 ", " A"));
  EXPECT_TRUE(Shown("Total number of screens selected = 2 "));
  EXPECT_EQ(m->marked_count(), 2);
}

TEST_F(PelloraTest, TypedPathsAreCodePage437AndNameUtf8Files) {
  std::filesystem::create_directory("scr\xC3\xA9");  // "scré" in UTF-8
  WriteAll("scr\xC3\xA9/FIRST.SQZ", Screen("FIRST"));
  LibManager m(Options{});
  keys().key(0x19);
  // Code page 437 has é as the single byte 0x82, while the directory was made with the two UTF-8
  // bytes C3 A9. The path is found only if the typed text is converted.
  keys().text(dir_.file("scr\x82"));  // the same name typed in code page 437
  keys().key(13);
  keys().text("Y");
  keys().text("l\x82");
  keys().key(13);
  keys().key(27);
  m.CreateLibrary();
  zynex::ScreenLibrary check;
  ASSERT_EQ(check.Open(dir_.file("l\xC3\xA9.TXL")), zynex::kLibOk);
  EXPECT_EQ(check.count(), 1);
}

TEST_F(PelloraTest, ShellMarksTheAreaAndComesBackToTheDirectory) {
  const std::string seen = dir_.file("seen");
  // The script records the first three bytes of the area while the shell runs, then changes to
  // another directory. od prints them as 002 Q M, a length byte of 2 and the two letters.
  const std::string shell = Script("shell", "od -An -c -N3 \"$ZYNEX_IAA\" > '" + seen + "'\ncd /\n");
  setenv("COMSPEC", shell.c_str(), 1);
  LibManager m(Options{});
  EXPECT_TRUE(m.RunProgram("", ""));
  // Removed before the checks, so that a failing one does not leave the variable set for later
  // tests.
  unsetenv("COMSPEC");
  EXPECT_NE(zynex::test::ReadText(seen).find("002   Q   M"), std::string::npos) << zynex::test::ReadText(seen);
  EXPECT_EQ(zynex::ReadInterApp(zynex::kInterAppHandBack), "   ");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir_.path()));
}

TEST_F(PelloraTest, FatalPanelShowsTheErrorNumberOnTheErrorScreen) {
  ShowFatalPanel(217);
  // Reads the display directly, because the panel is still standing. The row is given as 1 to 25
  // and turned into the zero-based row of cell(); the columns in the substr calls count from 0.
  const auto row = [](int r) {
    std::string s;
    for (int c = 0; c < 80; ++c) s.push_back(static_cast<char>(platform::machine().display.cell(c, r - 1)[0]));
    return s;
  };
  EXPECT_EQ(row(10).substr(29, 21), "Pellora System Error ");
  EXPECT_EQ(row(11).substr(33, 8 + std::strlen(zynex::kVersion)), std::string("Version ") + zynex::kVersion);
  EXPECT_EQ(row(12).substr(23, 22), "Error number     = 217");
  // Only the label is compared, since the amount of memory is not fixed.
  EXPECT_EQ(row(14).substr(23, 19), "Memory Available = ");
  EXPECT_NE(row(16).find("Please notify Halvern Inc."), std::string::npos);
  EXPECT_EQ(platform::machine().display.cell(19, 15)[1], 0x4E);
}

TEST_F(PelloraTest, MainMenuHelpOpenNotFoundAndExit) {
  Library({"ONE"});
  LibManager m(Options{});
  // Keys that answer a screen come after a pause, so that the screen is
  // shown (and recorded) while it waits.
  keys().ext(0x3B);      // F1: what a library is
  keys().delay_ms(10);
  keys().key(13);
  keys().text("o");      // open a library
  keys().text("nothere");
  keys().key(13);
  keys().delay_ms(10);
  keys().key(13);        // " not found!"
  keys().text("o");
  // Opens LIB.TXL although the name is typed in small letters, so the lookup does not depend on
  // case. The message for the missing file above keeps the name as typed.
  keys().text("lib");    // the default extension is added
  keys().key(13);
  keys().key(27);        // leave the browser
  keys().text("e");      // exit
  m.Run();
  EXPECT_TRUE(Shown("Screen libraries"));
  EXPECT_TRUE(Shown(dir_.file("nothere.TXL") + " not found!"));
  EXPECT_TRUE(Shown("ONE      #  1 List Extract"));
  // Every queued key has been used, so the run showed neither fewer nor more questions than the
  // script answers.
  EXPECT_EQ(keys().pending(), 0u);
}

}  // namespace
}  // namespace pellora
