// Two-file operations killed at any moment, full disks and concurrent
// writers: the DBF and its DBT always read back as the old pair or the new.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/database/bulk.h"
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

class DurabilityTest : public test::HeadlessTest {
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

  // NOTES: ID N6, TEXT M; record i holds memo "text i" over two lines (none
  // for every fifth) and is deleted when i is a multiple of `every`.
  std::string Notes(const std::string& name, int n, int every, int first = 1) {
    const std::string path = dir_.file(name + ".DBF");
    CreateDbf(path, {{"ID", 'N', 6, 0}, {"TEXT", 'M', 10, 0}});
    USE(path);
    for (int i = first; i < first + n; ++i) {
      ClearRecord();
      PutFieldLong(1, i);
      // The second memo line has i % 700 characters, so texts take different numbers of blocks:
      // record 1 gets one x, record 1299 gets 599. Records with i divisible by 5 keep the empty
      // field from ClearRecord and read back as the id and a colon alone.
      if (i % 5 != 0) PutFieldLong(2, WriteMemo({"text " + std::to_string(i), std::string(i % 700, 'x')}));
      Append();
      if (every && i % every == 0) DeleteRec();
    }
    EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
    CloseDatabases();
    return path;
  }

  // Every record as "[*]id:memo lines", read through the engine; an error
  // shows as "error N".
  std::vector<std::string> Content(const std::string& path) {
    std::vector<std::string> out;
    USE(path);
    // An open that fails yields a single entry, which cannot equal the content of a table with
    // several records, so KillAndCheck reports it as a mismatch.
    if (ErrorNumber()) return {"error " + std::to_string(ErrorNumber()) + " " + Errors().context};
    for (int32_t r = 1; r <= RecCount(); ++r) {
      GO(r);
      // WithoutDeleted depends on the star being the first character. Block numbers are left out
      // on purpose of the comparison: a memo pack may renumber them while the content stays equal.
      std::string line = (Deleted() ? "*" : "") + std::to_string(GetFieldLong(1)) + ":";
      for (const auto& l : ReadMemo(GetFieldLong(2))) line += l + "|";
      // Puts the error into the entry, so that an unreadable memo makes the comparison fail
      // instead of passing for a short text.
      if (ErrorNumber()) line += "error " + std::to_string(ErrorNumber());
      out.push_back(line);
    }
    CloseDatabases();
    return out;
  }

  static std::vector<std::string> WithoutDeleted(std::vector<std::string> v) {
    // Content puts at least an id and a colon into each record's entry, so s[0] exists.
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::string& s) { return s[0] == '*'; }), v.end());
    return v;
  }

  // Runs `op` on `path` in a child killed at probe `step` (0: at a random
  // moment after `delay_us`), then checks that the pair reads back as one
  // of `old_content` and `new_content`. Returns which (0 old, 1 new).
  int KillAndCheck(const std::string& path, const std::function<void()>& op, int step, int delay_us,
                   const std::vector<std::string>& old_content, const std::vector<std::string>& new_content) {
    // Empties the stdio buffers before the fork; otherwise the child would hold a copy of pending
    // output and could print it a second time.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      USE(path);
      // Set after the fork, so the probe exists in the child's memory only and the parent can go
      // on using the engine.
      Bulk().step_probe = [step](int s) {
        // SIGKILL cannot be caught, so no destructor or cleanup code runs. Data already handed to
        // the kernel survives, which makes this a test of a dying process, not of a power cut.
        if (s == step) raise(SIGKILL);
      };
      op();
      // _exit keeps the child from running the exit handlers and static destructors it inherited
      // from the test program.
      _exit(ErrorNumber() == 0 ? 0 : 1);
    }
    // The child may have finished before the delay is over. The signal then has no effect, and the
    // pid cannot be reused because waitpid has not collected it yet; the pair must simply read
    // back as the new one.
    if (step == 0) {
      usleep(static_cast<useconds_t>(delay_us));
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // With a probe step the child has to die by a signal. A normal exit means that the operation
    // never reached the step, and the case would prove nothing.
    if (step != 0) {
      EXPECT_TRUE(WIFSIGNALED(status)) << "step " << step;
    }
    const auto got = Content(path);
    // The old content is compared first, so an operation that leaves the content equal, such as a
    // memo pack, returns 0 at whatever step it was killed.
    if (got == old_content) return 0;
    if (got == new_content) return 1;
    ADD_FAILURE() << "step " << step << " delay " << delay_us << ": " << got.size() << " records, first "
                  << (got.empty() ? "" : got[0]);
    return -1;
  }

  // Overwrites the pair only. Other files that a killed run left in the directory stay there, so
  // the next run has to cope with them.
  void Restore(const std::string& path, const std::vector<uint8_t>& dbf, const std::vector<uint8_t>& dbt) {
    WriteBytes(path, dbf);
    WriteBytes(dir_.file(fs::path(path).stem().string() + ".DBT"), dbt);
  }

  test::TempDir dir_;
};

