/*
 * Runs the DOS-style file layer against real files in temporary directories and compares its
 * results with DOS error numbers. Most tests build a small tree with direct host calls, go through
 * the layer using names in another case or with backslashes, then read the host files back to see
 * what really happened. The atomic-write tests go further and change process-wide state, such as
 * the file size limit and standard output, or fork children. That state has to be put back before
 * the checks that follow it.
 */
#include "platform/dosfs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tests/support/headless.h"

namespace zynex::platform::dos {
namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement and the data
// is on file before the next call looks for it.
void put(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}


TEST(DosNames, LookUpIgnoresCaseComponentByComponent) {
  test::TempDir t;
  ASSERT_EQ(::mkdir(t.file("Screens").c_str(), 0755), 0);
  put(t.file("Screens/main.sqz"), "x");

  // The answer carries the case found on disk, not the case asked for. Backslashes count as
  // separators, and in the next check a leading drive letter is dropped.
  EXPECT_EQ(host_path(t.path() + "\\SCREENS\\MAIN.SQZ"), t.file("Screens/main.sqz"));
  EXPECT_EQ(host_path("C:" + t.path() + "/screens/Main.Sqz"), t.file("Screens/main.sqz"));
  // A new name is kept as formed; a missing directory keeps the rest as written.
  EXPECT_EQ(host_path(t.path() + "/SCREENS/NEW.SQZ"), t.file("Screens/NEW.SQZ"));
  EXPECT_EQ(host_path(t.path() + "/NODIR/MAIN.SQZ"), t.file("NODIR/MAIN.SQZ"));

  File f;
  ASSERT_EQ(f.open(t.path() + "/SCREENS/MAIN.SQZ", Mode::Read), kOk);
  char c = 0;
  size_t got = 0;
  EXPECT_EQ(f.read(&c, 1, &got), kOk);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(c, 'x');
  EXPECT_TRUE(exists(t.path() + "/screens/MAIN.sqz"));
  EXPECT_TRUE(is_directory(t.path() + "\\screens"));
}

TEST(DosNames, CreateUsesTheNameTheProgramFormed) {
  test::TempDir t;
  File f;
  ASSERT_EQ(f.create(t.path() + "\\Out.TXT"), kOk);
  // The name had no match in any case, so the file keeps the mixed case it was given, which the
  // read through the exact host name proves.
  ASSERT_EQ(f.write("hello", 5), kOk);
  ASSERT_EQ(f.close(), kOk);
  EXPECT_EQ(test::ReadText(t.file("Out.TXT")), "hello");
  // Creating it again through another case truncates the same file.
  ASSERT_EQ(f.create(t.path() + "/OUT.TXT"), kOk);
  f.close();
  EXPECT_EQ(test::ReadText(t.file("Out.TXT")), "");
}

TEST(DosErrors, ErrnoMapsToDosNumbers) {
  // These are the numbers given when the second argument is left out, so a full disk is only the
  // general 31 here. The same errno becomes 101 when the flag is set, as the checks after the loop
  // show.
  const std::map<int, int> reading = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5}, {EPERM, 5},
      {EROFS, 5},  {EISDIR, 5},  {EBADF, 6},  {ENOSPC, 31}, {EXDEV, 17}, {EINVAL, 31},
  };
  for (auto [e, dos] : reading) EXPECT_EQ(error_from_errno(e), dos) << e;
  EXPECT_EQ(error_from_errno(ENOSPC, true), 101);
  EXPECT_EQ(error_from_errno(EDQUOT, true), 101);
}

