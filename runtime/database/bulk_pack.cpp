// Pack and PackMemoFile: write packed copies of the DBF and its DBT beside
// them and put both in place as one step (RenamePair), so that at every
// moment the pair on disk is the old one or the packed one.
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/database/bulk.h"
#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/output_screen.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/units.h"

namespace zynex::db {

namespace {

namespace dos = platform::dos;

BulkState g_bulk;

constexpr size_t kPackChunk = 256 * 1024;

std::string pack_context(const WorkArea& wa) { return "Error packing " + wa.file_name; }

void probe(int step) {
  if (g_bulk.step_probe) g_bulk.step_probe(step);
}

std::string percent_text(int64_t r, int64_t count) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(r * 100 / count));
  return std::string(buf) + "% complete.";
}

// Reads a waiting key; true when it was Esc and the user confirmed the abort.
bool user_aborts() {
  if (!KeyPressed()) return false;
  uint8_t ch = ReadKey();
  if (ch == 0) {
    ReadKey();
    return false;
  }
  if (ch != 27) return false;
  screen_tty::FreshLine();
  return screen_tty::AskYesNo("Abort Pack? [y/n] ");
}

// The packed copy being written; removed unless it was put in place.
struct PackCopy {
  std::string host;       // host name of the temporary
  dos::File file;
  bool placed = false;
  ~PackCopy() {
    file.close();
    if (!placed && !host.empty()) ::unlink(host.c_str());
  }
};

constexpr int64_t kWritebackStep = 8 * 1024 * 1024;

// Starts the kernel writing the copy's bytes from `*flushed` to `end` once
// enough of them have gathered, so the final sync waits for the last few
// only. It asks for no durability: the copy is synced before the renames.
void start_writeback(int fd, int64_t* flushed, int64_t end) {
  if (end - *flushed < kWritebackStep) return;
  ::sync_file_range(fd, *flushed, end - *flushed, SYNC_FILE_RANGE_WRITE);
  *flushed = end;
}

// True when the kernel says that none of the cached pages of `fd` is dirty
// or being written; false when it cannot tell.
bool all_pages_clean(int fd) {
  struct {
    uint64_t off, len;
  } range{0, 0};  // the whole file
  struct {
    uint64_t cache, dirty, writeback, evicted, recently_evicted;
  } stat{};
  constexpr long kCachestat = 451;  // the same number on every architecture
  return ::syscall(kCachestat, fd, &range, &stat, 0) == 0 && stat.dirty == 0 && stat.writeback == 0;
}

// Drops the original's cached pages behind the copy, in a thread of its
// own: once the copy is in place the original is released, and freeing its
// pages then would keep the caller waiting. Only clean pages are dropped
// (where the original has dirty ones nothing is done, since dropping would
// write them), so the file's contents are untouched; a process still
// reading the original reads them from the disk again.
class PageDropper {
 public:
  explicit PageDropper(int fd) : fd_(fd) {
    if (!all_pages_clean(fd)) return;
    // The thread takes no signal: the program's handlers run in its own.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
  ~PageDropper() { finish(); }
  PageDropper(const PageDropper&) = delete;
  PageDropper& operator=(const PageDropper&) = delete;

  // The original's bytes before `end` are no longer needed. They are
  // dropped in whole steps: the kernel keeps a large page that a range
  // covers in part.
  void behind(int64_t end) {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      end_ = end / kStep * kStep;
    }
    wake_.notify_one();
  }

  // Drops the rest and waits for the thread; call it before the original
  // is closed.
  void finish() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

 private:
  static constexpr int64_t kStep = 2 * 1024 * 1024;

  void run() {
    int64_t dropped = 0;
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [&] { return done_ || end_ > dropped; });
      const bool last = done_;
      const int64_t end = end_;
      hold.unlock();
      // The last call drops everything from `dropped` to the end.
      if (last || end > dropped) ::posix_fadvise(fd_, dropped, last ? 0 : end - dropped, POSIX_FADV_DONTNEED);
      if (last) return;
      dropped = end;
      hold.lock();
    }
  }

  const int fd_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  int64_t end_ = 0;
  bool done_ = false;
};