TEST_F(DurabilityTest, PackAndMemoPackKilledAnywhereLeaveTheOldPairOrTheNew) {
  const std::string path = Notes("NOTES", 3000, 3);
  const auto dbf = ReadBytes(path), dbt = ReadBytes(dir_.file("NOTES.DBT"));
  const auto old_content = Content(path);
  // Of 3000 records every third is deleted, so 2000 remain in the expected result.
  const auto packed = WithoutDeleted(old_content);
  struct Op {
    const char* what;
    void (*run)();
    std::vector<std::string> expect;
  } ops[] = {{"pack", [] { Pack(); }, packed}, {"memo pack", [] { PackMemoFile(); }, old_content}};
  for (const auto& op : ops) {
    SCOPED_TRACE(op.what);
    for (int step : {kPackCopying, kPackCopied, kPackMarked, kPackHalfReplaced, kPackReplaced}) {
      Restore(path, dbf, dbt);
      const int which = KillAndCheck(path, op.run, step, 0, old_content, op.expect);
      // For the memo pack old and new content are the same, so the return value cannot tell them
      // apart and only pack is checked here.
      if (op.expect != old_content) {
        // The switch lies between kPackCopied and kPackMarked: killed up to the former, the old
        // pair must read back; from the latter on, the new one, even with just half of the pair
        // replaced.
        EXPECT_EQ(which, step == kPackCopying || step == kPackCopied ? 0 : 1) << step;
      }
    }
    for (int delay_us : {500, 3000, 8000, 20000}) {
      Restore(path, dbf, dbt);
      KillAndCheck(path, op.run, 0, delay_us, old_content, op.expect);
    }
    // Nothing but the pair is left behind once the next writer ran.
    USE(path);
    Pack();
    CloseDatabases();
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"NOTES.DBF", "NOTES.DBT"}));
  }
}

TEST_F(DurabilityTest, AppendFromKilledAnywhereAppendsAllOrNothing) {
  const std::string src = Notes("SRC", 16000, 0, 1000);
  const std::string dst = Notes("DST", 50, 7);
  const auto dbf = ReadBytes(dst), dbt = ReadBytes(dir_.file("DST.DBT"));
  const auto old_content = Content(dst);
  // The expected table is the 50 old records, deleted ones included, followed by the 16000 of the
  // source: 16050 entries.
  auto new_content = old_content;
  for (const auto& s : Content(src)) new_content.push_back(s);
  const auto run = [src] { AppendFrom(src); };
  for (int step : {kAppendStarted, kAppendWriting, kAppendCommitted}) {
    Restore(dst, dbf, dbt);
    EXPECT_EQ(KillAndCheck(dst, run, step, 0, old_content, new_content), step == kAppendCommitted ? 1 : 0);
  }
  for (int delay_us : {500, 3000, 10000, 30000}) {
    Restore(dst, dbf, dbt);
    KillAndCheck(dst, run, 0, delay_us, old_content, new_content);
  }
  // A later append goes on from the count the header holds.
  Restore(dst, dbf, dbt);
  // Dies in the middle of writing. The next append must then give exactly one copy of the source,
  // with no remains of the first attempt between the old and the new records.
  KillAndCheck(dst, run, kAppendWriting, 0, old_content, new_content);
  USE(dst);
  AppendFrom(src);
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  CloseDatabases();
  EXPECT_EQ(Content(dst), new_content);
}

