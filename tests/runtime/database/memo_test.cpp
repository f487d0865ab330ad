#include "runtime/database/memo.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/dosfs.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/interact/sayget.h"
#include "tests/runtime/database/db_files.h"
#include "tests/support/headless.h"

namespace zynex::db {
namespace {

using namespace test_files;

using Lines = std::vector<std::string>;

class MemoTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitMemo();
    SetHaltOff();
    dbf = dir.file("NOTES.DBF");
    dbt = dir.file("NOTES.DBT");
    CreateDbf(dbf, {{"TITLE", 'C', 8, 0}, {"BODY", 'M', 0, 0}});
    USE(dbf);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  }
  void TearDown() override {
    HeadlessTest::TearDown();
  }
  // Appends a record whose memo holds `lines`; returns the block number.
  int32_t AddNote(const std::string& title, const Lines& lines) {
    ClearRecord();
    PutFieldStr(1, title);
    const int32_t block = WriteMemo(lines);
    PutFieldLong(2, block);
    Append();
    return block;
  }

  test::TempDir dir;
  std::string dbf, dbt;
};

// The memo file takes the case of its table's extension, and packing keeps it.
TEST_F(MemoTest, CompanionFollowsTheCaseOfTheTable) {
  const std::string lower = dir.file("p.dbf");
  CreateDbf(lower, {{"BODY", 'M', 0, 0}});
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  // The two lookups tell the names apart only on a file system that distinguishes case.
  EXPECT_TRUE(std::ifstream(dir.file("p.dbt")).good());
  EXPECT_FALSE(std::ifstream(dir.file("p.DBT")).good());
  USE(lower);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(MemoFileName(), dir.file("p.dbt"));
  ClearRecord();
  PutFieldLong(1, WriteMemo({"kept"}));
  Append();
  PackMemoFile();
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_FALSE(std::ifstream(dir.file("p.DBT")).good());
  EXPECT_EQ(ReadMemo(GetFieldLong(1)), Lines{"kept"});
}

// Once the memo unit has started, a Memo GET shows its marker and Ctrl-Home
// reads the text, then reports the editor that is not part of the system.
TEST_F(MemoTest, MemoGetReadsTheTextOnCtrlHome) {
  InitSayGet();
  int32_t block = AddNote("a", {"hello"});
  SayGet(1, 1, "Notes ", &block, kGetMemo, 0, 0);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(row_text(0).substr(0, 10), "Notes MEMO");
  console().ext(0x77);        // Ctrl-Home
  console().key(0x17, 0x11);  // Ctrl-W
  Read();
  EXPECT_EQ(ErrorNumber(), 1103);
  EXPECT_EQ(Errors().context, "Editor unit EDIT not linked in. [EditMemo]");
  EXPECT_EQ(block, 1);
}

TEST_F(MemoTest, FirstTextGoesToBlockOneAndNextFreeFollows) {
  EXPECT_EQ(AddNote("a", {"hello", "world"}), 1);
  auto b = ReadBytes(dbt);
  ASSERT_EQ(b.size(), 512u + 16);  // "hello\r\nworld\r\n", then two 1Ah
  // The text fits in block 1, so block 2 is the next free one.
  EXPECT_EQ(GetLE32(b.data(), b.size(), 0), 2u);
  EXPECT_EQ(std::string(b.begin() + 512, b.end()), "hello\r\nworld\r\n\x1A\x1A");
  EXPECT_EQ(AddNote("b", {std::string(600, 'x')}), 2);  // next block boundary
  b = ReadBytes(dbt);
  // 600 characters, a line end and two end bytes make 604 bytes from offset 1024. They fill block
  // 2 and part of block 3, so the next free block is 4.
  EXPECT_EQ(b.size(), 1024u + 604);
  EXPECT_EQ(GetLE32(b.data(), b.size(), 0), 4u);
  EXPECT_EQ(AddNote("c", {}), 0);    // nothing to write
  EXPECT_EQ(AddNote("d", {""}), 0);  // one empty line: 3 bytes
  EXPECT_EQ(ReadBytes(dbt).size(), 1024u + 604);

  GO(1);
  // The marker is in capitals when the record has a text and in small letters when its block
  // number is 0.
  EXPECT_EQ(FieldText(2), "MEMO");
  EXPECT_EQ(ReadMemo(GetFieldLong(2)), (Lines{"hello", "world"}));
  GO(2);
  const Lines long_text = ReadMemo(GetFieldLong(2));  // 600 characters: split at 255
  EXPECT_EQ(long_text, (Lines{std::string(255, 'x'), std::string(255, 'x'), std::string(90, 'x')}));
  GO(3);
  EXPECT_EQ(FieldText(2), "memo");
  EXPECT_TRUE(ReadMemo(GetFieldLong(2)).empty());
}

