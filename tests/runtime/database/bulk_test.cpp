/*
 * Checks packing, appending, searching, direct field access and the text conversions of the
 * database layer against real files in a temporary directory. Tests build a table through the
 * engine or write its bytes by hand, run one operation, and then read the result back through the
 * engine or as raw bytes. The raw comparison needs the databases closed first. The engine's
 * settings, selected work area and error state are shared, so a test sets up what it relies on
 * before the call it checks. Crash and disk failure cases run in a child process, and the parent
 * inspects the file left behind.
 */
#include "runtime/database/bulk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "tests/runtime/database/db_files.h"
#include "tests/support/headless.h"

namespace zynex::db {
namespace {

using namespace test_files;

namespace fs = std::filesystem;

// Gives the text as a C10 field returns it, blank padded; a text longer than 10 would be cut.
std::string pad10(std::string s) {
  s.resize(10, ' ');
  return s;
}

// Directory iteration has no fixed order, so the names are sorted before tests compare them.
// Listing the whole directory is how tests notice a leftover work file.
std::vector<std::string> dir_entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BulkTest : public test::HeadlessTest {
 protected:
  // The base set-up comes first, then the engine and the memo unit. Halting is off because tests
  // provoke errors and go on to read ErrorNumber.
  void SetUp() override {
    HeadlessTest::SetUp();
    InitDbfEngine();
    InitMemo();
    SetHaltOff();
  }
  // The heap budget is one shared instance, so a limit set by a test would carry over into the
  // next one if it were not lifted here.
  void TearDown() override {
    CloseDatabases();
    platform::HeapBudget::instance().set_limit(std::nullopt);
    HeadlessTest::TearDown();
  }

  // `path` with NAME C10, AGE N3 and `n` records written straight into the
  // file (record i named i, aged i mod 1000), those for which `deleted(i)`
  // holds marked deleted. Returns the header and the records a pack keeps.
  std::string WriteNumbered(const std::string& path, int n, const std::function<bool(int)>& deleted) {
    // CreateDbf supplies a valid header, and the records are then added as bytes, which avoids an
    // engine call per record for tables of up to 250000.
    CreateDbf(path, {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}});
    std::string bytes = test::ReadText(path);
    bytes.pop_back();  // the end byte
    std::string want = bytes;
    for (int i = 1; i <= n; ++i) {
      char rec[16];
      // The widths make 1 + 10 + 3 = 14 bytes, the record length; the modulo keeps the age within
      // three digits. Record 1234 becomes a mark, "1234" padded to ten, and "234".
      std::snprintf(rec, sizeof rec, "%c%-10d%3d", deleted(i) ? '*' : ' ', i, i % 1000);
      bytes += rec;
      if (!deleted(i)) want += rec;
    }
    // The record count sits in header bytes 4 to 7, lowest byte first: 60000 is 0xEA60, stored as
    // 60 EA 00 00. The copy in `want` keeps a count of zero, which the later comparison skips.
    for (int b = 0; b < 4; ++b) bytes[4 + b] = static_cast<char>(n >> (8 * b));
    std::ofstream(path, std::ios::binary) << bytes + '\x1A';
    return want;
  }
  // After the pack: the file is `want` (past the header's first 32 bytes,
  // whose date and count the pack rewrote) and its end byte.
  void ExpectPackedTo(const std::string& path, const std::string& want) {
    // Closing first makes sure that the bytes read are the finished file and not a state the
    // engine still holds open.
    CloseDatabases();
    const std::string got = test::ReadText(path);
    ASSERT_EQ(got.size(), want.size() + 1);
    // Both sides start at offset 32, so field descriptors and records are compared. A plain true
    // or false keeps a failure from printing megabytes of records.
    EXPECT_TRUE(got.compare(32, std::string::npos, want + '\x1A', 32) == 0);
  }

  // PEOPLE: NAME C10, AGE N3, record i named "P<i>" aged i; every record
  // whose number is a multiple of `every` is deleted.
  std::string people(int n, int every = 0, const std::string& file = "PEOPLE") {
    std::string path = dir_.file(file + ".DBF");
    CreateDbf(path, {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}});
    // The table stays open in the selected work area, positioned on the last record appended;
    // callers that need it closed call CloseDatabases themselves.
    USE(path);
    for (int i = 1; i <= n; ++i) {
      ClearRecord();
      PutFieldStr(1, "P" + std::to_string(i));
      PutFieldLong(2, i);
      Append();
      // Testing `every` first avoids a modulo by zero when no record is to be deleted. Append
      // leaves the new record current, so DeleteRec marks that one.
      if (every && i % every == 0) DeleteRec();
    }
    EXPECT_EQ(ErrorNumber(), 0);
    return path;
  }