TEST(DosErrors, OperationsReportDosNumbers) {
  test::TempDir t;
  put(t.file("ro.dat"), "old");
  ASSERT_EQ(::chmod(t.file("ro.dat").c_str(), 0444), 0);
  ASSERT_EQ(::mkdir(t.file("sub").c_str(), 0755), 0);

  File f;
  EXPECT_EQ(f.open(t.file("missing.dat"), Mode::Read), kFileNotFound);
  // The host reports ENOENT both for this and for the open above. DOS callers expect a missing
  // file and a missing directory to be told apart, so errno alone can't decide the result.
  EXPECT_EQ(f.open(t.file("nodir/missing.dat"), Mode::Read), kPathNotFound);
  EXPECT_EQ(f.create(t.file("nodir/new.dat")), kPathNotFound);
  EXPECT_EQ(f.open(t.file("sub"), Mode::Read), kAccessDenied);
  // Read-only means no write permission, for root as well.
  EXPECT_EQ(f.open(t.file("RO.DAT"), Mode::ReadWrite), kAccessDenied);
  EXPECT_EQ(f.create(t.file("ro.dat")), kAccessDenied);
  // On the host, deleting needs write permission on the directory, not on the file, so unlink
  // alone would succeed here. The refusal has to come from looking at the file's own mode.
  EXPECT_EQ(erase(t.file("ro.dat")), kAccessDenied);
  EXPECT_EQ(test::ReadText(t.file("ro.dat")), "old");
  EXPECT_EQ(f.open(t.file("ro.dat"), Mode::Read), kOk);
  f.close();

  // The file was closed just above, so each operation must report the bad handle. For the read
  // this comes before the null buffer and count could matter.
  EXPECT_EQ(f.read(nullptr, 0, nullptr), kBadHandle);
  EXPECT_EQ(f.write("x", 1), kBadHandle);
  EXPECT_EQ(f.close(), kBadHandle);

  EXPECT_EQ(erase(t.file("missing.dat")), kFileNotFound);
  EXPECT_EQ(erase(t.file("sub")), kAccessDenied);
  EXPECT_EQ(mkdir(t.file("SUB")), kAccessDenied);  // exists, found ignoring case
  EXPECT_EQ(chdir(t.file("nodir")), kPathNotFound);
  EXPECT_EQ(rmdir(t.file("nodir")), kPathNotFound);
}

TEST(DosFiles, SeekTruncateAndSize) {
  test::TempDir t;
  File f;
  ASSERT_EQ(f.create(t.file("a.bin")), kOk);
  ASSERT_EQ(f.write("0123456789", 10), kOk);
  int64_t pos = -1;
  ASSERT_EQ(f.seek(4), kOk);
  ASSERT_EQ(f.tell(&pos), kOk);
  EXPECT_EQ(pos, 4);
  // Truncation cuts at the current position: ten bytes were written and the position is 4, so four
  // bytes remain and both size and seek_end give 4.
  ASSERT_EQ(f.truncate(), kOk);
  ASSERT_EQ(f.size(&pos), kOk);
  EXPECT_EQ(pos, 4);
  ASSERT_EQ(f.seek_end(&pos), kOk);
  EXPECT_EQ(pos, 4);
  ASSERT_EQ(f.seek(0), kOk);
  char buf[16];
  size_t got = 0;
  ASSERT_EQ(f.read(buf, sizeof buf, &got), kOk);  // a short read at the end is no error
  EXPECT_EQ(std::string(buf, got), "0123");
  // A read at a position leaves the file position alone.
  ASSERT_EQ(f.seek(1), kOk);
  ASSERT_EQ(f.read_at(2, buf, sizeof buf, &got), kOk);
  EXPECT_EQ(std::string(buf, got), "23");
  ASSERT_EQ(f.tell(&pos), kOk);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(f.commit(), kOk);

  // A move hands the open handle over and leaves the source closed, so one object owns it at a
  // time.
  File g = std::move(f);
  EXPECT_FALSE(f.is_open());
  EXPECT_TRUE(g.is_open());
}

TEST(DosFiles, RenameRefusesToReplaceButChangesCase) {
  test::TempDir t;
  put(t.file("a.txt"), "A");
  put(t.file("b.txt"), "B");
  // The host's rename would silently replace b.txt. The target is also looked up ignoring case, so
  // B.TXT counts as taken.
  EXPECT_EQ(rename(t.file("A.TXT"), t.file("B.TXT")), kAccessDenied);
  EXPECT_EQ(test::ReadText(t.file("b.txt")), "B");
  // Ignoring case, the new name already exists, but it is the source itself. This must not be
  // mistaken for a clash with another file.
  EXPECT_EQ(rename(t.file("a.txt"), t.file("A.TXT")), kOk);
  EXPECT_EQ(test::ReadText(t.file("A.TXT")), "A");
  // A host stream is used because exists() ignores case and would find A.TXT under the old name.
  EXPECT_FALSE(std::ifstream(t.file("a.txt")).good());
  EXPECT_EQ(rename(t.file("A.TXT"), t.file("c.txt")), kOk);
  EXPECT_EQ(rename(t.file("gone.txt"), t.file("d.txt")), kFileNotFound);
}