TEST_F(DurabilityTest, FullDiskLeavesEveryWriterSFilesAsTheyWere) {
  const std::string src = Notes("SRC", 600, 0, 1000);
  const std::string path = Notes("NOTES", 800, 3);
  const auto dbf = ReadBytes(path), dbt = ReadBytes(dir_.file("NOTES.DBT"));
  const auto old_content = Content(path);
  // Leaves 1000 bytes beyond the larger file, so an append can begin to grow the pair but soon
  // hits the limit.
  const auto grown = static_cast<rlim_t>(std::max(dbf.size(), dbt.size()) + 1000);
  // Pack keeps about two thirds of the texts and memo pack keeps them all, so a copy overruns a
  // third of the memo file before it is complete.
  const auto copied = static_cast<rlim_t>(dbt.size() / 3);
  struct Writer {
    const char* what;
    rlim_t limit;  // file size limit
    std::function<void()> run;
  } writers[] = {
      {"pack", copied, [] { Pack(); }},
      {"memo pack", copied, [] { PackMemoFile(); }},
      {"append from", grown, [&] { AppendFrom(src); }},
      {"append", grown, [] {
         for (int i = 0; i < 2000 && ErrorNumber() == 0; ++i) {
           ClearRecord();
           PutFieldLong(2, WriteMemo({std::string(600, 'y')}));
           if (ErrorNumber() == 0) Append();
         }
       }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.what);
    Restore(path, dbf, dbt);
    const int status = InChild([&] {
      // The default action of SIGXFSZ would end the process. Ignored, it lets the write past the
      // limit fail with an error, as on a full disk.
      signal(SIGXFSZ, SIG_IGN);
      // Set in the child, so the parent can still restore files of full size.
      rlimit lim{w.limit, w.limit};
      setrlimit(RLIMIT_FSIZE, &lim);
      USE(path);
      w.run();
      const bool failed = ErrorNumber() != 0;
      CloseDatabases();
      // Exit code 0 means that the writer did report an error; success under the limit is the
      // failure here.
      _exit(failed ? 0 : 1);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was not reported";
    const auto got = Content(path);
    if (std::string(w.what) == "append") {
      // Each record either complete or absent; the old ones unchanged.
      ASSERT_GE(got.size(), old_content.size());
      // This form of std::equal reads as many entries from got as old_content has, so the size
      // check has to come first.
      EXPECT_TRUE(std::equal(old_content.begin(), old_content.end(), got.begin()));
      for (size_t i = old_content.size(); i < got.size(); ++i) EXPECT_EQ(got[i], "0:" + std::string(600, 'y') + "|");
    } else {
      EXPECT_EQ(got, old_content);
    }
    // The pairs of SRC and NOTES make four files; a leftover work file would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 4);
  }
}

TEST_F(DurabilityTest, TwentyConcurrentAppendsKeepTwentyRecords) {
  const std::string path = Notes("NOTES", 0, 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> kids;
  std::fflush(nullptr);
  for (int k = 1; k <= 20; ++k) {
    const pid_t pid = fork();
    if (pid == 0) {
      // A child that kept its own write end open would never see the end of the pipe and would
      // wait for ever.
      close(go[1]);
      char c;
      // The table is opened before the wait, so a child may hold a record count that other
      // children's appends have since outdated.
      USE(path);
      if (read(go[0], &c, 1) != 0) _exit(3);  // all start when the pipe closes
      ClearRecord();
      PutFieldLong(1, k);
      // The text repeats the id, so a memo block shared or swapped between two writers shows up in
      // the comparison.
      PutFieldLong(2, WriteMemo({"from " + std::to_string(k)}));
      Append();
      const bool ok = ErrorNumber() == 0;
      CloseDatabases();
      _exit(ok ? 0 : 1);
    }
    kids.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto got = Content(path);
  // The order in which the children append is not fixed, so both lists are sorted the same way
  // before they are compared.
  std::sort(got.begin(), got.end());
  std::vector<std::string> want;
  for (int k = 1; k <= 20; ++k) want.push_back(std::to_string(k) + ":from " + std::to_string(k) + "|");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
}

TEST_F(DurabilityTest, AnAppendAfterAnotherProcessPackedGoesToThePackedFile) {
  const std::string path = Notes("NOTES", 30, 2);
  USE(path);
  const int status = InChild([&] {
    // Drops the table inherited through the fork, so that the child packs through an opening of
    // its own while the parent still has the file from before the pack open.
    CloseDatabases();
    USE(path);
    Pack();
    _exit(ErrorNumber() == 0 && RecCount() == 15 ? 0 : 1);
  });
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ClearRecord();
  PutFieldLong(1, 99);
  PutFieldLong(2, WriteMemo({"after the pack"}));
  Append();
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  // 30 records less 15 deleted ones, plus the new one. An append based on the parent's old view
  // would count 31.
  EXPECT_EQ(RecCount(), 16);
  CloseDatabases();
  const auto got = Content(path);
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(got.back(), "99:after the pack|");
}

// What a process read, or the memo texts it wrote, before another process
// packed the pair would land on another record or point into the old DBT:
// such a write is refused, and the same change made under BeginUpdate,
// reading the record again, lands.
TEST_F(DurabilityTest, WritesOfWhatWasTakenBeforeAnotherProcessPackedAreRefused) {
  struct Case {
    const char* what;
    std::function<void()> before;  // before the other process packs
    std::function<void()> after;
  };
  const Case cases[] = {
      {"a replace", [] { GO(6); }, [] { PutFieldLong(1, 600); Replace(); }},
      {"a deletion mark", [] { GO(6); }, [] { DeleteRec(); }},
      {"an append of a memo text written before",
       [] {
         ClearRecord();
         PutFieldLong(1, 600);
         PutFieldLong(2, WriteMemo({"before"}));
       },
       [] { Append(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Notes("NOTES", 30, 2);
    const auto packed = WithoutDeleted(Content(path));
    USE(path);
    c.before();
    ASSERT_EQ(ErrorNumber(), 0);
    const int status = InChild([&] {
      CloseDatabases();
      USE(path);
      Pack();
      _exit(ErrorNumber() == 0 ? 0 : 1);
    });
    ASSERT_EQ(WEXITSTATUS(status), 0);
    c.after();
    EXPECT_EQ(ErrorNumber(), 212);
    CloseDatabases();
    EXPECT_EQ(Content(path), packed);
  }
  // Under BeginUpdate the record is read from the packed pair and changed.
  const std::string path = Notes("NOTES", 30, 2);
  USE(path);
  GO(6);
  ASSERT_EQ(0, WEXITSTATUS(InChild([&] {
              CloseDatabases();
              USE(path);
              Pack();
              _exit(ErrorNumber() == 0 ? 0 : 1);
            })));
  ASSERT_TRUE(BeginUpdate());
  GO(6);
  PutFieldLong(1, 600);
  PutFieldLong(2, WriteMemo({"after"}));
  Replace();
  EndUpdate();
  EXPECT_EQ(ErrorNumber(), 0) << Errors().context;
  CloseDatabases();
  const auto got = Content(path);
  ASSERT_EQ(got.size(), 15u);
  EXPECT_EQ(got[4], "9:text 9|" + std::string(9, 'x') + "|");
  EXPECT_EQ(got[5], "600:after|");
  EXPECT_EQ(got[6], "13:text 13|" + std::string(13, 'x') + "|");
}

// A pack by another process between USE opening the DBF and opening its
// DBT: the reader takes up the packed pair whole, never the old DBF with the
// new DBT.
TEST_F(DurabilityTest, AReaderOpeningWhileAPackReplacesThePairReadsOnePair) {
  static std::string s_path;
  static void (*s_open)(WorkArea&, const std::string&) = nullptr;
  s_path = Notes("NOTES", 30, 2);
  const auto packed = WithoutDeleted(Content(s_path));
  s_open = Engine().memo.open;
  Engine().memo.open = [](WorkArea& wa, const std::string& base) {
    Engine().memo.open = s_open;
    InChild([] {
      USE(s_path);
      Pack();
      _exit(ErrorNumber() == 0 ? 0 : 1);
    });
    s_open(wa, base);
  };
  USE(s_path);
  ASSERT_EQ(ErrorNumber(), 0) << Errors().context;
  std::vector<std::string> got;
  for (int32_t r = 1; r <= RecCount(); ++r) {
    GO(r);
    std::string line = (Deleted() ? "*" : "") + std::to_string(GetFieldLong(1)) + ":";
    for (const auto& l : ReadMemo(GetFieldLong(2))) line += l + "|";
    got.push_back(line);
  }
  EXPECT_EQ(got, packed);
}

TEST_F(DurabilityTest, FilesThatAreNotRegularAreRefusedAtOnce) {
  const std::string fifo = dir_.file("PIPE.DBF");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  USE(fifo);  // would wait for a writer for ever if it were opened
  EXPECT_EQ(ErrorNumber(), 5);
  const std::string device = dir_.file("DEV.DBF");
  // The name looks like a table, but the link leads to a character device, so the refusal must go
  // by what the path resolves to.
  ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
  USE(device);
  EXPECT_EQ(ErrorNumber(), 5);
}

}  // namespace
}  // namespace zynex::db
