/*
 * Checks the screen library format from both ends. ScreenLibrary writes library files, and
 * OpenLibrary with PopLib, or PopLibMem for a library held in memory, finds a screen by name and
 * draws it into video memory. Most tests build a library in a temporary directory, pop a screen
 * from it, then compare the display row, the error number and the error text with what they
 * expect. Open slots, the current error, the GET callback, video memory and the heap budget
 * outlive a single call, so a test that provokes an error calls ClearError before it expects zero
 * again.
 */
#include "runtime/screen/library.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "platform/services.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/sqz.h"
#include "tests/support/headless.h"

namespace zynex {
namespace {

using Bytes = std::vector<uint8_t>;

// A one-row sub-screen at row `row` reading `text` (attribute 1Eh), with
// `fields` data field records.
Bytes SubScreen(const std::string& text, int row = 3, int fields = 0) {
  // A full 80 by 25 screen at two bytes a cell, 4000 bytes, of which the rectangle below selects
  // just the text. With the default row 3 the first character lands at byte (2 * 80 + 0) * 2 =
  // 320.
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    cells[((row - 1) * 80 + i) * 2] = static_cast<uint8_t>(text[i]);
    cells[((row - 1) * 80 + i) * 2 + 1] = 0x1E;
  }
  std::vector<FieldBytes> recs;
  for (int i = 0; i < fields; ++i) {
    FieldRecord f;
    f.col = static_cast<int16_t>(1 + i);
    f.row = static_cast<int16_t>(row);
    f.name = "F" + std::to_string(i);
    recs.push_back(EncodeField(f));
  }
  // The rectangle is 1-based and inclusive, so a text of ten characters spans columns 1 to 10. The
  // same arguments give the same bytes again, which lets tests rebuild an image and compare it
  // with the stored one.
  const ImageRect rect{1, row, static_cast<int>(text.size()), row};
  return BuildSqzFile({cells.data(), 25}, rect, 2, recs, {});
}

// A version 3 sub-screen of four cells at row 5, columns 10..13: 20 bytes.
Bytes TinyV3(const std::string& four) {
  // Twelve header bytes, then a character and an attribute for each cell. The header fixes columns
  // 10 to 13, so the argument has to be exactly four characters long.
  Bytes b = {'S', 3, 5, 10, 5, 13, 0, 0x70, 41, 0, 0, 0};
  for (char c : four) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(0x07);
  }
  return b;
}

// A file that can't be opened gives an empty vector, not an error, so callers notice it through a
// size or content check.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& b) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A fixed clock makes the header stamp predictable, so whole headers can be compared byte for
// byte. tm_year counts from 1900 and tm_mon from 0, which makes this January 5.
std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 125;  // 2025
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  return t;
}

class LibraryTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The heap budget is one shared instance, so it is reset before and after each test to keep a
    // limit set by one test out of the next.
    platform::HeapBudget::instance().reset();
    SetHaltOff();
  }
  void TearDown() override {
    platform::HeapBudget::instance().reset();
    HeadlessTest::TearDown();
  }

  // A library file holding one sub-screen per name, added in the given order.
  std::string MakeLibrary(const std::vector<std::string>& names, const std::string& file = "APP.TXL") {
    ScreenLibrary lib;
    lib.clock = FixedTime;
    const std::string path = dir_.file(file);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void and
    // this one returns the path.
    EXPECT_EQ(lib.Create(path), kLibOk);
    // Each image carries its own name as given, "Screen " plus the name, so the text on the
    // display tells which screen was really popped.
    for (const std::string& n : names) EXPECT_EQ(lib.Add(n, SubScreen("Screen " + n)), kLibOk) << n;
    return path;
  }

  // The start of display row `row` (0-based) reads `text`.
  bool Shows(const std::string& text, int row = 2) { return row_text(row).substr(0, text.size()) == text; }

  test::TempDir dir_;
};

