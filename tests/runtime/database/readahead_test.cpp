// Records read through the map of the file during navigation, fields decoded
// when read, and records appended in blocks by AppendFrom: what is read always
// matches the file, whichever way it was written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/real48.h"
#include "tests/runtime/database/db_files.h"
#include "tests/support/headless.h"

namespace zynex::db {
namespace {

using namespace test_files;

namespace fs = std::filesystem;

std::string Trim(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class ReadAheadTest : public test::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    InitDbfEngine();
    InitMemo();
    SetHaltOff();
  }
  void TearDown() override {
    CloseDatabases();
    HeadlessTest::TearDown();
  }

  // NAME C60 "R<i>", NO N6 i, in `n` records of 73 bytes: several blocks
  // of records. Left open in the selected area.
  std::string Numbered(int n, const std::string& file = "NUMS") {
    const std::string path = dir_.file(file + ".DBF");
    CreateDbf(path, {{"NAME", 'C', 60, 0}, {"NO", 'N', 6, 0}, {"BORN", 'D', 8, 0}});
    USE(path);
    for (int i = 1; i <= n; ++i) {
      ClearRecord();
      PutFieldStr(1, "R" + std::to_string(i));
      PutFieldLong(2, i);
      PutFieldStr(3, "12/31/99");
      Append();
    }
    EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
    return path;
  }

  // Record number and name as the engine reads them, against the raw file.
  void ExpectCurrentMatchesFile() {
    EXPECT_EQ(GetFieldStr(1), Peek(1, RecNo())) << "record " << RecNo();
    EXPECT_EQ(Deleted(), Peek(0, RecNo()) == "*") << "record " << RecNo();
  }

  test::TempDir dir_;
};

TEST_F(ReadAheadTest, WalksBothWaysReadTheFileAcrossBlocks) {
  constexpr int kN = 3000;
  Numbered(kN);
  for (int i = 3; i <= kN; i += 7) {
    GO(i);
    DeleteRec();
  }
  for (bool skip_deleted : {false, true}) {
    SCOPED_TRACE(skip_deleted ? "skip deleted" : "all records");
    Settings().skip_deleted = skip_deleted;
    int seen = 0, last = 0;
    for (GoTop(); !dEOF(); SKIP(1), ++seen) {
      ASSERT_GT(RecNo(), last);
      last = RecNo();
      ASSERT_EQ(GetFieldLong(2), RecNo());
      ExpectCurrentMatchesFile();
    }
    EXPECT_EQ(seen, skip_deleted ? kN - (kN - 3) / 7 - 1 : kN);
    GoBottom();
    for (last = kN + 1; !dBOF(); SKIP(-1)) {
      if (RecNo() == last) break;  // SKIP -1 on the first record stays there
      ASSERT_LT(RecNo(), last);
      last = RecNo();
      ASSERT_EQ(GetFieldLong(2), RecNo());
      ExpectCurrentMatchesFile();
    }
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  }
}

TEST_F(ReadAheadTest, EveryWritePathShowsInTheNextRead) {
  Numbered(2000);
  struct Case {
    const char* what;
    void (*write)(int32_t n);  // writes record n, current record arbitrary
    const char* name;          // NAME of record n afterwards
    bool deleted;
  } cases[] = {
      {"Replace", [](int32_t n) { GO(n); PutFieldStr(1, "replaced"); Replace(); }, "replaced", false},
      {"PutDbfRecord", [](int32_t n) {
         GO(1);
         PutFieldStr(1, "put");
         PutFieldLong(2, n);
         Replace();  // record 1 becomes "put" too; its image goes to n
         PutDbfRecord(n);
       }, "put", false},
      {"DeleteRec", [](int32_t n) { GO(n); DeleteRec(); }, nullptr, true},
      {"RecallRec", [](int32_t n) { GO(n); DeleteRec(); RecallRec(); }, nullptr, false},
      {"Poke", [](int32_t n) { Poke("poked", 1, n); }, "poked", false},
      {"Poke flag", [](int32_t n) { Poke("*", 0, n); }, nullptr, true},
  };
  int32_t n = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    n += 150;
    const std::string before = Trim(Peek(1, n));
    // Read records n-50 .. n+50 ahead, then write record n.
    GO(n - 50);
    for (int i = 0; i < 100; ++i) SKIP(1);
    c.write(n);
    ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
    GO(n - 1);
    SKIP(1);
    ASSERT_EQ(RecNo(), n);
    EXPECT_EQ(Trim(GetFieldStr(1)), c.name ? c.name : before);
    EXPECT_EQ(Deleted(), c.deleted);
    ExpectCurrentMatchesFile();
    GetDbfRecord(n);  // the raw read agrees
    EXPECT_EQ(Engine().slots[1]->image[0], c.deleted ? '*' : ' ');
  }
}