  // Names of all records in file order, "*" in front of deleted ones.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    // Moves the record pointer to the end of the table, so a test that depends on the position
    // must set it again afterwards.
    for (GoTop(); !dEOF() && RecCount() > 0; SKIP(1)) {
      std::string n = GetFieldStr(1);
      // For a blank name find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an
      // empty text.
      out.push_back((Deleted() ? "*" : "") + n.substr(0, n.find_last_not_of(' ') + 1));
    }
    return out;
  }

  // The counterpart of names() for a packed table from people(): expected_kept(10, 3) leaves out
  // P3, P6 and P9.
  std::vector<std::string> expected_kept(int n, int every) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
      if (!every || i % every != 0) out.push_back("P" + std::to_string(i));
    return out;
  }

  test::TempDir dir_;
};

// ---- Pack ----

TEST_F(BulkTest, PackRemovesDeletedRecordsAndCutsTheFile) {
  // Records 3, 6 and 9 are deleted, so seven remain. The checks before CloseDatabases cover the
  // open table, which must already stand on its first record; those after it cover the file.
  const std::string path = people(10, 3);
  Pack();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(RecCount(), 7);
  EXPECT_EQ(RecNo(), 1);
  EXPECT_FALSE(dEOF());
  EXPECT_EQ(GetFieldStr(1).substr(0, 2), "P1");
  EXPECT_EQ(names(), expected_kept(10, 3));
  CloseDatabases();
  const std::string bytes = test::ReadText(path);
  // The header is 32 bytes plus 32 for each of the two fields and one terminator, 97 in all. With
  // seven records of 14 bytes and the end byte the file has 196 bytes.
  const size_t header = 32 * 3 + 1, reclen = 14;
  ASSERT_EQ(bytes.size(), header + 7 * reclen + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 7) << "header count";
  EXPECT_EQ(dir_entries(dir_.path()), std::vector<std::string>{"PEOPLE.DBF"});
}

// Long stretches of kept records are copied inside the kernel, short ones
// from the map: both, and their seams, come out as the records were.
TEST_F(BulkTest, PackCopiesLongAndShortStretchesOfKeptRecords) {
  // 14-byte records, read in chunks of 18724. After 2048 deleted ones (7
  // pages) the second chunk, kept whole, lies alike within a page in both
  // files: the kernel's part. Chunks with deleted records around it.
  const int n = 60000;
  // The 2048 leading records take 28672 bytes, exactly seven pages of 4096. Records 40002 and
  // 59991 are single kept records between deleted ones, the shortest stretches possible.
  const std::string path = dir_.file("PEOPLE.DBF");
  const std::string want = WriteNumbered(path, n, [](int i) {
    return i <= 2048 || i == 40001 || i == 40003 || i == 59990 || i == 59992 || i == 59999;
  });
  USE(path);
  Pack();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(RecCount(), n - 2048 - 5);
  ExpectPackedTo(path, want);
}

// A file on disk (no dirty pages) has its cached pages dropped behind the
// copy while Pack reads it, past several drop steps: what it keeps is read
// before it is dropped.
TEST_F(BulkTest, PackOfAFileOnDiskKeepsEveryRecord) {
  const int n = 250000;  // 3.5 MB of 14-byte records
  const std::string path = dir_.file("PEOPLE.DBF");
  const std::string want = WriteNumbered(path, n, [](int i) { return i % 7 == 0; });
  // fsync writes the dirty pages to disk, since pages not yet written cannot be dropped from the
  // cache. It works on the file, so a separate read-only descriptor is enough.
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fsync(fd), 0);
  ::close(fd);
  USE(path);
  Pack();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(RecCount(), n - n / 7);
  ExpectPackedTo(path, want);
}

// An emptied table has no current record: the record number is 0 and both ends are reported at
// once. The file shrinks to 97 header bytes and the end byte.
TEST_F(BulkTest, PackOfAllDeletedLeavesHeaderAndEndByte) {
  const std::string path = people(4, 1);
  Pack();
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(RecCount(), 0);
  EXPECT_EQ(RecNo(), 0);
  EXPECT_TRUE(dEOF());
  EXPECT_TRUE(dBOF());
  CloseDatabases();
  EXPECT_EQ(test::ReadText(path).size(), 32u * 3 + 1 + 1);
}