// Six decimal digits go into three bytes, two per byte, highest first: 1546 is 001546 and becomes
// 00h 15h 46h.
TEST(LibraryFormat, PackedBcd) {
  struct Case {
    uint32_t value;
    uint8_t b0, b1, b2;
  };
  for (const Case& c : {Case{1546, 0x00, 0x15, 0x46}, Case{0, 0, 0, 0}, Case{999999, 0x99, 0x99, 0x99},
                        Case{100203, 0x10, 0x02, 0x03}}) {
    uint8_t out[3] = {0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(EncodeBcd6(c.value, out));
    EXPECT_EQ(out[0], c.b0);
    EXPECT_EQ(out[1], c.b1);
    EXPECT_EQ(out[2], c.b2);
    EXPECT_EQ(DecodeBcd6(out), c.value);
  }
  // One million needs a seventh digit. The refusal has to leave the caller's first byte as it was,
  // hence the nonzero start values.
  uint8_t out[3] = {1, 2, 3};
  EXPECT_FALSE(EncodeBcd6(1000000, out));
  EXPECT_EQ(out[0], 1);
  // A nibble above 9 is no decimal digit, whether in the low half (1Ah) or the high half (F0h),
  // and decoding gives no value instead of a wrong offset.
  for (const auto& bad : {std::array<uint8_t, 3>{0x00, 0x1A, 0x00}, std::array<uint8_t, 3>{0xF0, 0, 0}})
    EXPECT_FALSE(DecodeBcd6(bad.data()).has_value());
}

// The year keeps two digits after 1999: tm_year 125 has to print as 25, not 125. A longer year
// would break the 17-character stamp that the header stores with its length.
TEST(LibraryFormat, StampKeepsItsFormAfter1999) {
  EXPECT_EQ(LibraryStamp(FixedTime()), "01/05/25 09:03:07");
  std::tm t{};
  t.tm_year = 89;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 58;
  EXPECT_EQ(LibraryStamp(t), "12/31/89 23:59:58");
}

// Keys are upper case and padded with spaces to eight characters. The flag chooses whether the
// name ends at its first space.
TEST(LibraryFormat, Keys) {
  EXPECT_EQ(LibraryKey("newhelp", true), "NEWHELP ");
  EXPECT_EQ(LibraryKey("VIEW X", true), "VIEW    ");
  EXPECT_EQ(LibraryKey("VIEW X", false), "VIEW X  ");
  // Cut to 8 before upper-casing and before looking for a space.
  EXPECT_EQ(LibraryKey("viewflowx y", true), "VIEWFLOW");
  // Upper-casing reaches beyond ASCII: byte 82h has to become 90h.
  EXPECT_EQ(LibraryKey("caf\x82", true), "CAF\x90    ");
  EXPECT_EQ(LibraryKey("", true), "        ");
  // Both slash styles separate directories, and the dot in "dir.x" must not be taken for the start
  // of the extension.
  EXPECT_EQ(LibraryNameFromFile("/tmp/dir.x/main.sqz"), "MAIN");
  EXPECT_EQ(LibraryNameFromFile("C:\\SCREENS\\verylongname.sqz"), "VERYLONG");
}

// Even an empty library is kLibFirstImage bytes long, because the directory's full space is laid
// down at creation. Byte 4 holds the stamp length, and the screen count sits in bytes 22 and 23.
TEST_F(LibraryTest, NewLibraryLayout) {
  const std::string path = MakeLibrary({});
  const Bytes b = ReadAll(path);
  ASSERT_EQ(b.size(), kLibFirstImage);
  const Bytes head(b.begin(), b.begin() + 30);
  const Bytes want = {2,   'S', 'L', 2,   17,  '0', '1', '/', '0', '5', '/', '2', '5', ' ', '0',
                      '9', ':', '0', '3', ':', '0', '7', 0,   0,   0,   0,   0,   46,  0xDC, 0x05};
  EXPECT_EQ(head, want);
  for (size_t i = 30; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;
}

// The directory is sorted by name while images stay in the order they were added, so VIEWNONE,
// added first, has the lowest offset although its entry comes late in the directory.
TEST_F(LibraryTest, AddSortsDirectoryAndStampsHeader) {
  const std::vector<std::string> names = {"VIEWNONE", "create", "PELLORA2", "error", "VIEWMSG1", "NEWHELP",
                                          "VIEWOPTN", "viewflow", "PELLORA", "VIEWHELP", "VIEWMSG2"};
  const std::string path = MakeLibrary(names);
  const Bytes b = ReadAll(path);
  ScreenLibrary lib;
  ASSERT_EQ(lib.Open(path), kLibOk);
  ASSERT_EQ(lib.count(), 11);
  EXPECT_EQ(lib.header().size(), b.size());
  EXPECT_EQ(lib.header().stamp, "01/05/25 09:03:07");
  // Strictly rising names prove both the order and that no name occurs twice.
  for (int i = 1; i < lib.count(); ++i) EXPECT_LT(lib.entries()[i - 1].name_text(), lib.entries()[i].name_text());
  EXPECT_EQ(lib.entries()[0].name_text(), "CREATE  ");
  // The first image added starts right after the directory; each image lies
  // where its entry says, byte for byte.
  EXPECT_EQ(lib.entries()[lib.Find("VIEWNONE")].offset(), kLibFirstImage);
  for (const std::string& n : names) {
    Bytes img;
    ASSERT_EQ(lib.ReadImage(lib.Find(n), &img), kLibOk);
    EXPECT_EQ(img, SubScreen("Screen " + n));
  }
  // Entries past the count stay zero.
  for (size_t i = kLibHeaderSize + 11 * kLibEntrySize; i < kLibFirstImage; ++i) ASSERT_EQ(b[i], 0);
  // Names are compared after upper-casing, so "create" collides with the stored CREATE.
  EXPECT_EQ(lib.Add("create", SubScreen("again")), kLibNameExists);
}

TEST_F(LibraryTest, PopLibFindsByNameWhateverTheImageOrder) {
  const std::string path = MakeLibrary({"VIEWNONE", "CREATE", "NEWHELP", "ERROR", "VIEWFLOW", "PELLORA"});
  OpenLibrary(1, path, false);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_TRUE(LibraryIsOpen(1));
  PopLib(1, "newhelp");
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_TRUE(PopImageSucceeded());
  EXPECT_TRUE(Shows("Screen NEWHELP"));
  for (const std::string n : {"viewnone", "Create", "error", "VIEWFLOW", "pellora"}) {
    PopLib(1, n);
    EXPECT_EQ(ErrorNumber(), 0) << n;
    // The images were built from upper-case names. LibraryKey upper-cases the name and pads it to
    // eight, and substr drops the padding again, so "error" is expected as "Screen ERROR".
    EXPECT_TRUE(Shows("Screen " + LibraryKey(n, true).substr(0, n.size()))) << n;
  }
}

TEST_F(LibraryTest, NamesAreCutAtASpaceForPopLibButNotPopLibMem) {
  ScreenLibrary lib;
  const std::string path = dir_.file("V.TXL");
  ASSERT_EQ(lib.Create(path), kLibOk);
  ASSERT_EQ(lib.Add("VIEW", SubScreen("plain view")), kLibOk);
  // Adding keeps the space in the name, so VIEW and VIEW X are two separate screens. PopLib cuts
  // "view x" to VIEW and can only reach the first, while PopLibMem looks for the full name.
  ASSERT_EQ(lib.Add("VIEW X", SubScreen("view x")), kLibOk);
  OpenLibrary(3, path, true);
  PopLib(3, "view x");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Shows("plain view"));

  const Bytes image = ReadAll(path);
  PopLibMem(image, "view x");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Shows("view x"));
  PopLibMem(image, "nothere");
  EXPECT_EQ(ErrorNumber(), 2);
  // The message shows the padded key, which is why two spaces follow NOTHERE.
  EXPECT_EQ(Errors().context, "ERROR: Screen NOTHERE  not found in linked screen library [PopLibMem]");
}