TEST_F(ReadAheadTest, AreasOpenOnTheSameFileSeeEachOthersWrites) {
  const std::string path = Numbered(1500);
  const std::string link = dir_.file("ALIAS.DBF");
  fs::create_symlink(path, link);
  USE(path);  // the header now counts the records
  Select(2);
  USE(link);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  ASSERT_EQ(RecCount(), 1500);
  for (GoTop(); RecNo() < 800 && !dEOF(); SKIP(1)) {}  // area 2 reads ahead
  Select(1);
  GO(700);
  PutFieldStr(1, "from area 1");
  Replace();
  DeleteRec();
  Poke("poked", 1, 701);
  Select(2);
  GO(700);
  EXPECT_EQ(Trim(GetFieldStr(1)), "from area 1");
  EXPECT_TRUE(Deleted());
  SKIP(1);
  EXPECT_EQ(Trim(GetFieldStr(1)), "poked");
  // And the other way round.
  GO(702);
  PutFieldStr(1, "from area 2");
  Replace();
  Select(1);
  SKIP(2);
  EXPECT_EQ(RecNo(), 702);
  EXPECT_EQ(Trim(GetFieldStr(1)), "from area 2");
}

TEST_F(ReadAheadTest, ChangesByAnotherProgramShowAtTheNextRead) {
  const std::string path = Numbered(1000);
  GoTop();
  SKIP(1);
  WriteAt(path, RecordOffset(*Selected(), 3) + 1, "changed outside");
  SKIP(1);
  EXPECT_EQ(Trim(GetFieldStr(1)).substr(0, 15), "changed outside");
  WriteAt(path, RecordOffset(*Selected(), 3) + 1, "changed again");
  SKIP(0);  // a re-read reads the file
  EXPECT_EQ(Trim(GetFieldStr(1)).substr(0, 13), "changed again");

  // The file is cut short underneath: reading a record it no longer holds
  // is a short read and the buffer is kept, whether the record's page is
  // still mapped or lies wholly past the new end.
  for (int keep : {505, 130}) {
    SCOPED_TRACE(keep);
    GO(keep - 1);
    EXPECT_EQ(ErrorNumber(), 0);
    fs::resize_file(path, static_cast<uintmax_t>(RecordOffset(*Selected(), keep)));
    GO(keep - 1);
    EXPECT_EQ(ErrorNumber(), 0);
    SKIP(1);
    EXPECT_EQ(ErrorNumber(), 213);
    EXPECT_EQ(Errors().context, "File:  " + DbfName() + "  [GetDbfRecord]");
    EXPECT_EQ(RecNo(), keep - 1);
    EXPECT_EQ(GetFieldLong(2), keep - 1);
    GO(900);  // a whole page past the end
    EXPECT_EQ(ErrorNumber(), 213);
  }
}

// A field is decoded when it is read; what the program writes, and a field
// whose address it holds, follow every move.
TEST_F(ReadAheadTest, FieldsAreDecodedWhenReadAndAddressesFollowMoves) {
  Numbered(5);
  GO(2);
  const auto* no = static_cast<const uint8_t*>(FieldAddress(2));
  const auto value = [no] {
    int32_t v;
    std::memcpy(&v, no, sizeof v);  // the buffer's fields are packed
    return v;
  };
  EXPECT_EQ(value(), 2);
  SKIP(1);
  EXPECT_EQ(value(), 3);  // decoded at the move
  PutFieldStr(1, "changed");
  Replace();  // the other fields keep the record's text
  EXPECT_EQ(ErrorNumber(), 0);
  GO(3);
  EXPECT_EQ(Trim(GetFieldStr(1)), "changed");
  EXPECT_EQ(GetFieldLong(2), 3);
  EXPECT_EQ(GetFieldStr(3), "12/31/99");
  GO(4);
  Append();  // a copy of record 4, never decoded, is record 6
  GO(6);
  EXPECT_EQ(Trim(GetFieldStr(1)), "R4");
  EXPECT_EQ(Peek(2, 6), Peek(2, 4));
}