// Mode 0640 is set by hand because it differs from the usual 0644 of a new file, so a pack that
// let the mode fall back to a default would show.
TEST_F(BulkTest, PackKeepsTheFileMode) {
  const std::string path = people(3, 2);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Pack();
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Covers three dialogues on one table: refusing the question before the pack, confirming an abort
// after Esc, and taking Esc back. The first two must leave the bytes identical and no extra file
// in the directory.
TEST_F(BulkTest, PackAskedAndAbortedLeavesTheFileAsItWas) {
  const std::string path = people(6, 2);
  Select(1);
  CloseDatabases();
  const std::string before = test::ReadText(path);
  USE(path);
  Settings().confirm_pack = true;
  // Keys are queued before the call because Pack reads them while it runs; queued afterwards they
  // would come too late for the question.
  console().text("n");
  Pack();
  EXPECT_NE(row_text(0).find("Pack " + DbfName() + " ?  [y/n] N"), std::string::npos) << row_text(0);

  Settings().confirm_pack = false;
  Settings().esc_abort = true;
  // Esc interrupts the pack and the "y" confirms the abort. The question before packing is
  // switched off, so it cannot use up these keys.
  console().key(27, 0x01);
  console().text("y");
  Pack();
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(RecCount(), 6);
  CloseDatabases();
  EXPECT_EQ(test::ReadText(path), before);
  EXPECT_EQ(dir_entries(dir_.path()), std::vector<std::string>{"PEOPLE.DBF"});

  // Esc answered with N goes on packing; other keys are read and ignored.
  USE(path);
  console().ext(0x48);
  console().key(27, 0x01);
  console().text("n");
  Pack();
  EXPECT_EQ(RecCount(), 3);
}

TEST_F(BulkTest, PackShowsProgress) {
  people(8, 2);
  Settings().show_progress = true;
  // The message is written at the cursor, so a place away from the origin shows that the position
  // is respected. Row and column count from 0 here, and the text is 14 characters long.
  machine().display.cursor_col = 5;
  machine().display.cursor_row = 2;
  Pack();
  EXPECT_EQ(row_text(2).substr(5, 14), "100% complete.");
}

TEST_F(BulkTest, PackWithMemoKeepsTheTextsOfKeptRecords) {
  const std::string path = dir_.file("NOTES.DBF");
  CreateDbf(path, {{"ID", 'N', 4, 0}, {"TEXT", 'M', 10, 0}});
  USE(path);
  for (int i = 1; i <= 5; ++i) {
    ClearRecord();
    PutFieldLong(1, i);
    // The record holds just the number WriteMemo returns; the text itself lives in the memo file.
    // A pack must therefore keep number and text matched.
    PutFieldLong(2, WriteMemo({"memo of " + std::to_string(i), "second line"}));
    Append();
    if (i % 2 == 0) DeleteRec();
  }
  Pack();
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(RecCount(), 3);
  std::vector<int> ids;
  for (GoTop(); !dEOF(); SKIP(1)) {
    ids.push_back(GetFieldLong(1));
    // The expected text is built from the record's own ID, so a memo that ended up with another
    // record is noticed, not just a missing one.
    EXPECT_EQ(ReadMemo(GetFieldLong(2)),
              (std::vector<std::string>{"memo of " + std::to_string(GetFieldLong(1)), "second line"}));
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 5}));
}

// Kills a child at each named step of the pack and opens the table again in the parent. Up to
// kPackCopied the old contents must be there with their deleted records; from kPackMarked on the
// packed ones must be.
TEST_F(BulkTest, PackKilledAtAnyStepNeitherLosesNorRepeatsRecords) {
  constexpr int kRecords = 50000, kEvery = 10;
  const std::string path = people(kRecords, kEvery);
  CloseDatabases();
  const std::string original = test::ReadText(path);
  const auto all = [&] {
    std::vector<std::string> v;
    for (int i = 1; i <= kRecords; ++i) v.push_back((i % kEvery == 0 ? "*P" : "P") + std::to_string(i));
    return v;
  }();
  for (int step : {kPackCopying, kPackCopied, kPackMarked, kPackReplaced, kPackDone}) {
    // Each round starts from the same unpacked bytes, as an earlier round may have left a packed
    // file. The temporary stream is closed at the end of the statement, before the child opens the
    // file.
    std::ofstream(path, std::ios::binary) << original;
    int status = InChild([&] {
      USE(path);
      // SIGKILL cannot be caught, so the child gets no chance to flush or clean up at that step,
      // as in a sudden end of the process.
      Bulk().step_probe = [step](int s) {
        if (s == step) raise(SIGKILL);
      };
      Pack();
    });
    // Ending by a signal proves that the step was reached. If the probe had not fired, the child
    // would have run to its end and the checks below would say nothing about a crash.
    ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step;
    USE(path);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
    std::vector<std::string> got = names();
    if (step == kPackCopying || step == kPackCopied) EXPECT_EQ(got, all) << "step " << step;
    else EXPECT_EQ(got, expected_kept(kRecords, kEvery)) << "step " << step;
    CloseDatabases();
  }
}

// Complements the test at fixed steps: the kill comes after a delay, wherever the child happens to
// be. At 0 microseconds it may not even have opened the file, and with longer delays it may
// already be done, so both outcomes are accepted.
TEST_F(BulkTest, PackKilledAtRandomMomentsLeavesOldOrPackedFile) {
  constexpr int kRecords = 200000, kEvery = 10;
  const std::string path = people(kRecords, kEvery);
  CloseDatabases();
  const std::string original = test::ReadText(path);
  for (int delay_us : {0, 2000, 8000, 30000}) {
    std::ofstream(path, std::ios::binary) << original;
    // Buffered output is copied by fork; flushing first keeps it from being printed twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      USE(path);
      Pack();
      // _exit leaves the child without running the parent's exit handlers or the rest of the test
      // program.
      _exit(ErrorNumber() == 0 ? 0 : 1);
    }
    usleep(delay_us);
    // A child that has already ended stays a zombie until waitpid collects it, so its process id
    // cannot belong to another process yet.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    USE(path);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
    const int32_t count = RecCount();
    // With one record in ten deleted, the only legal counts are 200000 and 180000; a number in
    // between would mean a half-finished file.
    ASSERT_TRUE(count == kRecords || count == kRecords - kRecords / kEvery) << count;
    // Every kept record appears once, in order; deleted ones only unpacked.
    int expect = 1;
    for (GoTop(); !dEOF(); SKIP(1)) {
      // In a packed table the expected number steps over deleted records: after P9 comes P11, as
      // 10 is skipped.
      if (count != kRecords)
        while (expect % kEvery == 0) ++expect;
      ASSERT_EQ(GetFieldStr(1), pad10("P" + std::to_string(expect))) << "delay " << delay_us;
      ++expect;
    }
    CloseDatabases();
  }
}