// Copies the records (without the deleted ones when `drop_deleted`) to the
// copy, their memo texts to `memo`, in chunks. False when the user aborted
// or with the error raised.
bool copy_records(WorkArea& wa, PackCopy& copy, MemoCopy* memo, bool drop_deleted, int32_t* kept,
                  PageDropper& old_pages) {
  const DbfSettings& s = Settings();
  const std::string context = pack_context(wa);
  const size_t reclen = wa.record_length;
  const size_t per_chunk = std::max<size_t>(1, kPackChunk / reclen);
  std::vector<uint8_t> in(per_chunk * reclen), out;
  out.reserve(in.size());

  const int col = screen_tty::CursorCol(), row = screen_tty::CursorRow();
  int last_percent = -1;
  int64_t written = wa.header_length, flushed = 0;
  *kept = 0;
  int err = 0;
  for (int64_t r = 1; r <= wa.count && err == 0;) {
    if (drop_deleted && s.esc_abort && user_aborts()) return false;
    const size_t n = static_cast<size_t>(std::min<int64_t>(per_chunk, wa.count - r + 1));
    size_t got = 0;
    err = wa.file.read_at(RecordOffset(wa, static_cast<int32_t>(r)), in.data(), n * reclen, &got);
    if (err == 0 && got != n * reclen) err = 213;
    if (err != 0) break;
    out.clear();
    for (size_t i = 0; i < n; ++i, ++r) {
      const uint8_t* rec = &in[i * reclen];
      if (drop_deleted && s.show_progress && static_cast<int>(r * 100 / wa.count) != last_percent) {
        last_percent = static_cast<int>(r * 100 / wa.count);
        screen_tty::MoveTo(col, row);
        screen_tty::Write(percent_text(r, wa.count));
      }
      if (drop_deleted && rec[0] == '*') continue;
      out.insert(out.end(), rec, rec + reclen);
      if (memo && !memo->Add(&out[out.size() - reclen], static_cast<int32_t>(r))) return false;
      ++*kept;
    }
    if (!out.empty()) err = copy.file.write(out.data(), out.size());
    written += static_cast<int64_t>(out.size());
    if (err == 0) start_writeback(copy.file.fd(), &flushed, written);
    old_pages.behind(RecordOffset(wa, static_cast<int32_t>(r)));
    if (err == 0) probe(kPackCopying);
    if (err == 0 && g_bulk.progress) g_bulk.progress(r - 1, wa.count);
  }
  if (err != 0) {
    RaiseError(err, context);
    return false;
  }
  return true;
}