TEST_F(LibraryTest, NotFoundAndEmptyLibrary) {
  const std::string path = MakeLibrary({});
  OpenLibrary(1, path, false);
  ASSERT_EQ(ErrorNumber(), 0);
  PopLib(1, "main");
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_EQ(Errors().context, "ERROR: Screen MAIN     not found in screen library file: " + path + " [PopLib]");
  EXPECT_FALSE(PopImageSucceeded());

  // A closed or unknown slot returns without an error.
  ClearError();
  PopLib(2, "main");
  PopLib(11, "main");
  EXPECT_EQ(ErrorNumber(), 0);

  // Slot 1 still holds the empty library here. A failed open must leave the slot closed, not fall
  // back to the library it held before.
  OpenLibrary(1, dir_.file("MISSING.TXL"), false);
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_EQ(Errors().context, "Library: " + dir_.file("MISSING.TXL") + " not found. [OpenLibrary]");
  EXPECT_FALSE(LibraryIsOpen(1));
}

TEST_F(LibraryTest, KeepOpenDecidesWhetherPopLibReopensTheFile) {
  const std::string path = MakeLibrary({"MAIN"});
  OpenLibrary(1, path, true);
  OpenLibrary(2, path, false);
  ASSERT_EQ(ErrorNumber(), 0);
  // Both slots took in the directory while the file existed. Slot 1 can still read the image
  // through its open file, but slot 2 has to open the path again and fails. This relies on a
  // system that lets an open file be removed.
  std::filesystem::remove(path);
  PopLib(1, "MAIN");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Shows("Screen MAIN"));
  PopLib(2, "MAIN");
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_EQ(Errors().context, "ERROR: Unable to re-open screen library file (" + path + ") [PopLib]");
}