// The typed reads decode the usual field text on their own short route.
// Whatever the text, a value read so must be the one the general decoding
// into the buffer gives (a buffer whose address the program took is decoded
// that way at every move), bit for bit, and what from_chars makes of it.
TEST_F(ReadAheadTest, TypedReadsGiveWhatTheBufferDecodingGives) {
  const std::string path = dir_.file("TEXTS.DBF");
  CreateDbf(path, {{"AMOUNT", 'N', 12, 3}, {"COUNT", 'N', 7, 0}, {"BORN", 'D', 8, 0}, {"OK", 'L', 1, 0}});
  USE(path);
  uint64_t seed = 42;
  auto below = [&](uint64_t n) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % n;
  };
  // Mostly numbers as programs write them, some as people type them, and
  // some that are not numbers at all.
  auto text = [&](size_t width) {
    static const char* const kOdd[] = {"", "-", ".", "1e3", "+.5", "1 2", "1..2", "--4", "2147483648", "-2147483648",
                                       "9999999999", "abc", "1,5", "0.0000001", "-0.00", "00000000012"};
    std::string t;
    if (below(6) == 0) {
      t = kOdd[below(std::size(kOdd))];
    } else {
      if (below(3) == 0) t += below(2) ? '-' : '+';
      for (size_t k = 1 + below(width - 1); k > 0; --k) t += static_cast<char>('0' + below(10));
      if (below(2)) t.insert(below(t.size() + 1), ".");
    }
    t = t.substr(0, width);
    const size_t pad = width - t.size();
    const size_t left = below(4) == 0 ? below(pad + 1) : pad;  // mostly right-aligned
    return std::string(left, ' ') + t + std::string(pad - left, ' ');
  };
  const int kRecords = 4000;
  std::vector<std::string> amounts, counts;
  WorkArea* wa = Selected();
  for (int i = 0; i < kRecords; ++i) {
    amounts.push_back(text(12));
    counts.push_back(text(7));
    std::string date = below(5) == 0 ? text(8) : std::to_string(19000101 + below(1000000));
    const std::string image = " " + amounts.back() + counts.back() + date.substr(0, 8) + (below(2) ? "T" : "?");
    wa->image.assign(image.begin(), image.end());
    PutDbfRecord(RecCount() + 1);
  }
  auto from_chars = [](std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() ? v : 0;
  };
  auto as_real48 = [](double v) {
    uint8_t r[kReal48Size];
    DoubleToReal48(v, r);
    return Real48ToDouble(r);
  };
  struct Values {
    double amount, count_real;
    int32_t count, amount_long;
    std::string amount_text, count_text, born;
    bool ok;
  };
  auto read = [] {
    return Values{GetFieldReal(1), GetFieldReal(2), GetFieldLong(2),
                  GetFieldLong(1), FieldText(1), FieldText(2), std::string(GetFieldView(3)), GetFieldBool(4)};
  };
  std::vector<Values> lazy;
  for (GoTop(); !dEOF(); SKIP(1)) lazy.push_back(read());
  ASSERT_EQ(lazy.size(), static_cast<size_t>(kRecords));
  FieldAddress(0);  // from now on every move decodes the whole buffer
  int i = 0;
  for (GoTop(); !dEOF(); SKIP(1), ++i) {
    SCOPED_TRACE("\"" + amounts[i] + "\" \"" + counts[i] + "\"");
    const Values pinned = read();
    const Values& l = lazy[static_cast<size_t>(i)];
    ASSERT_EQ(std::memcmp(&l.amount, &pinned.amount, sizeof(double)), 0);
    ASSERT_EQ(std::memcmp(&l.count_real, &pinned.count_real, sizeof(double)), 0);
    ASSERT_EQ(l.count, pinned.count);
    ASSERT_EQ(l.amount_long, pinned.amount_long);
    ASSERT_EQ(l.amount_text, pinned.amount_text);
    ASSERT_EQ(l.count_text, pinned.count_text);
    ASSERT_EQ(l.born, pinned.born);
    ASSERT_EQ(l.ok, pinned.ok);
    const double want = as_real48(from_chars(amounts[i]));
    ASSERT_EQ(std::memcmp(&l.amount, &want, sizeof(double)), 0) << l.amount << " " << want;
  }
}