TEST(DosFiles, ReadFileHonoursTheLimit) {
  test::TempDir t;
  put(t.file("f.dat"), std::string(100, 'z'));
  std::vector<uint8_t> data;
  EXPECT_EQ(read_file(t.file("F.DAT"), &data), kOk);
  EXPECT_EQ(data.size(), 100u);
  // The file has 100 bytes, one over the limit. The call fails with 8 and empties the vector
  // instead of leaving the first 99 bytes or the earlier contents in it.
  EXPECT_EQ(read_file(t.file("f.dat"), &data, 99), 8);
  EXPECT_TRUE(data.empty());
  EXPECT_EQ(read_file(t.file("none.dat"), &data), kFileNotFound);
}

TEST(DosFiles, AtomicWriteReplacesAndKeepsMode) {
  test::TempDir t;
  put(t.file("Screen.sqz"), "old");
  ASSERT_EQ(::chmod(t.file("Screen.sqz").c_str(), 0640), 0);
  ASSERT_EQ(write_file_atomic(t.file("SCREEN.SQZ"), "new!", 4), kOk);
  EXPECT_EQ(test::ReadText(t.file("Screen.sqz")), "new!");
  struct stat st {};
  ASSERT_EQ(::stat(t.file("Screen.sqz").c_str(), &st), 0);
  // The replacement must take over the old file's permission bits, or a save would quietly change
  // who can read it.
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // Zero bytes is a valid write and still has to create the file.
  ASSERT_EQ(write_file_atomic(t.file("fresh.sqz"), "", 0), kOk);
  EXPECT_TRUE(exists(t.file("fresh.sqz")));
  EXPECT_EQ(write_file_atomic(t.file("nodir/x.sqz"), "x", 1), kPathNotFound);
}

TEST(DosFiles, AtomicWriteFailingHalfWayKeepsTheOldFile) {
  test::TempDir t;
  put(t.file("keep.dat"), "precious");
  // Make writes beyond 4 KB fail as a full disk would.
  struct sigaction ign {}, old_sig {};
  // Passing the size limit raises SIGXFSZ, which kills the process by default. With the signal
  // ignored, write returns an error that the code under test can handle.
  ign.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ign, &old_sig);
  struct rlimit old_lim {};
  getrlimit(RLIMIT_FSIZE, &old_lim);
  struct rlimit lim = old_lim;
  // Only the soft limit is lowered. An unprivileged process could not raise the hard limit again
  // afterwards.
  lim.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  // At 100000 bytes the data is well over the 4096 limit, so the failure comes after part of it
  // has been written.
  std::string big(100000, 'b');
  int err = write_file_atomic(t.file("keep.dat"), big.data(), big.size());
  // The limit and the signal action hold for the whole process, so both are restored before the
  // checks, which may write output of their own.
  setrlimit(RLIMIT_FSIZE, &old_lim);
  sigaction(SIGXFSZ, &old_sig, nullptr);

  EXPECT_EQ(err, kDiskFull);
  EXPECT_EQ(test::ReadText(t.file("keep.dat")), "precious");
  Finder find;
  FindData fd;
  int n = 0;
  // Hidden entries are included so that a leftover temporary whose name starts with a dot would be
  // counted too. Only keep.dat may remain.
  for (int e = find.first(t.path() + "/*.*", kAttrHidden, &fd); e == kOk; e = find.next(&fd)) ++n;
  EXPECT_EQ(n, 1) << "the temporary file was left behind";

  // A read-only file is not replaced either.
  ASSERT_EQ(::chmod(t.file("keep.dat").c_str(), 0444), 0);
  EXPECT_EQ(write_file_atomic(t.file("keep.dat"), "x", 1), kAccessDenied);
  EXPECT_EQ(test::ReadText(t.file("keep.dat")), "precious");
}