TEST_F(BulkTest, PackFailingToWriteLeavesTheFileAndRaises) {
  const std::string path = people(3000, 2);
  CloseDatabases();
  const std::string before = test::ReadText(path);
  int status = InChild([&] {
    // Writes beyond 8 KiB fail as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    // The 1500 kept records need 21000 bytes, so the copy passes 8192 well before its end. With
    // SIGXFSZ ignored the write returns an error instead of killing the process, and the limit
    // stays confined to the child.
    rlimit lim{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &lim);
    USE(path);
    Pack();
    // The child cannot report through the test framework of the parent, so its checks are folded
    // into the exit code. The old table must still be open with its 3000 records.
    const bool ok = ErrorNumber() != 0 && Errors().context == "Error packing " + DbfName() && RecCount() == 3000;
    _exit(ok ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::ReadText(path), before);
  EXPECT_EQ(dir_entries(dir_.path()), std::vector<std::string>{"PEOPLE.DBF"});
}

TEST_F(BulkTest, PackWithoutRecordsOrDatabase) {
  // An empty table is no error for Pack, but a work area without a table is: area 2 has nothing
  // open and gives 215.
  people(0);
  Pack();
  EXPECT_EQ(ErrorNumber(), 0);
  Select(2);
  Pack();
  EXPECT_EQ(ErrorNumber(), 215);
  EXPECT_EQ(Errors().context, "No database in use [Pack]  WorkArea =  2");
}

// ---- AppendFrom ----

TEST_F(BulkTest, AppendFromSameStructureCopiesWholeRecords) {
  // The deletion mark is part of the record, so P2 and P4 must arrive still deleted.
  const std::string src = people(5, 2, "SRC");
  CloseDatabases();
  const std::string dst = dir_.file("DST.DBF");
  CreateDbf(dst, {{"NAME", 'C', 10, 0}, {"AGE", 'N', 3, 0}});
  USE(dst);
  AppendFrom(src);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  EXPECT_EQ(SelectedArea(), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"P1", "*P2", "P3", "*P4", "P5"}));
  EXPECT_EQ(Slot(kAppendFromSlot), nullptr) << "the source is closed again";
}

// Fields of one definition come over as the source file holds them (an
// unknown logical stays "?", a number keeps its own text); only the others
// are converted.
TEST_F(BulkTest, AppendFromCopiesFieldsOfOneDefinitionAsStored) {
  const std::string src = dir_.file("SRC.DBF");
  CreateDbf(src, {{"NAME", 'C', 6, 0}, {"AGE", 'N', 3, 0}, {"OK", 'L', 1, 0}});
  std::string bytes = test::ReadText(src);
  bytes.pop_back();
  // Two 11-byte records: mark, six for the name, three for the age, one logical. The 7 stands in
  // the middle of its field, as " 7 ", which makes a copied number distinguishable from one
  // formatted anew.
  const std::string records = " Ann    7 ?*Bob    42T";
  bytes[4] = 2;
  std::ofstream(src, std::ios::binary) << bytes + records + '\x1A';
  struct Case {
    std::vector<FieldSpec> fields;
    std::string want;  // the records appended
  };
  // The first target has the same structure, so the records come over byte for byte. In the second
  // AGE is one wider and is converted, right-aligning the 7 as "   7", while the name and the "?"
  // are still copied.
  const Case cases[] = {
      {{{"NAME", 'C', 6, 0}, {"AGE", 'N', 3, 0}, {"OK", 'L', 1, 0}}, records},
      {{{"OK", 'L', 1, 0}, {"AGE", 'N', 4, 0}, {"NAME", 'C', 6, 0}}, " ?   7Ann   *T  42Bob   "},
  };
  for (const Case& c : cases) {
    const std::string dst = dir_.file("DST.DBF");
    CreateDbf(dst, c.fields);
    USE(dst);
    AppendFrom(src);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
    CloseDatabases();
    const std::string got = test::ReadText(dst);
    // Four blocks of 32 bytes and the terminator make 129; the substring below also leaves out the
    // end byte.
    const size_t header = 32 * (c.fields.size() + 1) + 1;
    EXPECT_EQ(got.substr(header, got.size() - header - 1), c.want);
  }
}