// ---- AppendFrom in blocks ----

class AppendBlocksTest : public ReadAheadTest {
 protected:
  // The destination of a different structure, filled from `src`.
  std::string AppendInto(const std::string& src, const std::string& file) {
    const std::string dst = dir_.file(file + ".DBF");
    CreateDbf(dst, {{"NO", 'C', 8, 0}, {"NAME", 'C', 12, 0}, {"BORN", 'D', 8, 0}, {"EXTRA", 'N', 5, 1}});
    Select(2);
    USE(dst);
    AppendFrom(src);
    EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
    return dst;
  }
};

TEST_F(AppendBlocksTest, BlocksWriteTheSameBytesAsRecordByRecord) {
  constexpr int kN = 30000;  // about 1 MB of destination records
  const std::string src = Numbered(kN, "SRC");
  GO(17);
  DeleteRec();
  GoTop();
  const std::string blocks = AppendInto(src, "BLOCKS");
  EXPECT_EQ(RecCount(), kN);
  EXPECT_EQ(RecNo(), kN);
  EXPECT_FALSE(dEOF());
  EXPECT_EQ(GetFieldStr(1), "   " + std::to_string(kN)) << "the last record is current";
  USE("");
  Select(1);
  GoTop();
  Settings().commit_writes = true;  // appends one record at a time
  const std::string single = AppendInto(src, "SINGLE");
  Settings().commit_writes = false;
  CloseDatabases();
  EXPECT_EQ(test::ReadText(blocks), test::ReadText(single));
}

TEST_F(AppendBlocksTest, FullDiskOrAHaltAppendsNothing) {
  const std::string src = Numbered(20000, "SRC");
  CloseDatabases();
  const std::string dst = dir_.file("DST.DBF");
  CreateDbf(dst, {{"NO", 'C', 8, 0}, {"NAME", 'C', 12, 0}});
  const std::string before = test::ReadText(dst);
  // A full disk: the error says that nothing was appended.
  const int status = InChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit lim{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &lim);
    USE(dst);
    AppendFrom(src);
    const bool ok = ErrorNumber() == platform::dos::kDiskFull && RecCount() == 0 &&
                    Errors().context.find("nothing appended: ") != std::string::npos;
    USE("");
    _exit(ok ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::ReadText(dst), before);

  // A halt that ends the program: the engine's exit handler undoes it.
  const int halted = InChild([&] {
    std::atexit(ExitDbfEngine);
    USE(dst);
    SetHaltOn();
    SetHaltThrows(false);
    int n = 0;
    AppendFrom(src, [&] {
      if (++n > 13210) RaiseError(5, "stop");
      return true;
    });
    _exit(2);  // not reached
  });
  ASSERT_TRUE(WIFEXITED(halted));
  EXPECT_EQ(WEXITSTATUS(halted), 5);
  EXPECT_EQ(test::ReadText(dst), before);

  // A halt that unwinds (a test harness): undone before AppendFrom is left.
  USE(dst);
  SetHaltOn();
  int n = 0;
  EXPECT_THROW(AppendFrom(src, [&] {
                 if (++n > 1234) RaiseError(5, "stop");
                 return true;
               }),
               HaltException);
  SetHaltOff();
  SelectSlot(1);
  EXPECT_EQ(RecCount(), 0);
  USE("");
  EXPECT_EQ(test::ReadText(dst), before);
}

}  // namespace
}  // namespace zynex::db