TEST_F(LibraryTest, VersionFourLoadSizeDependsOnTheGetCallback) {
  // The entry says header + cells + two field records, but the file ends
  // after the cell stream: only a pop without a GET callback can succeed.
  ScreenLibrary lib;
  const std::string path = dir_.file("F.TXL");
  ASSERT_EQ(lib.Create(path), kLibOk);
  const Bytes img = SubScreen("with fields", 3, 2);
  ASSERT_EQ(lib.Add("FORM", img), kLibOk);
  Bytes b = ReadAll(path);
  // FORM is the sole screen and its field records end the file, so the cut removes just those two
  // records and leaves the directory entry's size unchanged.
  b.resize(b.size() - 2 * kFieldRecordSize);
  WriteAll(path, b);

  OpenLibrary(1, path, false);
  PopLib(1, "form");
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_TRUE(Shows("with fields"));

  int calls = 0;
  // Setting a callback makes the pop need the field records too, so the read now runs past the end
  // of the file. The count staying at 0 shows that no record is handed over before the read has
  // succeeded.
  SetGetCallback([&](FieldBytes&) { ++calls; });
  PopLib(1, "form");
  EXPECT_EQ(ErrorNumber(), 100);
  EXPECT_EQ(Errors().context, "ERROR reading SQZ file data from FORM    ");
  EXPECT_FALSE(PopImageSucceeded());
  EXPECT_EQ(calls, 0);

  // With the whole entry present the callback sees both records.
  ASSERT_EQ(lib.Create(path), kLibOk);
  ASSERT_EQ(lib.Add("FORM", img), kLibOk);
  // The library was written anew, so the slot is opened again to take in the new directory. The
  // callback set above is still in force.
  OpenLibrary(1, path, false);
  ClearError();
  PopLib(1, "form");
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(calls, 2);
}

TEST_F(LibraryTest, TinyVersionThreeImage) {
  ScreenLibrary lib;
  const std::string path = dir_.file("T.TXL");
  ASSERT_EQ(lib.Create(path), kLibOk);
  // Twenty bytes are enough for a version 3 image, although BadInputTable expects an entry of 20
  // bytes to be refused for a SubScreen image. The smallest valid entry therefore depends on the
  // image's version.
  ASSERT_EQ(lib.Add("TINY", TinyV3("ABCD")), kLibOk);
  OpenLibrary(1, path, false);
  PopLib(1, "tiny");
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  // row_text counts rows from 0 and substr counts columns from 0, so row 4 and position 9 are the
  // image's row 5 and column 10.
  EXPECT_EQ(row_text(4).substr(9, 4), "ABCD");
}