TEST_F(MemoTest, CutShortDbtNeverTakesTheHeaderBlock) {
  for (size_t size : {0u, 100u}) {
    SCOPED_TRACE(size);
    // Closes the table so that the DBT can be replaced and is read anew by the next USE.
    USE("");
    WriteBytes(dbt, std::vector<uint8_t>(size, 0));
    USE(dbf);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
    // With 0 or 100 bytes there is no complete header. The text must still go to block 1, since
    // block 0 would be overwritten header space and would read as no memo.
    EXPECT_EQ(WriteMemo({"kept"}), 1);
    auto b = ReadBytes(dbt);
    // Four characters, two for the line end and two end bytes follow the header.
    ASSERT_EQ(b.size(), 512u + 8);
    EXPECT_EQ(GetLE32(b.data(), b.size(), 0), 2u);
    EXPECT_EQ(ReadMemo(1), (Lines{"kept"}));
  }
}

// Texts are read through a map of the DBT: one written after the map was
// made reads whole, a long one runs past what the map held, and a file cut
// short underneath reads as far as it goes, then gives 1003, never a crash.
TEST_F(MemoTest, TextsReadThroughTheMapFollowTheFileAsItChanges) {
  const int32_t first = AddNote("A", {"first"});
  EXPECT_EQ(ReadMemo(first), Lines{"first"});  // maps the file
  const Lines long_text(40, std::string(200, 'x'));
  const int32_t second = AddNote("B", long_text);
  const int32_t third = AddNote("C", {"third"});
  EXPECT_EQ(ReadMemo(second).size(), 40u);
  EXPECT_EQ(ReadMemo(third), Lines{"third"});
  ASSERT_EQ(truncate(dbt.c_str(), static_cast<off_t>(second) * kMemoBlock + 100), 0);
  EXPECT_EQ(ReadMemo(first), Lines{"first"});
  EXPECT_EQ(ReadMemo(second), Lines{std::string(100, 'x')});  // ends with the file
  ClearError();
  EXPECT_EQ(ReadMemo(third), Lines{});
  EXPECT_EQ(ErrorNumber(), 1003);
}

TEST_F(MemoTest, LineEndsSoftReturnsAndBlockBoundaries) {
  USE("");
  std::vector<uint8_t> b(512, 0);
  // Says that block 4 is free, yet the file below has a text there. Reading block 4 still works,
  // so the header's number does not limit reads.
  PutLE32(b.data(), 4);
  auto put = [&](std::string_view s) { b.insert(b.end(), s.begin(), s.end()); };
  put("one\x8D\ntwo\r\n\r\nthree\r");  // soft return, empty line, CR without LF
  put("four\x1A");
  b.resize(1024, 0);
  put(std::string(510, 'y'));  // block 2: CR at 1535, LF at 1536 across the boundary
  put("z\r");
  put("\nnext\x1A");
  b.resize(2048, 0);
  put("no end byte\r\nlast");  // block 4: ends with the file
  WriteBytes(dbt, b);
  USE(dbf);
  // A soft return splits lines on reading just like a hard one, a lone CR ends a line too, and the
  // end byte closes the last line without a CR.
  EXPECT_EQ(ReadMemo(1), (Lines{"one", "two", "", "three", "four"}));
  // 510 y and one z make a line of 511 characters, split into 255, 255 and 1. The LF in the next
  // block must not produce an extra empty line.
  EXPECT_EQ(ReadMemo(2), (Lines{std::string(255, 'y'), std::string(255, 'y'), "z", "next"}));
  EXPECT_EQ(ReadMemo(4), (Lines{"no end byte", "last"}));
  // Block 9 would begin at offset 4608, far past the end of the file. A negative number gets the
  // same error.
  ReadMemo(9);
  EXPECT_EQ(ErrorNumber(), 1003);
  EXPECT_EQ(Errors().context, MemoFileName() + " Record # 0");
  ReadMemo(-1);
  EXPECT_EQ(ErrorNumber(), 1003);
}

TEST_F(MemoTest, SoftReturnWriting) {
  MemoSettings().soft_return_writing = true;
  const int32_t block = AddNote("s", {"wrapped\xAE", "hard"});
  auto b = ReadBytes(dbt);
  // The trailing AEh of a line is not stored; it turns the line end into 8Dh and LF. Reading gives
  // the line back without the mark.
  EXPECT_EQ(std::string(b.begin() + 512 * block, b.end()), "wrapped\x8D\nhard\r\n\x1A\x1A");
  EXPECT_EQ(ReadMemo(block), (Lines{"wrapped", "hard"}));
}

TEST_F(MemoTest, MissingDbtAndMissingMemoField) {
  USE("");
  platform::dos::erase(dbt);
  USE(dbf);
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_EQ(Errors().context, DbfName().substr(0, DbfName().size() - 4) + ".DBT [USE or PACK]");
  // The error does not undo the opening, so the following WriteMemo runs against a table without a
  // memo file.
  EXPECT_EQ(RecCount(), 0);  // the DBF itself is open; memo fields stay block numbers
  WriteMemo({"x"});
  EXPECT_EQ(ErrorNumber(), 1019);
  EXPECT_EQ(Errors().context, " No Memo Field [WriteMemo]");

  const std::string plain = dir.file("PLAIN.DBF");
  CreateDbf(plain, {{"A", 'C', 2, 0}});
  Select(2);
  USE(plain);
  PackMemoFile();
  EXPECT_EQ(ErrorNumber(), 1019);
  EXPECT_EQ(Errors().context, " No Memo Field [PackMemoFile]");
}