// Writes `iov` (bytes of a map) to `fd` at its position, whatever the
// system call takes at a time. Returns 0 or an error number.
int write_gathered(int fd, std::vector<iovec>& iov) {
  size_t i = 0;
  while (i < iov.size()) {
    const ssize_t n = ::writev(fd, iov.data() + i, static_cast<int>(std::min<size_t>(iov.size() - i, IOV_MAX)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return dos::error_from_errno(errno, true);
    if (n == 0) return dos::kDiskFull;
    for (size_t left = static_cast<size_t>(n); left > 0;) {
      const size_t take = std::min(left, iov[i].iov_len);
      iov[i].iov_base = static_cast<uint8_t*>(iov[i].iov_base) + take;
      iov[i].iov_len -= take;
      left -= take;
      if (iov[i].iov_len == 0) ++i;
    }
  }
  iov.clear();
  return 0;
}

// Copies `len` bytes at `from` of `in` to `out` at its position inside the
// kernel. Returns 0, -1 when the kernel refuses the copy between these
// files before copying anything (nothing is copied then), or an error.
int kernel_copy(int in, int64_t from, int out, size_t len) {
  loff_t at = from;
  bool started = false;
  while (len > 0) {
    const ssize_t n = ::copy_file_range(in, &at, out, nullptr, len, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && !started &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF))
      return -1;
    if (n < 0) return dos::error_from_errno(errno, true);
    if (n == 0) return 213;
    started = true;
    len -= static_cast<size_t>(n);
  }
  return 0;
}

// copy_records for a file without memo fields: each chunk read is written
// from where it was read, its kept stretches gathered with writev, so a kept
// byte is copied into the process once and out once. A chunk kept whole that
// lies alike within a page in both files is copied inside the kernel, which
// can share the blocks instead of writing them again where the file system
// allows it. False when the user aborted or with the error raised.
bool copy_stretches(WorkArea& wa, PackCopy& copy, bool drop_deleted, int32_t* kept, PageDropper& old_pages) {
  constexpr int64_t kPage = 4096;
  const bool poll = drop_deleted && Settings().esc_abort;
  const size_t reclen = wa.record_length;
  const size_t per_chunk = std::max<size_t>(1, kPackChunk / reclen);
  const int in = wa.file.fd(), out = copy.file.fd();
  std::vector<uint8_t> buf(per_chunk * reclen);
  std::vector<iovec> iov;
  bool kernel = true;
  int64_t written = wa.header_length;  // where the copy's next byte goes
  int64_t flushed = 0;                 // where writeback was last started
  *kept = 0;
  int err = 0;
  for (int64_t r = 1; r <= wa.count && err == 0;) {
    if (poll && user_aborts()) return false;
    const size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(per_chunk), wa.count - r + 1));
    const int64_t at = RecordOffset(wa, static_cast<int32_t>(r));
    size_t got = 0;
    err = wa.file.read_at(at, buf.data(), n * reclen, &got);
    if (err == 0 && got != n * reclen) err = 213;
    if (err != 0) break;
    r += static_cast<int64_t>(n);
    size_t start = SIZE_MAX;  // of the kept stretch being passed
    for (size_t i = 0; i < n; ++i) {
      const bool keep = !drop_deleted || buf[i * reclen] != '*';
      if (keep && start == SIZE_MAX) start = i;
      if (!keep && start != SIZE_MAX) {
        iov.push_back({buf.data() + start * reclen, (i - start) * reclen});
        start = SIZE_MAX;
      }
      *kept += keep;
    }
    if (start != SIZE_MAX) iov.push_back({buf.data() + start * reclen, (n - start) * reclen});
    const size_t bytes = n * reclen;
    const bool whole = iov.size() == 1 && iov[0].iov_len == bytes;
    if (kernel && whole && (written - at) % kPage == 0) {
      const int k = kernel_copy(in, at, out, bytes);
      if (k > 0) err = k;
      if (k == 0) iov.clear();
      if (k < 0) kernel = false;
      if (k == 0) written += static_cast<int64_t>(bytes);
    }
    for (const iovec& v : iov) written += static_cast<int64_t>(v.iov_len);
    if (err == 0) err = write_gathered(out, iov);
    if (err == 0) start_writeback(out, &flushed, written);
    old_pages.behind(at + static_cast<int64_t>(bytes));
    if (err == 0) probe(kPackCopying);
    if (err == 0 && g_bulk.progress) g_bulk.progress(r - 1, wa.count);
  }
  if (err != 0) {
    RaiseError(err, pack_context(wa));
    return false;
  }
  return true;
}

// Creates the copy with the original's header and file mode, locked so that
// other processes wait for the pack once it is in place.
bool start_copy(WorkArea& wa, PackCopy& copy, const std::string& host) {
  const std::string context = pack_context(wa);
  std::vector<uint8_t> header(wa.header_length);
  size_t got = 0;
  int err = wa.file.read_at(0, header.data(), header.size(), &got);
  if (err == 0 && got != header.size()) err = 213;
  if (err == 0) {
    copy.host = dos::temp_name(host);
    err = copy.file.create(copy.host);
    if (err != 0) copy.host.clear();  // nothing was created
  }
  if (err == 0) err = copy.file.lock(true);
  if (err == 0) {
    struct stat st {};
    if (::fstat(wa.file.fd(), &st) == 0) ::fchmod(copy.file.fd(), st.st_mode & 07777);
    err = copy.file.write(header.data(), header.size());
  }
  if (err != 0) {
    RaiseError(err, context);
    return false;
  }
  return true;
}