TEST_F(LibraryTest, ReplaceRenameAndPack) {
  const std::string path = MakeLibrary({"A", "MENU", "C", "Z"});
  ScreenLibrary lib;
  lib.clock = FixedTime;
  ASSERT_EQ(lib.Open(path), kLibOk);

  // Replacing keeps the count and moves the new image to the end of the file.
  const Bytes fresh = SubScreen("fresh menu");
  // The directory reads A, C, MENU, Z at this point, and the new image's offset plus its length
  // must equal the file size.
  ASSERT_EQ(lib.Replace("menu", fresh), kLibOk);
  EXPECT_EQ(lib.count(), 4);
  const size_t size = std::filesystem::file_size(path);
  EXPECT_EQ(lib.entries()[lib.Find("MENU")].offset(), size - fresh.size());
  EXPECT_EQ(lib.header().size(), size);

  // Renaming re-sorts so the reader still finds the screen.
  ASSERT_EQ(lib.Rename(lib.Find("MENU"), "about"), kLibOk);
  EXPECT_EQ(lib.entries()[0].name_text(), "A       ");
  EXPECT_EQ(lib.entries()[1].name_text(), "ABOUT   ");
  // A rename onto a name in use is refused, as a duplicate would make a lookup by name ambiguous.
  EXPECT_EQ(lib.Rename(lib.Find("ABOUT"), "Z"), kLibNameExists);
  OpenLibrary(1, path, false);
  PopLib(1, "ABOUT");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Shows("fresh menu"));

  // Packing away every screen or one that is aborted leaves the file as it is.
  const Bytes before = ReadAll(path);
  // The first argument tells which screens to drop, by directory index. The second reports
  // progress and stops the pack by returning false, here as soon as one screen is done.
  EXPECT_EQ(lib.Pack([](int) { return true; }), kLibNoScreenLeft);
  EXPECT_EQ(lib.Pack([](int i) { return i == 0; }, [](int done, int) { return done < 1; }), kLibAborted);
  EXPECT_EQ(ReadAll(path), before);
  // APP.$$$ is the pack's work file next to APP.TXL, and it must be gone after an aborted pack as
  // well as after a finished one.
  EXPECT_FALSE(std::filesystem::exists(dir_.file("APP.$$$")));

  // A pack copies the kept screens in directory order right after the directory.
  ASSERT_EQ(lib.Pack([&](int i) { return lib.entries()[i].name_text() == "C       "; }), kLibOk);
  ASSERT_EQ(lib.count(), 3);
  EXPECT_EQ(lib.Find("C"), -1);
  uint32_t expect = kLibFirstImage;
  for (const LibraryEntry& e : lib.entries()) {
    EXPECT_EQ(e.offset(), expect);
    expect += e.size;
  }
  EXPECT_EQ(std::filesystem::file_size(path), expect);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("APP.$$$")));
  const Bytes after = ReadAll(path);
  // One entry fewer means the directory space behind the three kept entries has to be zero again,
  // with no trace of the old fourth one.
  for (size_t i = kLibHeaderSize + 3 * kLibEntrySize; i < kLibFirstImage; ++i) ASSERT_EQ(after[i], 0);
}

// Two writers with their own view of one library: each change reads the
// library again under the lock, so neither loses the other's screens, and
// index-based changes hit the screen the caller saw.
TEST_F(LibraryTest, WritersKeepEachOthersChanges) {
  const std::string path = MakeLibrary({"B", "D"});
  ScreenLibrary first, second;
  ASSERT_EQ(first.Open(path), kLibOk);
  ASSERT_EQ(second.Open(path), kLibOk);
  ASSERT_EQ(first.Add("A", SubScreen("Screen A")), kLibOk);   // second still sees B, D
  ASSERT_EQ(second.Add("C", SubScreen("Screen C")), kLibOk);
  EXPECT_EQ(second.count(), 4);
  ASSERT_EQ(first.Rename(first.Find("B"), "E"), kLibOk);      // index 1 of A B D; C came in between
  // The second writer still sees A, B, C, D and picks D at index 3. On disk the rename has made
  // that A, C, D, E, where index 3 is E, so the index has to be matched to the screen's name
  // before anything is dropped.
  ASSERT_EQ(second.Pack([&](int i) { return second.entries()[i].name_text() == "D       "; }), kLibOk);
  EXPECT_EQ(second.Add("C", SubScreen("again")), kLibNameExists);
  EXPECT_EQ(second.Rename(0, "Z"), kLibOk);                   // second's A
  ScreenLibrary now;
  ASSERT_EQ(now.Open(path), kLibOk);
  std::vector<std::string> names;
  for (const LibraryEntry& e : now.entries()) names.push_back(e.trimmed_name());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "E", "Z"}));
  Bytes image;
  ASSERT_EQ(now.ReadImage(now.Find("E"), &image), kLibOk);
  // A rename changes the directory entry and leaves the image alone, so E still shows the text it
  // was built with as B.
  EXPECT_EQ(image, SubScreen("Screen B"));
}