// What each kind of target becomes after write_file_atomic(name, "new").
TEST(DosFiles, AtomicWriteGoesThroughNamesThatAreNotRegularFiles) {
  test::TempDir t;
  put(t.file("real.txt"), "old");
  ASSERT_EQ(symlink("real.txt", t.file("link.txt").c_str()), 0);
  // A relative link target is resolved from the link's own directory, so this points into sub,
  // which is made next, at a file that doesn't exist yet.
  ASSERT_EQ(symlink("sub/made.txt", t.file("dangling.txt").c_str()), 0);
  ASSERT_EQ(::mkdir(t.file("sub").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(t.file("fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/null", t.file("null").c_str()), 0);
  // A reader on the FIFO gets what was written.
  std::string from_fifo;
  // Opening a FIFO for writing blocks until someone opens it for reading, so the reader has to be
  // another process. It reads until the writer closes its end.
  const pid_t reader = fork();
  if (reader == 0) {
    std::ifstream in(t.file("fifo"), std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), {});
    put(t.file("fifo.out"), got);
    // Leaving through _exit keeps the child from running the rest of the tests or the parent's
    // cleanup.
    _exit(0);
  }
  ASSERT_EQ(write_file_atomic(t.file("fifo"), "new", 3), kOk);
  // Once the child has ended, fifo.out is complete and can be compared.
  waitpid(reader, nullptr, 0);
  struct stat st {};
  // lstat looks at the name itself, while stat follows links. The checks below use lstat to prove
  // a link survived and stat to examine the device behind it.
  EXPECT_TRUE(lstat(t.file("fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(test::ReadText(t.file("fifo.out")), "new");

  ASSERT_EQ(write_file_atomic(t.file("null"), "new", 3), kOk);  // the device stays a device
  EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
  EXPECT_TRUE(lstat(t.file("null").c_str(), &st) == 0 && S_ISLNK(st.st_mode));

  ASSERT_EQ(write_file_atomic(t.file("link.txt"), "new", 3), kOk);  // the target is replaced, the link kept
  EXPECT_TRUE(lstat(t.file("link.txt").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_EQ(test::ReadText(t.file("real.txt")), "new");

  ASSERT_EQ(write_file_atomic(t.file("dangling.txt"), "new", 3), kOk);  // the missing target is made
  EXPECT_TRUE(lstat(t.file("dangling.txt").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_EQ(test::ReadText(t.file("sub/made.txt")), "new");

  // "-" is standard output.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  // Descriptor 1 is pointed at the pipe for this one call and restored before any check, so test
  // output can't mix with the data. Three bytes fit in the pipe's buffer, so no reader is needed
  // while writing.
  const int saved = dup(1);
  dup2(out[1], 1);
  const int rc = write_file_atomic("-", "new", 3);
  dup2(saved, 1);
  close(out[1]);
  char buf[8] = {};
  EXPECT_EQ(rc, kOk);
  EXPECT_EQ(read(out[0], buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf), "new");
  close(out[0]);
  close(saved);
}

TEST(DosFiles, StaleTemporariesOfDeadProcessesAreRemovedByTheNextWriter) {
  test::TempDir t;
  put(t.file("L.TXL"), "old");
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  // Reaping the child frees its process number. An unreaped child would still hold it and could
  // pass for a running process.
  waitpid(dead, nullptr, 0);
  const std::string d = std::to_string(dead), live = std::to_string(getpid());
  // Two temporary name forms carry the dead process number and one carries this test's own. The
  // last name merely shares the prefix and must survive.
  for (const std::string& n : std::vector<std::string>{"L.TXL." + d + ".$$$", ".L.TXL." + d + ".a1B2c3", "L.TXL." + live + ".$$$",
                               "L.TXL.notes"})
    put(t.file(n), "x");
  ASSERT_EQ(write_file_atomic(t.file("L.TXL"), "new", 3), kOk);
  EXPECT_FALSE(exists(t.file("L.TXL." + d + ".$$$")));
  EXPECT_FALSE(exists(t.file(".L.TXL." + d + ".a1B2c3")));
  EXPECT_TRUE(exists(t.file("L.TXL." + live + ".$$$")));  // its process still runs
  EXPECT_TRUE(exists(t.file("L.TXL.notes")));
}

TEST(DosFiles, RegularOnlyOpensRefuseFifosAtOnce) {
  test::TempDir t;
  ASSERT_EQ(mkfifo(t.file("fifo").c_str(), 0644), 0);
  File f;
  // The final argument accepts regular files only. An ordinary blocking open for reading would
  // hang here, since nothing has the FIFO open for writing.
  EXPECT_EQ(f.open(t.file("fifo"), Mode::Read, true), kAccessDenied);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(read_file(t.file("fifo"), &bytes, 100, true), kAccessDenied);
  // Without the regular-only flag a device may be read, but this one has no end, so the limit is
  // what stops the read.
  EXPECT_EQ(read_file("/dev/zero", &bytes, 100), 8);  // bounded
}

TEST(DosWildcards, MatchWithinTheEightThreeParts) {
  struct Case { const char* pattern; const char* name; bool match; };
  const Case cases[] = {
      {"*.*", "main.sqz", true},        {"*.*", "README", true},
      {"*", "main.sqz", true},          {"*.SQZ", "main.sqz", true},
      {"*.sqz", "main.sqx", false},     {"*.sqz", "main.sqz.bak", false},
      {"M*.SQZ", "main.sqz", true},     {"M*.SQZ", "amain.sqz", false},
      {"*N.SQZ", "main.sqz", true},     {"MA?N.*", "main.txt", true},
      {"MA?N.*", "man.txt", false},     {"FILE????.TXT", "file.txt", true},
      {"FILE????.TXT", "file12345.txt", false},
      {"*.", "README", true},           {"*.", "main.sqz", false},
      {"MAIN", "main", true},           {"MAIN", "main.sqz", false},
      {"*.T?", "a.t", true},            {"*.T?", "a.txt", false},
      {"A.*", "a", true},               {"??.*", "abc.d", false},
      {"*.*", ".profile", true},        {"*.gz", "x.tar.gz", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// Gives each search test the same six entries, differing in case, extension, hidden name, write
// permission and kind.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    put(t.file("a.sqz"), "12345");
    put(t.file("B.SQZ"), "");
    put(t.file("c.txt"), "");
    put(t.file(".hidden.sqz"), "");
    put(t.file("ro.sqz"), "");
    ::chmod(t.file("ro.sqz").c_str(), 0444);
    ::mkdir(t.file("dir.sqz").c_str(), 0755);
  }
  // Collects results by the name found on disk, so tests don't depend on directory order. It also
  // requires the search to end with 18 and to repeat 18 when asked again.
  std::map<std::string, FindData> find(const std::string& pattern, uint8_t attr) {
    std::map<std::string, FindData> out;
    Finder f;
    FindData fd;
    int e = f.first(pattern, attr, &fd);
    for (; e == kOk; e = f.next(&fd)) out[fd.name] = fd;
    EXPECT_EQ(e, 18);
    EXPECT_EQ(f.next(&fd), 18);
    return out;
  }
  test::TempDir t;
};

TEST_F(FindTest, NormalSearchSkipsHiddenAndDirectories) {
  auto found = find(t.path() + "\\*.SQZ", 0);
  // Five of the six entries fit the pattern. The hidden file and the directory drop out because
  // attribute 0 doesn't ask for them, which leaves three.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found.count("a.sqz"), 1u);
  EXPECT_EQ(found.count("B.SQZ"), 1u);
  EXPECT_EQ(found["a.sqz"].size, 5u);
  EXPECT_EQ(found["a.sqz"].attr, 0);
  // Read-only files are returned without being asked for, with the attribute set.
  EXPECT_EQ(found["ro.sqz"].attr, kAttrReadOnly);
  // A fresh file is stamped after 1980 with a valid month and day.
  uint16_t date = found["a.sqz"].date;
  // The top seven bits count years from 1980, so more than 40 means later than 2020. The month is
  // in the four bits below them and the day in the lowest five.
  EXPECT_GT(date >> 9, 40);
  EXPECT_GE((date >> 5) & 15, 1);
  EXPECT_GE(date & 31, 1);
}

TEST_F(FindTest, HiddenAndDirectoryEntriesWhenAskedFor) {
  auto found = find(t.path() + "/*.*", kAttrHidden | kAttrDirectory);
  EXPECT_EQ(found[".hidden.sqz"].attr, kAttrHidden);
  EXPECT_EQ(found["dir.sqz"].attr, kAttrDirectory);
  EXPECT_EQ(found[".."].attr, kAttrDirectory);
  // The attributes widen a search rather than filter it, so ordinary files still appear. Each kind
  // needs its own bit, and asking for directories alone leaves the hidden file out.
  EXPECT_EQ(found.count("c.txt"), 1u);
  EXPECT_EQ(find(t.path() + "/*.*", kAttrDirectory).count(".hidden.sqz"), 0u);
}

TEST_F(FindTest, NoMatchesAndMissingDirectories) {
  Finder f;
  FindData fd;
  EXPECT_EQ(f.first(t.path() + "/*.dbf", 0, &fd), 18);
  // An existing directory with no match gives 18, while a missing directory is reported as a bad
  // path.
  EXPECT_EQ(f.first(t.path() + "/nodir/*.*", 0, &fd), kPathNotFound);
  // A pattern without wildcards works as a lookup ignoring case, and the name returned is the one
  // on disk.
  EXPECT_EQ(f.first(t.path() + "/A.SQZ", 0, &fd), kOk);
  EXPECT_EQ(fd.name, "a.sqz");
}

TEST(DosDisk, FreeSpaceOfTheFileSystem) {
  test::TempDir t;
  EXPECT_GT(disk_free(t.path()), 0u);
  // A file not yet created still gets an answer, so a caller can check for room before writing it.
  EXPECT_GT(disk_free(t.file("not-yet.dat")), 0u);
}

}  // namespace
}  // namespace zynex::platform::dos