TEST_F(MemoTest, EditMemoReportsTheMissingEditor) {
  AddNote("e", {"text"});
  EditMemo(2);
  EXPECT_NE(ErrorNumber(), 0);
  EXPECT_EQ(Errors().context, "Editor unit EDIT not linked in. [EditMemo]");
  // The argument is a field number; field 1 is a character field.
  EditMemo(1);
  EXPECT_EQ(ErrorNumber(), 1019);
}

TEST_F(MemoTest, PackDropsUnreferencedTextsAndRenumbers) {
  AddNote("a", {"first"});
  AddNote("b", {std::string(700, 'b')});  // two blocks
  AddNote("c", {"third", "text"});
  AddNote("d", {});
  // Record 1 lost its text (as after packing its record away).
  GO(1);
  // Only the reference goes. The text itself stays in block 1 until the pack.
  PutFieldLong(2, 0);
  Replace();
  GO(3);
  // The first text has block 1 and the 704 bytes of the second have blocks 2 and 3, so the third
  // starts at 4.
  EXPECT_EQ(GetFieldLong(2), 4);
  const size_t before = ReadBytes(dbt).size();
  PackMemoFile();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(GetFieldLong(2), 3);  // the current record shows its new number
  EXPECT_LT(ReadBytes(dbt).size(), before);
  EXPECT_FALSE(platform::dos::exists(dir.file("NOTES.$$$")));
  GO(2);
  EXPECT_EQ(GetFieldLong(2), 1);
  EXPECT_EQ(ReadMemo(1), (Lines{std::string(255, 'b'), std::string(255, 'b'), std::string(190, 'b')}));
  GO(3);
  EXPECT_EQ(ReadMemo(GetFieldLong(2)), (Lines{"third", "text"}));
  auto b = ReadBytes(dbt);
  EXPECT_EQ(GetLE32(b.data(), b.size(), 0), 5u);  // blocks 1-2, 3, then the end byte
  // The last text sits in block 3, but the first text after a pack goes to 5, as the header says,
  // not to 4.
  EXPECT_EQ(AddNote("e", {"new"}), 5);
}

TEST_F(MemoTest, PackWithBadBlockLeavesEverythingAsItWas) {
  AddNote("a", {"keep"});
  AddNote("b", {"also"});
  GO(2);
  // The bad number is in the second record, after one that can be copied, so a pack going through
  // the records in order already has work to throw away.
  PutFieldLong(2, 77);  // beyond the DBT
  Replace();
  // Taken after Replace, so the saved bytes contain the bad number and the comparison shows what
  // the pack alone changed.
  const auto dbt_before = ReadBytes(dbt);
  const auto dbf_before = ReadBytes(dbf);
  PackMemoFile();
  EXPECT_EQ(ErrorNumber(), 1003);
  EXPECT_EQ(ReadBytes(dbt), dbt_before);
  EXPECT_EQ(ReadBytes(dbf), dbf_before);
  EXPECT_FALSE(platform::dos::exists(dir.file("NOTES.$$$")));
  GO(1);
  EXPECT_EQ(ReadMemo(GetFieldLong(2)), (Lines{"keep"}));
}

TEST_F(MemoTest, CopyHookAppendsSourceText) {
  AddNote("a", {"copied", "text"});
  const std::string other = dir.file("COPY.DBF");
  CreateDbf(other, {{"BODY", 'M', 0, 0}});
  Select(2);
  USE(other);
  ASSERT_EQ(ErrorNumber(), 0);
  WorkArea* dest = Slot(2);
  WorkArea* src = Slot(1);
  const int32_t block = Engine().memo.copy(*dest, *src, 1);
  EXPECT_EQ(block, 1);
  // Area 2 is selected, so this reads the destination's DBT, although the block number is 1 in
  // both files.
  EXPECT_EQ(ReadMemo(block), (Lines{"copied", "text"}));
  // Block 0 means no text: nothing is copied, and the new record has no memo either.
  EXPECT_EQ(Engine().memo.copy(*dest, *src, 0), 0);
}

TEST_F(MemoTest, CreateMemoFileWritesEmptyDbt) {
  const std::string name = dir.file("FRESH");
  CreateMemoFile(name);
  auto b = ReadBytes(name + ".DBT");
  // The header block and a single end byte; the first text will go to block 1.
  ASSERT_EQ(b.size(), 513u);
  EXPECT_EQ(GetLE32(b.data(), b.size(), 0), 1u);
  EXPECT_EQ(b[512], 0x1A);
  CreateMemoFile(dir.file("NO/SUCH/DIR"));
  EXPECT_EQ(ErrorNumber(), 3);
  EXPECT_EQ(Errors().context, dir.file("NO/SUCH/DIR.DBT") + " [CreateMemoFile]");
}

}  // namespace
}  // namespace zynex::db