// A writer holding the lock across changes keeps it on each new file; one
// that cannot get it within its wait changes nothing and says why.
TEST_F(LibraryTest, AWriterThatCannotGetTheLockChangesNothing) {
  const std::string path = MakeLibrary({"A"});
  ScreenLibrary holder, other;
  ASSERT_EQ(holder.Open(path), kLibOk);
  ASSERT_EQ(other.Open(path), kLibOk);
  // A short wait keeps the five refused calls below quick. Both writers live in one process, so
  // the lock has to exclude other ScreenLibrary objects, not just other processes.
  other.lock_wait = std::chrono::milliseconds(30);
  ASSERT_EQ(holder.Lock(), kLibOk);
  ASSERT_EQ(holder.Add("B", SubScreen("Screen B")), kLibOk);  // a new file under the name, still locked
  const Bytes held = ReadAll(path);
  EXPECT_EQ(other.Add("C", SubScreen("Screen C")), kLibLocked);
  EXPECT_EQ(other.Pack([](int i) { return i == 0; }), kLibLocked);
  EXPECT_EQ(other.Rename(0, "Q"), kLibLocked);
  EXPECT_EQ(other.Replace("A", SubScreen("new")), kLibLocked);
  EXPECT_EQ(other.Create(path), kLibLocked);
  EXPECT_EQ(ReadAll(path), held);
  EXPECT_NE(LibraryResultText(kLibLocked).find("another program"), std::string::npos);
  holder.Unlock();
  EXPECT_EQ(other.Add("C", SubScreen("Screen C")), kLibOk);
  // Three screens, because the add read the library again and picked up B, which this writer had
  // not seen before.
  EXPECT_EQ(other.count(), 3);
}

TEST_F(LibraryTest, HundredScreensAreTheLimit) {
  std::vector<std::string> names;
  // In name order S99 sorts last of S0 to S99, so popping it also reaches the final entry of a
  // full directory.
  for (int i = 0; i < kLibMaxScreens; ++i) names.push_back("S" + std::to_string(i));
  const std::string path = MakeLibrary(names);
  ScreenLibrary lib;
  ASSERT_EQ(lib.Open(path), kLibOk);
  EXPECT_EQ(lib.count(), 100);
  const Bytes before = ReadAll(path);
  EXPECT_EQ(lib.Add("ONEMORE", SubScreen("x")), kLibFull);
  EXPECT_EQ(ReadAll(path), before);
  OpenLibrary(1, path, false);
  PopLib(1, "s99");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(Shows("Screen S99"));
}

TEST_F(LibraryTest, WriterRefusesWhatIsNoLibrary) {
  const std::string path = dir_.file("X.TXL");
  ScreenLibrary lib;
  WriteAll(path, Bytes(10, 0));
  EXPECT_EQ(lib.Open(path), kLibNotALibrary);
  Bytes b(kLibFirstImage, 0);
  // Bytes 0 to 2 are the signature and byte 3 is the version. Each step below gets one check
  // further, so each result code is reached on its own.
  b[0] = 2, b[1] = 'S', b[2] = 'L', b[3] = 1;
  WriteAll(path, b);
  EXPECT_EQ(lib.Open(path), kLibBadVersion);
  b[3] = 2;
  // The count is 0, yet 100 bytes are refused: the writer wants the whole directory space to be
  // there, however few entries are in use.
  WriteAll(path, Bytes(b.begin(), b.begin() + 100));
  EXPECT_EQ(lib.Open(path), kLibShortDirectory);
  b[22] = 101;
  WriteAll(path, b);
  EXPECT_EQ(lib.Open(path), kLibCorrupt);
  // A missing file gives the plain error number 2, the same number OpenLibrary reports for it.
  EXPECT_EQ(lib.Open(dir_.file("NONE.TXL")), 2);
}