// Fields are matched by name, and one record holds a pair of types per field. Texts that do not
// fit are cut, numbers that do not fit turn into asterisks, and a target field without a partner
// stays blank.
TEST_F(BulkTest, AppendFromConvertsFieldsOfTheSameName) {
  const std::string src = dir_.file("SRC.DBF");
  CreateDbf(src, {{"CC", 'C', 12, 0},  {"CD", 'D', 8, 0},  {"CN", 'N', 8, 2},  {"CI", 'N', 6, 0},
                  {"CL", 'L', 1, 0},   {"NC", 'C', 12, 0}, {"NI", 'N', 8, 2},  {"NR", 'N', 5, 0},
                  {"DC", 'C', 8, 0},   {"DD", 'D', 8, 0},  {"DBAD", 'C', 8, 0}, {"LL", 'L', 1, 0},
                  {"LC", 'C', 1, 0},   {"CLONG", 'N', 9, 3}, {"ONLYSRC", 'C', 3, 0}, {"DSHORT", 'C', 5, 0}});
  USE(src);
  ClearRecord();
  PutFieldStr(1, "Hello world!");
  PutFieldStr(2, "12/31/99");
  PutFieldReal(3, -12.5);
  PutFieldLong(4, 4711);
  PutFieldBool(5, true);
  PutFieldStr(6, "$1,234.567 x");
  PutFieldReal(7, 99.99);
  PutFieldLong(8, 321);
  PutFieldStr(9, "02/29/24");
  PutFieldStr(10, "07/04/76");
  PutFieldStr(11, "02/30/24");
  PutFieldBool(12, true);
  PutFieldStr(13, "T");
  PutFieldReal(14, 12345.678);
  PutFieldStr(15, "abc");
  PutFieldStr(16, "01/01");
  Append();
  // Marks the source record deleted to see that the mark survives a conversion field by field as
  // well.
  DeleteRec();
  CloseDatabases();

  const std::string dst = dir_.file("DST.DBF");
  CreateDbf(dst, {{"CC", 'C', 5, 0},  {"CD", 'C', 8, 0},  {"CN", 'C', 7, 0},  {"CI", 'C', 3, 0},
                  {"CL", 'C', 2, 0},  {"NC", 'N', 10, 3}, {"NI", 'N', 4, 0},  {"NR", 'F', 8, 1},
                  {"DC", 'D', 8, 0},  {"DD", 'D', 8, 0},  {"DBAD", 'D', 8, 0}, {"LL", 'L', 1, 0},
                  {"LC", 'L', 1, 0},  {"CLONG", 'C', 5, 0}, {"ONLYDST", 'C', 3, 0}, {"DSHORT", 'D', 8, 0}});
  USE(dst);
  AppendFrom(src);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(RecCount(), 1);
  GoTop();
  EXPECT_TRUE(Deleted());
  EXPECT_EQ(GetFieldStr(1), "Hello");
  EXPECT_EQ(GetFieldStr(2), "12/31/99");
  // The number takes over its source decimals and is right-aligned in the seven characters of the
  // target.
  EXPECT_EQ(GetFieldStr(3), " -12.50");
  EXPECT_EQ(GetFieldStr(4), "***");
  EXPECT_EQ(GetFieldStr(5), "T ");
  // The dollar sign and the comma are skipped and reading stops at the blank, so "$1,234.567 x"
  // gives 1234.567.
  EXPECT_NEAR(GetFieldReal(6), 1234.567, 1e-6);
  // 99.99 is cut to 99, not rounded to 100, when the target has no decimals.
  EXPECT_EQ(GetFieldLong(7), 99);
  EXPECT_DOUBLE_EQ(GetFieldReal(8), 321);
  EXPECT_EQ(GetFieldStr(9), "02/29/24");
  EXPECT_EQ(GetFieldStr(10), "07/04/76");
  EXPECT_EQ(GetFieldStr(11), "  /  /  ") << "an invalid date is not copied";
  EXPECT_TRUE(GetFieldBool(12));
  EXPECT_FALSE(GetFieldBool(13)) << "L <- C gives false";
  EXPECT_EQ(GetFieldStr(14), "*****");
  EXPECT_EQ(GetFieldStr(15), "   ");
  EXPECT_EQ(GetFieldStr(16), "  /  /  ") << "a text shorter than the date is not copied";
}

TEST_F(BulkTest, AppendFromFourDigitYearTextKeepsTheYear) {
  const std::string src = dir_.file("SRC.DBF");
  CreateDbf(src, {{"WHEN", 'C', 10, 0}});
  USE(src);
  // 1900 was no leap year, but a two-digit 00 is accepted for February 29, so a blank result
  // proves that all four digits were read. In the third text the trailing letters give no
  // four-digit year, and the first eight characters count.
  for (const char* t : {"12/31/1999", "02/29/1900", "07/04/76xx"}) {
    ClearRecord();
    PutFieldStr(1, t);
    Append();
  }
  CloseDatabases();
  const std::string dst = dir_.file("DST.DBF");
  CreateDbf(dst, {{"WHEN", 'D', 8, 0}});
  USE(dst);
  AppendFrom(src);
  std::vector<std::string> got;
  for (GoTop(); !dEOF(); SKIP(1)) got.push_back(GetFieldStr(1));
  EXPECT_EQ(got, (std::vector<std::string>{"12/31/99", "  /  /  ", "07/04/76"}));
}