// Completes the copy's header and 1Ah byte and commits it.
bool finish_copy(WorkArea& wa, PackCopy& copy, int32_t kept) {
  WorkArea packed;
  packed.header = wa.header;
  packed.dbase2 = wa.dbase2;
  packed.header_length = wa.header_length;
  packed.record_length = wa.record_length;
  packed.count = kept;
  uint8_t h[8];
  HeaderUpdateBytes(packed, h, &wa.last_update);
  std::copy(h, h + 8, wa.header.begin());
  const uint8_t eof = 0x1A;
  int err = copy.file.seek(RecordOffset(packed, kept + 1));
  if (err == 0) err = copy.file.write(&eof, 1);
  if (err == 0) err = copy.file.truncate();
  if (err == 0) err = copy.file.seek(0);
  if (err == 0) err = copy.file.write(h, sizeof h);
  if (err == 0) err = copy.file.commit();
  if (err != 0) {
    RaiseError(err, pack_context(wa));
    return false;
  }
  return true;
}

void pair_probe(int step) {
  probe(step == 1 ? kPackMarked : step == 2 ? kPackHalfReplaced : kPackReplaced);
}

}  // namespace

bool RewriteFile(WorkArea& wa, bool drop_deleted) {
  WriteScope scope(wa, drop_deleted ? "Pack" : "PackMemoFile", /*repairing=*/true);
  if (!scope.ok()) return false;
  const std::string host = HostOf(wa);
  dos::remove_stale_temps(host);
  PackCopy copy;
  if (!start_copy(wa, copy, host)) return false;
  std::unique_ptr<MemoCopy> memo;
  std::string dbt;
  if (wa.has_memo && wa.memo && Engine().memo.pack_copy && Engine().memo.file_name) {
    dbt = Engine().memo.file_name(wa);
    dos::remove_stale_temps(dbt);
    memo = Engine().memo.pack_copy(wa, dos::temp_name(dbt));
    if (!memo) return false;
  }
  int32_t kept = 0;
  PageDropper old_pages(wa.file.fd());
  // Records without memo texts to renumber are copied as they are.
  const bool copied = memo || Settings().show_progress
                          ? copy_records(wa, copy, memo.get(), drop_deleted, &kept, old_pages)
                          : copy_stretches(wa, copy, drop_deleted, &kept, old_pages);
  old_pages.finish();
  if (!copied) return false;
  if (!finish_copy(wa, copy, kept) || (memo && !memo->Finish())) return false;
  probe(kPackCopied);

  std::vector<std::pair<std::string, std::string>> renames;
  if (memo) renames.emplace_back(dos::temp_name(dbt), dbt);
  renames.emplace_back(copy.host, host);
  if (int e = RenamePair(host, renames, pair_probe)) {
    RaiseError(e, pack_context(wa));
    return false;
  }
  copy.placed = true;
  // The area goes on with the copy's handle, which holds the lock.
  wa.file.unlock();
  wa.file = std::move(copy.file);
  ++wa.generation;
  ResetFileMap(wa);
  wa.count = kept;
  wa.claimed_count = static_cast<uint32_t>(kept);
  wa.count_short = false;
  wa.state = kStateAppended;
  wa.header_dated = true;  // the copy's header has today's date and the count
  if (wa.memo && Engine().memo.close && Engine().memo.open) {
    Engine().memo.close(wa);
    Engine().memo.open(wa, zynex::DropExtension(wa.file_name));
    if (ErrorNumber() != 0) return false;
  }
  if (drop_deleted || wa.recno < 1 || wa.recno > wa.count) {
    if (kept == 0) {
      ClearBuffer(wa);
      wa.recno = 0;
      wa.at_end = wa.at_start = true;
      return true;
    }
    wa.recno = 1;
  }
  if (!ReadAndUnpack(wa, wa.recno)) return false;
  wa.at_end = wa.at_start = false;
  return true;
}

BulkState& Bulk() { return g_bulk; }
void ResetBulk() { g_bulk = BulkState{}; }

void Pack() {
  Errors().number = 0;
  WorkArea* wa = Current("Pack");
  if (!wa || wa->count <= 0 || wa->record_length == 0) return;
  if (Settings().confirm_pack) {
    screen_tty::FreshLine();
    if (!screen_tty::AskYesNo("Pack " + wa->file_name + " ?  [y/n] ")) return;
  }
  if (wa->is_virtual) {
    if (Engine().vfile.op) Engine().vfile.op(*wa, kVPack, 0);
    return;
  }
  if (RewriteFile(*wa, true)) probe(kPackDone);
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetBulk(UnitFloor::kDatabase, 50, ResetBulk);

}  // namespace zynex::db