// Corrupted libraries: each gives the library's error number and text.
TEST_F(LibraryTest, BadInputTable) {
  const std::string good = MakeLibrary({"MAIN", "NEXT"});
  const Bytes base = ReadAll(good);
  ScreenLibrary lib;
  ASSERT_EQ(lib.Open(good), kLibOk);
  // Position of MAIN's entry in the file. Inside an entry the three offset bytes start at 8 and
  // the size at 11, low byte first, so FFh 7Fh there means 32767 bytes.
  const size_t main_entry = kLibHeaderSize + kLibEntrySize * lib.Find("MAIN");
  const uint32_t main_offset = *lib.entries()[lib.Find("MAIN")].offset();
  const std::string path = dir_.file("BAD.TXL");

  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
    // True when OpenLibrary already refuses the file because of its header or directory. Otherwise
    // the open succeeds and the damage shows up when MAIN is popped.
    bool open_fails;
    int number;
    std::string context;
    // Sets a GET callback for the case, which makes the pop read the entry's full size and not
    // just the header and cells.
    bool callback = false;
  };
  const std::string read_err = "ERROR reading screen library: " + path + " [OpenLibrary]";
  // Error 13 stands for data that contradicts itself and 100 for data that ends too early. The
  // count 65535 has to be read as unsigned: as a signed 16-bit number it would be -1 and slip
  // under the limit of 100. An offset byte of 90h has valid digits but points to 900000 or beyond,
  // so it fails at the read and not at decoding.
  const Case cases[] = {
      {"count above 100", [](Bytes& b) { b[22] = 101; }, true, 13, read_err},
      {"count 65535", [](Bytes& b) { b[22] = 0xFF, b[23] = 0xFF; }, true, 13, read_err},
      {"header cut short", [](Bytes& b) { b.resize(30); }, true, 100, read_err},
      {"directory cut short", [](Bytes& b) { b.resize(kLibHeaderSize + 20); }, true, 100, read_err},
      {"offset digit above 9", [&](Bytes& b) { b[main_entry + 9] = 0x1A; }, false, 13,
       "ERROR: Corrupted screen library file: (" + path + ") [PopLib]"},
      {"offset past the end", [&](Bytes& b) { b[main_entry + 8] = 0x90; }, false, 100,
       "ERROR reading SQZ file data from MAIN    "},
      // With a GET callback the whole entry is read.
      {"size past the end", [&](Bytes& b) { b[main_entry + 11] = 0xFF, b[main_entry + 12] = 0x7F; }, false, 100,
       "ERROR reading SQZ file data from MAIN    ", true},
      {"not an image", [&](Bytes& b) { b[main_offset] = 'X'; }, false, 13,
       "Invalid Tessora SQZ Format  found in MAIN    "},
      {"unknown version", [&](Bytes& b) { b[main_offset + 1] = 7; }, false, 13,
       "Invalid Tessora SQZ Format  found in MAIN    "},
      {"cells longer than the entry", [&](Bytes& b) { b[main_offset + 5] = 0x40; }, false, 13,
       "Invalid Tessora SQZ Format  found in MAIN    "},
      // Header and cell stream named shorter than the 36-byte header itself.
      {"cell stream ends inside the header", [&](Bytes& b) { b[main_offset + 2] = 1, b[main_offset + 3] = 0,
                                                            b[main_offset + 4] = 1, b[main_offset + 5] = 0; },
       false, 13, "Invalid Tessora SQZ Format  found in MAIN    "},
      {"entry shorter than a header", [&](Bytes& b) { b[main_entry + 11] = 20, b[main_entry + 12] = 0; }, false,
       13, "Invalid Tessora SQZ Format  found in MAIN    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an undamaged copy, so damage does not add up from one case to the
    // next.
    Bytes b = base;
    c.spoil(b);
    WriteAll(path, b);
    ClearError();
    // Zeroed video memory makes drawing visible: a popped MAIN would put an S in the first cell of
    // row 2, where the check below expects 0.
    std::memset(machine().display.mem.data(), 0, machine().display.mem.size());
    SetGetCallback(c.callback ? GetCallback([](FieldBytes&) {}) : nullptr);
    OpenLibrary(1, path, false);
    if (c.open_fails) {
      EXPECT_EQ(ErrorNumber(), c.number);
      EXPECT_EQ(Errors().context, c.context);
      EXPECT_FALSE(LibraryIsOpen(1));
      continue;
    }
    ASSERT_EQ(ErrorNumber(), 0);
    PopLib(1, "MAIN");
    EXPECT_EQ(ErrorNumber(), c.number);
    EXPECT_EQ(Errors().context, c.context);
    EXPECT_FALSE(PopImageSucceeded());
    EXPECT_EQ(char_at(0, 2), 0) << "nothing drawn";
    // The other screen is still there.
    ClearError();
    // Damage to one entry or image must not close the slot or harm the other screens in it.
    PopLib(1, "NEXT");
    EXPECT_EQ(ErrorNumber(), 0);
  }
}