TEST_F(BulkTest, AppendFromCopiesMemoTexts) {
  const std::string src = dir_.file("SRC.DBF");
  CreateDbf(src, {{"ID", 'N', 3, 0}, {"NOTE", 'M', 10, 0}});
  USE(src);
  for (int i = 1; i <= 3; ++i) {
    ClearRecord();
    PutFieldLong(1, i);
    // Record 2 gets no memo, and its copy must read back as an empty list rather than as a
    // neighbour's text.
    if (i != 2) PutFieldLong(2, WriteMemo({"note " + std::to_string(i)}));
    Append();
  }
  const std::string dst = dir_.file("DST.DBF");
  CreateDbf(dst, {{"NOTE", 'M', 10, 0}, {"ID", 'N', 3, 0}});
  Select(2);
  USE(dst);
  USE(dst);
  Select(1);
  // The source is still open in area 1, standing on the last record appended. Without going to the
  // top, the append would begin there and miss the first two notes.
  GoTop();
  Select(2);
  AppendFrom(src);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  std::vector<std::vector<std::string>> memos;
  for (GoTop(); !dEOF(); SKIP(1)) memos.push_back(ReadMemo(GetFieldLong(1)));
  EXPECT_EQ(memos, (std::vector<std::vector<std::string>>{{"note 1"}, {}, {"note 3"}}));
  Select(1);
  EXPECT_TRUE(dEOF()) << "an open source is read from its current record to its end";
}

TEST_F(BulkTest, AppendFromStopsWhenTheConditionFails) {
  const std::string src = people(6, 0, "SRC");
  CloseDatabases();
  CreateDbf(dir_.file("DST.DBF"), {{"AGE", 'N', 3, 0}});
  USE(dir_.file("DST.DBF"));
  int calls = 0;
  // The trailing blanks must not keep the file from being found. The condition is asked before a
  // record is copied: the fifth call returns false, so four records arrive.
  AppendFrom(src + "   ", [&] { return ++calls <= 4; });
  EXPECT_EQ(RecCount(), 4);
  // No field in common: nothing is appended.
  CreateDbf(dir_.file("OTHER.DBF"), {{"X", 'C', 1, 0}});
  USE(dir_.file("OTHER.DBF"));
  AppendFrom(src);
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(RecCount(), 0);
}