// In memory a cut-off library is no read error, so all five kinds of damage give number 13 and one
// text. MAIN's image ends the data, so taking away a single byte is enough to push it past the
// end.
TEST_F(LibraryTest, LinkedLibraryBadInput) {
  const Bytes base = ReadAll(MakeLibrary({"MAIN"}));
  const std::string corrupt = "ERROR: Corrupted linked screen library [PopLibMem]";
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  const Case cases[] = {
      {"shorter than a header", [](Bytes& b) { b.resize(20); }},
      {"count above 100", [](Bytes& b) { b[22] = 101; }},
      {"directory past the end", [](Bytes& b) { b[22] = 90, b.resize(kLibHeaderSize + 100); }},
      {"image past the end", [](Bytes& b) { b.pop_back(); }},
      {"offset digit above 9", [](Bytes& b) { b[kLibHeaderSize + 10] = 0xB0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = base;
    c.spoil(b);
    ClearError();
    PopLibMem(b, "MAIN");
    EXPECT_EQ(ErrorNumber(), 13);
    EXPECT_EQ(Errors().context, corrupt);
    EXPECT_FALSE(PopImageSucceeded());
  }
  ClearError();
  PopLibMem(base, "main");
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_TRUE(PopImageSucceeded());
}

TEST_F(LibraryTest, MemoryShortage) {
  const std::string path = MakeLibrary({"MAIN"});
  auto& heap = platform::HeapBudget::instance();
  // The baseline is taken before any library is open. The limits below and the final check are
  // measured from it.
  const size_t used = heap.used();
  heap.set_limit(used + 599);
  OpenLibrary(1, path, false);
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "Insufficient Memory to open screen library: " + path + " [OpenLibrary]");
  EXPECT_FALSE(LibraryIsOpen(1));

  heap.set_limit(std::nullopt);
  ClearError();
  OpenLibrary(1, path, false);
  ASSERT_EQ(ErrorNumber(), 0);
  // The directory is already loaded, so the 40 bytes left are all the pop has for the image, and
  // that is too little.
  heap.set_limit(heap.used() + 40);
  PopLib(1, "MAIN");
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "Insufficient Memory  to load SQZ file from MAIN    ");

  // The directory entries: five of 15 bytes, the last taken with 16 free.
  heap.set_limit(std::nullopt);
  // Gives back what slot 1 holds, as the limits below count from the baseline.
  CloseLibraries();
  const std::string five = MakeLibrary({"A", "B", "C", "D", "E"}, "FIVE.TXL");
  // Four entries take 60 bytes, so a room of 75 leaves 15 for the fifth, one short of the 16 that
  // must be free, and 76 leaves exactly 16.
  for (const auto& [room, number] : {std::pair<size_t, int>{75, 217}, {76, 0}}) {
    ClearError();
    heap.set_limit(used + 599 + 46 + room);
    OpenLibrary(1, five, false);
    EXPECT_EQ(ErrorNumber(), number) << room;
    // An open that runs out of memory halfway through the directory must leave the slot closed.
    EXPECT_EQ(LibraryIsOpen(1), number == 0);
    heap.set_limit(std::nullopt);
    CloseLibraries();
  }

  // Closing gives every reservation back.
  heap.set_limit(std::nullopt);
  CloseLibraries();
  EXPECT_EQ(heap.used(), used);
}

TEST_F(LibraryTest, ReopeningASlotReplacesItsLibrary) {
  const std::string a = MakeLibrary({"ONE"}, "A.TXL");
  const std::string b = MakeLibrary({"TWO"}, "B.TXL");
  OpenLibrary(1, a, true);
  // Slot 1 is not closed first, and its library was opened with the file kept open. The new open
  // has to replace name, directory and file together, so ONE can no longer be found.
  OpenLibrary(1, b, false);
  ASSERT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(LibraryFileName(1), b);
  ASSERT_EQ(LibraryDirectory(1).size(), 1u);
  EXPECT_EQ(LibraryDirectory(1)[0].name_text(), "TWO     ");
  PopLib(1, "ONE");
  EXPECT_EQ(ErrorNumber(), 2);
}

}  // namespace
}  // namespace zynex