TEST_F(BulkTest, AppendFromErrors) {
  AppendFrom("nothing");
  EXPECT_EQ(ErrorNumber(), 215);
  EXPECT_EQ(Errors().context, "[AppendFrom(nothing)]");
  const std::string src = people(2, 0, "SRC");
  // people() left SRC open in the selected area, which makes it source and target at once.
  AppendFrom(src);
  EXPECT_EQ(ErrorNumber(), 214);
  EXPECT_EQ(Errors().context, "Attempting to append file to itself. [AppendFrom(" + src + ")]");
  AppendFrom(dir_.file("missing"));
  EXPECT_EQ(ErrorNumber(), 2);
  EXPECT_EQ(Errors().context, "[AppendFrom(" + dir_.file("missing") + ")]");

  const std::string memo_dst = dir_.file("MEMO.DBF");
  CreateDbf(memo_dst, {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
  Select(2);
  // The hooks are cleared before the table with a memo field is opened, so that USE and AppendFrom
  // both run without them. SetUp calls InitMemo again for the next test.
  Engine().memo = MemoHooks{};  // no memo unit
  USE(memo_dst);
  AppendFrom(src);
  EXPECT_EQ(ErrorNumber(), 220);
  EXPECT_EQ(Errors().context, "Memo unit MEMO not linked into program. [AppendFrom(" + src + ")]");
}

// ---- Search ----

TEST_F(BulkTest, SearchFindsRecordAndFieldIgnoringCase) {
  const std::string path = dir_.file("S.DBF");
  CreateDbf(path, {{"FIRST", 'C', 8, 0}, {"LAST", 'C', 12, 0}, {"CITY", 'C', 10, 0}});
  USE(path);
  // Bytes 0x81 and 0xA4 are ü and ñ in DOS code page 437, with 0x9A and 0xA5 as their capitals.
  // The literal is split after \xA4 because the following "e" would otherwise be read as another
  // hex digit.
  const std::vector<std::vector<std::string>> rows = {
      {"Ann", "Smith", "Berlin"},  {"Bob", "Jones", "Paris"},       {"Eve", "M\x81ller", "Z\x81rich"},
      {"Dan", "Smithers", "Rome"}, {"Jo", "N\xA4" "ez", "Sevilla"}, {"Ed", "Paris", "Lyon"}};
  for (const auto& r : rows) {
    ClearRecord();
    for (int f = 1; f <= 3; ++f) PutFieldStr(f, r[f - 1]);
    Append();
  }
  // `field_in` limits the search to one field, while 0 or a number out of range, such as 9,
  // searches the whole record. `field_out` is the field where the match begins; a `recno` of 0
  // means not found.
  struct Case { const char* text; bool from_top; int field_in; int recno; int field_out; };
  const Case cases[] = {
      {"smith", true, 0, 1, 2},          {"SMITH ", true, 0, 1, 2},
      {"m\x81LLER", true, 0, 3, 2},      {"M\x9ALLER", true, 0, 3, 2},
      {"z\x81rich", true, 3, 3, 3},      {"n\xA5" "ez", true, 0, 5, 2},
      {"paris", true, 0, 2, 3},          {"paris", true, 2, 6, 2},
      {"smith berlin", true, 0, 0, 0},   {"Smith       Berlin", true, 0, 1, 2},
      {"nowhere", true, 0, 0, 0},        {"paris", true, 9, 2, 3},
  };
  for (const auto& c : cases) {
    // Starts away from the expected hits, so a search from the top must really begin at record 1.
    // A failed search must come back to record 4.
    GO(4);
    int field = c.field_in;
    bool found = Search(c.text, c.from_top, field);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(found, c.recno != 0);
    // A match may run across fields: LAST is 12 wide, so "Smith" with seven blanks and then
    // "Berlin" is found and reported as field 2. With a single blank the same words are not.
    EXPECT_EQ(field, c.field_out) << c.text;
    EXPECT_EQ(RecNo(), c.recno ? c.recno : 4) << c.text;
  }
  // Going on from the current record finds the next one.
  GO(1);
  int field = 0;
  EXPECT_TRUE(Search("smith", false, field));
  EXPECT_EQ(RecNo(), 4);
  EXPECT_FALSE(Search("smith", false, field));
  EXPECT_EQ(RecNo(), 4);
  // A non-zero start value shows that the failed search for blanks resets the field to 0.
  field = 2;
  EXPECT_FALSE(Search("   ", true, field));
  EXPECT_EQ(field, 0);
}

TEST_F(BulkTest, SearchAcrossChunksAndNotAcrossRecords) {
  const std::string path = people(20000);  // 14-byte records: many 65520-byte chunks
  int field = 0;
  EXPECT_TRUE(Search("P20000", true, field));
  EXPECT_EQ(RecNo(), 20000);
  EXPECT_EQ(field, 1);
  // 65520 / 14 = 4680 records a chunk: the first record of the second chunk.
  EXPECT_TRUE(Search("P4681 ", true, field));
  EXPECT_EQ(RecNo(), 4681);
  // "  1 P" would need the end of one record and the start of the next.
  EXPECT_FALSE(Search("  1 P2", true, field));
  GO(1);
  // Record 20 is the first to contain "20", so hitting it means that the search went back to the
  // top and scanned in order.
  EXPECT_TRUE(Search("20", true, field));
  EXPECT_EQ(RecNo(), 20);
}

TEST_F(BulkTest, SearchSkipsDeletedRecordsWhenAskedAndStopsOnEsc) {
  people(5, 2);
  Settings().skip_deleted = true;
  int field = 0;
  GoTop();
  EXPECT_FALSE(Search("P4", true, field)) << "P4 is deleted";
  // The search goes on after record 1 and passes over the deleted P2 to reach P3.
  EXPECT_TRUE(Search("P", false, field));
  EXPECT_EQ(RecNo(), 3);
  Settings().skip_deleted = false;

  Settings().esc_abort = true;
  // The waiting Esc ends the next search, which uses the key up. The search after that finds P5
  // and sets the flag back to 0.
  console().key(27, 0x01);
  field = 0;
  EXPECT_FALSE(Search("P5", true, field));
  EXPECT_EQ(field, 0);
  EXPECT_EQ(Bulk().esc_flag, 27);
  EXPECT_TRUE(Search("P5", true, field));
  EXPECT_EQ(Bulk().esc_flag, 0);
}

TEST_F(BulkTest, SearchNeedsMemory) {
  people(3);
  // The limit is set relative to what is already in use, so the result does not depend on earlier
  // allocations. 4000 free bytes are too few for the search buffer, 4200 are enough.
  platform::HeapBudget::instance().set_limit(platform::HeapBudget::instance().used() + 4000);
  int field = 0;
  EXPECT_FALSE(Search("P1", true, field));
  EXPECT_EQ(ErrorNumber(), 217);
  EXPECT_EQ(Errors().context, "[Search]");
  platform::HeapBudget::instance().set_limit(platform::HeapBudget::instance().used() + 4200);
  EXPECT_TRUE(Search("P3", true, field)) << "a small buffer still finds it";
}

// ---- Peek and Poke ----

TEST_F(BulkTest, PeekAndPokeWorkOnTheFileDirectly) {
  const std::string path = people(3, 3);
  GO(1);
  EXPECT_EQ(Peek(1, 2), "P2        ");
  EXPECT_EQ(Peek(2, 2), "  2");
  // Field 0 stands for the deletion mark in front of the fields. Field or record numbers out of
  // range give an empty text.
  EXPECT_EQ(Peek(0, 3), "*");
  EXPECT_EQ(Peek(0, 1), " ");
  EXPECT_EQ(Peek(3, 1), "");
  EXPECT_EQ(Peek(1, 4), "");
  EXPECT_EQ(Peek(1, 0), "");

  Poke("Zed and more", 1, 2);  // cut to the field length
  Poke("*", 0, 1);
  // Only the first byte of "  2" is replaced, so the field then reads "9 2".
  Poke("9", 2, 2);             // pads nothing
  Poke("x", 1, 9);             // out of range: nothing
  EXPECT_EQ(ErrorNumber(), 0);
  EXPECT_EQ(RecNo(), 1);
  EXPECT_FALSE(Deleted()) << "the buffer is not touched";
  EXPECT_EQ(Peek(1, 2), "Zed and mo");
  EXPECT_EQ(Peek(2, 2), "9 2");
  // Reading the record again brings in the mark poked into the file; until then the buffer still
  // held the old one.
  GO(1);
  EXPECT_TRUE(Deleted());
  Select(5);
  EXPECT_EQ(Peek(1, 1), "");
  EXPECT_EQ(Errors().context, "No database in use [Peek]  WorkArea =  5");
}

TEST_F(BulkTest, PokeRefusesRecordsTheFileDoesNotHold) {
  const std::string path = people(3);
  CloseDatabases();
  {
    // The header claims 1000 records; the file holds 3.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4);
    // 1000 is 0x03E8, so E8 goes to byte 4 and 03 to byte 5. The upper two bytes are already zero.
    f.put(static_cast<char>(1000 & 0xFF)).put(static_cast<char>(1000 >> 8));
  }
  const auto size = fs::file_size(path);
  USE(path);
  // Clears what opening the mismatched table may have raised, so the 213 checked below comes from
  // the calls after this line.
  ClearError();
  EXPECT_EQ(RecCount(), 3);  // what the file holds
  Poke("x", 1, 900);
  EXPECT_EQ(Peek(1, 900), "");
  Poke("x", 1, 2);  // a file whose header is wrong is not written
  EXPECT_EQ(ErrorNumber(), 213);
  CloseDatabases();
  // An unchanged size shows that the write to record 900 did not extend the file.
  EXPECT_EQ(fs::file_size(path), size);
}

// ---- text helpers ----

TEST_F(BulkTest, TextToRealAndLong) {
  struct Case { const char* text; char point; double real; int32_t whole; };
  // Repeated signs do not cancel out, as " - -+5" is -5, and a second decimal point makes the
  // whole text 0. Whole numbers are cut towards zero and held to the 32-bit range. With a comma as
  // decimal point, dots are the thousands marks that get skipped.
  const Case cases[] = {
      {"", '.', 0, 0},                {"   ", '.', 0, 0},               {"12", '.', 12, 12},
      {"  +12.75", '.', 12.75, 12},   {"-12.75", '.', -12.75, -12},     {" - -+5", '.', -5, -5},
      {"-.5", '.', -0.5, 0},          {".25", '.', 0.25, 0},             {"$1,234.50", '.', 1234.5, 1234},
      {"12 34", '.', 12, 12},         {"12abc", '.', 12, 12},           {"1.2.3", '.', 0, 0},
      {"-", '.', 0, 0},               {"7.", '.', 7, 7},                {"1.234,5", ',', 1234.5, 1234},
      {"-,5", ',', -0.5, 0},          {"3,", ',', 3, 3},                {"9999999999", '.', 9999999999.0, 2147483647},
      {"-9999999999", '.', -9999999999.0, -2147483647 - 1},             {"abc", '.', 0, 0},
  };
  for (const auto& c : cases) {
    Settings().decimal_point = c.point;
    EXPECT_DOUBLE_EQ(TextToReal(c.text), c.real) << c.text;
    EXPECT_EQ(TextToLong(c.text), c.whole) << c.text;
  }
}

TEST_F(BulkTest, ValidDateInEveryOrder) {
  struct Case { int format; const char* text; bool valid; };
  // A blank date counts as valid, a partly blank one does not. "0:" needs a real digit check: the
  // colon follows 9 in ASCII, so plain subtraction would read it as month 10. The same text can be
  // valid in one order and not in another, as 31/12/99 and 12/31/99 show for format 2.
  const Case cases[] = {
      {0, "12/31/99", true},    {0, "  /  /  ", true},    {0, "  /  /    ", true},
      {0, "02/29/00", true},    {0, "02/29/1900", false},  {0, "02/29/2000", true},
      {0, "02/29/23", false},   {0, "02/28/23", true},     {0, "04/31/24", false},
      {0, "13/01/24", false},   {0, "00/10/24", false},    {0, "01/32/24", false},
      {0, "1 /10/24", false},   {0, "0:/10/24", false},    {0, "01/10/  ", false},
      {0, "01/10/2", false},    {2, "31/12/99", true},     {2, "12/31/99", false},
      {1, "99.12.31", true},    {1, "1999.02.29", false},  {1, "2024.02.29", true},
      {3, "30-06-24", true},    {3, "31-06-24", false},    {4, "  .  .  ", true},
  };
  for (const auto& c : cases) {
    Settings().date_format = c.format;
    EXPECT_EQ(ValidDate(c.text), c.valid) << c.format << " " << c.text;
  }
}

}  // namespace
}  // namespace zynex::db
