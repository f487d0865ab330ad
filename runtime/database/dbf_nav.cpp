// Record I/O and navigation: raw reads through a map of the file and writes,
// GoTop, GoBottom, SKIP, GO, Replace, Append, deletion marks.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"

namespace zynex::db {

namespace {

std::string Quoted(const WorkArea& wa) { return "Database \"" + wa.file_name + "\""; }

void SetAtEnd(WorkArea& wa) {
  ClearBuffer(wa);
  wa.recno = wa.count + 1;
  wa.at_end = true;
}

// GoTop on a descriptor: the first visible record, or at end when none is.
void Top(WorkArea& wa) {
  if (wa.count == 0) return;
  if (!ReadAndUnpack(wa, 1)) return;
  while (!IsVisible(wa) && !wa.at_end) {
    const int32_t next = wa.recno + 1;
    if (next > wa.count) {
      SetAtEnd(wa);
      return;
    }
    if (!ReadAndUnpack(wa, next)) return;
  }
}

bool VirtualOp(WorkArea& wa, int code, int32_t n) {
  auto op = Engine().vfile.op;
  return op && op(wa, code, n);
}

}  // namespace

// ---- the file map ----
namespace {

// A copy from the map survives a file cut short underneath: a page past its
// new end raises SIGBUS, and the handler puts a page of zeros in its place,
// so that the copy runs to its end and then reports failure; the record is
// read with pread instead and the file mapped afresh. No jump buffer is set
// up per copy: a scan copies a record at every move.
thread_local volatile sig_atomic_t t_copying = 0;
thread_local volatile sig_atomic_t t_faulted = 0;
uintptr_t g_page_size = 4096;
struct sigaction g_previous_sigbus;

void OnSigbus(int sig, siginfo_t* info, void* context) {
  if (t_copying) {
    const int saved_errno = errno;
    void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(info->si_addr) & ~(g_page_size - 1));
    const bool patched = ::mmap(page, g_page_size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
    errno = saved_errno;
    if (patched) {
      t_faulted = 1;
      return;
    }
  }
  // Not a copy from a map: what was there before.
  if (g_previous_sigbus.sa_flags & SA_SIGINFO) {
    if (g_previous_sigbus.sa_sigaction) return g_previous_sigbus.sa_sigaction(sig, info, context);
  } else if (g_previous_sigbus.sa_handler != SIG_DFL && g_previous_sigbus.sa_handler != SIG_IGN) {
    return g_previous_sigbus.sa_handler(sig);
  }
  signal(SIGBUS, SIG_DFL);
  raise(SIGBUS);
}

void GuardMaps() {
  static const bool installed = [] {
    if (const long page = ::sysconf(_SC_PAGESIZE); page > 0) g_page_size = static_cast<uintptr_t>(page);
    struct sigaction sa {};
    sa.sa_sigaction = OnSigbus;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    return sigaction(SIGBUS, &sa, &g_previous_sigbus) == 0;
  }();
  (void)installed;
}

// False when a page of the copy lay past the end of the file.
bool CopyFromMap(uint8_t* to, const uint8_t* from, size_t n) {
  t_faulted = 0;
  t_copying = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_copying = 0;
  return !t_faulted;
}

}  // namespace

void FileMap::map(int fd) {
  reset();
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return;
  GuardMaps();
  data_ = static_cast<const uint8_t*>(p);
  size_ = static_cast<size_t>(st.st_size);
}

bool FileMap::copy(size_t pos, uint8_t* to, size_t n) const { return CopyFromMap(to, data_ + pos, n); }

void FileMap::reset() {
  asked_ = false;
  if (data_) ::munmap(const_cast<uint8_t*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
}

void ResetFileMap(WorkArea& wa) { wa.map.reset(); }

int WriteFileBytes(WorkArea& wa, int64_t pos, const void* data, size_t n) { return wa.file.write_at(pos, data, n); }

// ---- raw record I/O ----
namespace {

// Record n (in range) copied from the map as the image: false, with the
// image as it was, when the map does not hold it whole or its first byte is
// no deletion flag (a record past the end of a file cut short underneath).
inline bool ReadFromMap(WorkArea& wa, int32_t n) {
  const int64_t pos = RecordOffset(wa, n);
  const size_t len = wa.record_length;
  if (static_cast<uint64_t>(pos) + len > wa.map.size()) return false;
  if (wa.incoming.size() != len) [[unlikely]]
    wa.incoming.resize(len);
  if (!CopyFromMap(wa.incoming.data(), wa.map.data() + pos, len)) [[unlikely]] {
    wa.map.map(wa.file.fd());  // drops the pages of zeros
    return false;
  }
  if (wa.incoming[0] != ' ' && wa.incoming[0] != '*') return false;
  wa.image.swap(wa.incoming);
  wa.recno = n;
  wa.read_generation = wa.memo_generation = wa.generation;
  return true;
}

// A write of the record read (a Replace, a deletion mark) into a pair that
// replaced the one it was read from would land on another record.
bool ReadFromThisPair(WorkArea& wa, std::string_view op) {
  if (wa.read_generation == wa.generation) return true;
  RaiseError(212, "Record " + std::to_string(wa.recno) + " of " + wa.file_name +
                      " was read before another process packed the file; read it again [" + std::string(op) + "]");
  return false;
}

// An append of a buffer whose memo fields hold block numbers of a DBT that
// has since been replaced would point into texts of other records.
bool MemoRefsOfThisPair(WorkArea& wa) {
  if (wa.memo_generation == kNoMemoRefs || wa.memo_generation == wa.generation) return true;
  for (const FieldEntry& f : wa.fields) {
    if (f.type != 'M') continue;
    const auto block = ParseLong(std::string_view(reinterpret_cast<const char*>(wa.image.data()) + f.offset, f.length));
    if (block && *block != 0) {
      RaiseError(212, "The memo texts of the record for " + wa.file_name +
                          " were written before another process packed the file; write them again [Append]");
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadRecord(WorkArea& wa, int32_t n) {
  if (wa.is_virtual) return VirtualOp(wa, kVRead, n);
  if (n < 1 || n > wa.count) {
    RaiseError(212, "Invalid record number = " + std::to_string(n) + " (" + wa.file_name + ")  [GetDbfRecord]");
    return false;
  }
  wa.at_end = wa.at_start = false;
  const int64_t pos = RecordOffset(wa, n);
  const size_t len = wa.record_length;
  if (static_cast<uint64_t>(pos) + len > wa.map.size()) wa.map.grow(wa.file.fd());  // the file grew since it was mapped
  if (ReadFromMap(wa, n)) return true;
  // Not in the map: read with pread. The image changes only once the
  // record was read whole.
  wa.incoming.resize(len);
  size_t got = 0;
  int e = wa.file.read_at(pos, wa.incoming.data(), len, &got);
  if (e == 0 && got != len) e = 213;
  if (e != 0) {
    wa.map.map(wa.file.fd());
    RaiseError(e, "File:  " + wa.file_name + "  [GetDbfRecord]");
    return false;
  }
  wa.image.swap(wa.incoming);
  wa.recno = n;
  wa.read_generation = wa.memo_generation = wa.generation;
  return true;
}

bool WriteRecord(WorkArea& wa, int32_t n) {
  if (wa.is_virtual) return VirtualOp(wa, kVWrite, n);
  if (n < 1) {
    RaiseError(212, "Invalid record number = " + std::to_string(n) + " (" + wa.file_name + ")  [PutDbfRecord]");
    return false;
  }
  // An append goes after the records other processes appended meanwhile.
  const bool append = n > wa.count;
  WriteScope scope(wa, "Replace/Append/PutDbfRecord");
  if (!scope.ok()) return false;
  if (append ? !MemoRefsOfThisPair(wa) : !ReadFromThisPair(wa, "Replace/PutDbfRecord")) return false;
  if (append) n = wa.count + 1;
  // An append writes the end byte with the record, in one write; during an
  // AppendFrom its commit writes it.
  const bool with_end = append && !wa.deferred_count;
  std::vector<uint8_t> appended;
  if (with_end) {
    appended.reserve(wa.record_length + 1);
    appended.assign(wa.image.begin(), wa.image.begin() + wa.record_length);
    appended.push_back(0x1A);
  }
  const uint8_t* out = with_end ? appended.data() : wa.image.data();
  if (int e = WriteFileBytes(wa, RecordOffset(wa, n), out, wa.record_length + (with_end ? 1 : 0))) {
    RaiseError(e, "File:  " + wa.file_name + " [Replace/Append/PutDbfRecord]");
    return false;
  }
  // The count grows only once the record is on disk, and reaches the
  // header at once, so that other processes append after it.
  if (append) wa.count = n;
  wa.recno = n;
  wa.read_generation = wa.memo_generation = wa.generation;
  if (append)
    wa.state = kStateAppended;
  else if (wa.state != kStateAppended)
    wa.state = kStateRewritten;
  if (append && !UpdateHeader(wa, " [Replace/Append/PutDbfRecord]", with_end)) return false;
  if (Settings().commit_writes) return FlushFile(wa);
  return true;
}

bool AppendRecords(WorkArea& wa, const uint8_t* images, int32_t n) {
  if (n <= 0) return true;
  const size_t reclen = wa.record_length;
  if (wa.is_virtual) {
    for (int32_t i = 0; i < n; ++i) {
      std::memcpy(wa.image.data(), images + static_cast<size_t>(i) * reclen, reclen);
      if (!WriteRecord(wa, wa.count + 1)) return false;
    }
    return true;
  }
  WriteScope scope(wa, "Replace/Append/PutDbfRecord");
  if (!scope.ok()) return false;
  if (int e = WriteFileBytes(wa, RecordOffset(wa, wa.count + 1), images, static_cast<size_t>(n) * reclen)) {
    RaiseError(e, "File:  " + wa.file_name + " [Replace/Append/PutDbfRecord]");
    return false;
  }
  wa.count += n;
  wa.recno = wa.count;
  wa.state = kStateAppended;
  std::memcpy(wa.image.data(), images + static_cast<size_t>(n - 1) * reclen, reclen);
  if (!UpdateHeader(wa, " [Replace/Append/PutDbfRecord]")) return false;
  if (Settings().commit_writes) return FlushFile(wa);
  return true;
}

bool WriteUnwritten(WorkArea& wa) {
  if (wa.unwritten.empty() || wa.record_length == 0) return true;
  // The block keeps its room for the next one.
  const bool ok =
      AppendRecords(wa, wa.unwritten.data(), static_cast<int32_t>(wa.unwritten.size() / wa.record_length));
  wa.unwritten.clear();
  return ok;
}

bool ReadAndUnpack(WorkArea& wa, int32_t n) {
  if (!ReadRecord(wa, n)) return false;
  UnpackRecord(wa);
  return true;
}

bool IsVisible(WorkArea& wa) {
  if (!Engine().settings.skip_deleted) return true;
  if (wa.is_virtual) {
    auto deleted = Engine().vfile.deleted;
    return !(deleted && deleted(wa, wa.recno));
  }
  return wa.image.empty() || wa.image[0] != '*';
}

void GetDbfRecord(int32_t n) {
  // The buffer keeps the record it holds: decode what it has not decoded.
  if (WorkArea* wa = Current("GetDbfRecord")) {
    DecodeAll(*wa);
    ReadRecord(*wa, n);
  }
}

std::string_view RecordText() {
  WorkArea* wa = Current("RecordText");
  if (!wa) return {};
  return std::string_view(reinterpret_cast<const char*>(wa->image.data()), wa->image.size());
}

void PutDbfRecord(int32_t n) {
  if (WorkArea* wa = Current("PutDbfRecord")) WriteRecord(*wa, n);
}

// ---- navigation ----
void GoTop() {
  if (WorkArea* wa = Current("GoTop")) Top(*wa);
}

void GoBottom() {
  WorkArea* wa = Current("GoBottom");
  if (!wa || wa->count == 0) return;
  if (!ReadAndUnpack(*wa, wa->count)) return;
  while (!IsVisible(*wa)) {
    const int32_t prev = wa->recno - 1;
    if (prev < 1) {
      SetAtEnd(*wa);
      return;
    }
    if (!ReadAndUnpack(*wa, prev)) return;
  }
}

namespace {

// SKIP other than one record forward through the map.
[[gnu::noinline]] void SkipChecked(int32_t n) {
  WorkArea* wa = Current("SKIP");
  if (!wa) return;
  if (n == 0) {
    if (wa->count == 0 || wa->at_end) {
      ClearBuffer(*wa);
    } else {
      ReadAndUnpack(*wa, wa->recno);
    }
    return;
  }
  if (n > 0 && wa->count == 0) {
    wa->at_end = wa->at_start = true;
    RaiseError(212, Quoted(*wa) + " is empty. [SKIP]");
    return;
  }
  if (n > 0 && wa->at_end) {
    RaiseError(212, Quoted(*wa) + " is past EOF. [SKIP]");
    return;
  }
  if (n < 0 && (wa->at_start || wa->count == 0)) return;
  wa->at_end = wa->at_start = false;
  const int step = n > 0 ? 1 : -1;
  const int64_t wanted = n > 0 ? static_cast<int64_t>(n) : -static_cast<int64_t>(n);
  int64_t moved = 0;
  while (moved < wanted) {
    const int64_t next = static_cast<int64_t>(wa->recno) + step;
    if (next > wa->count) {
      SetAtEnd(*wa);
      return;
    }
    if (next < 1) {
      Top(*wa);
      wa->at_start = true;
      return;
    }
    if (!ReadAndUnpack(*wa, static_cast<int32_t>(next))) return;
    if (IsVisible(*wa)) ++moved;
  }
}

}  // namespace

void SKIP(int32_t n) {
  ClearError();
  // One record forward through the map, every move of a scan: what
  // SkipChecked does for it, without its checks and its stack frame.
  WorkArea* wa = Selected();
  if (wa && n == 1 && !wa->is_virtual && !wa->at_end && wa->recno >= 0 && wa->recno < wa->count &&
      !Engine().settings.skip_deleted && ReadFromMap(*wa, wa->recno + 1)) [[likely]] {
    wa->at_start = false;
    UnpackRecord(*wa);
    return;
  }
  SkipChecked(n);
}

void GO(int32_t n) {
  ClearError();
  WorkArea* wa = Current("GO");
  if (!wa) return;
  auto out_of_range = [&] {
    if (wa->is_virtual)
      RaiseError(212, "Attempted to position to record number " + std::to_string(n) + "  Database record count is " +
                          std::to_string(wa->count) + " [VFILES]");
    else
      RaiseError(212, "Invalid record number = " + std::to_string(n) + " " + Quoted(*wa) + " [GO]");
  };
  if (wa->count == 0) {
    wa->at_end = wa->at_start = true;
    ClearBuffer(*wa);
    out_of_range();
    return;
  }
  wa->at_end = wa->at_start = false;
  if (n >= 1 && n <= wa->count) {
    ReadAndUnpack(*wa, n);
    return;
  }
  wa->recno = wa->count + 1;
  wa->at_end = true;
  out_of_range();
}

// ---- writes ----
void Replace() {
  WorkArea* wa = Current("Replace");
  if (!wa) return;
  if (wa->recno < 1) {
    RaiseError(212, Quoted(*wa) + " is empty. [REPLACE]");
    return;
  }
  if (wa->recno > wa->count) {
    RaiseError(212, Quoted(*wa) + " is at EOF. [REPLACE]");
    return;
  }
  PackRecord(*wa);
  if (WriteRecord(*wa, wa->recno)) UnpackRecord(*wa);
}

void Append() {
  WorkArea* wa = Current("Append");
  if (!wa) return;
  PackRecord(*wa);
  if (!WriteRecord(*wa, wa->count + 1)) return;
  UnpackRecord(*wa);  // the write made it current
  wa->at_end = wa->at_start = false;
}

namespace {

void Mark(bool deleted, std::string_view op) {
  WorkArea* wa = Current(op);
  if (!wa || wa->recno < 1 || wa->recno > wa->count) return;
  if (wa->is_virtual) {
    VirtualOp(*wa, deleted ? kVDelete : kVRecall, wa->recno);
    return;
  }
  const uint8_t flag = deleted ? '*' : ' ';
  WriteScope scope(*wa, "DeleteRec/RecallRec");
  if (!scope.ok() || !ReadFromThisPair(*wa, "DeleteRec/RecallRec")) return;
  if (int e = WriteFileBytes(*wa, RecordOffset(*wa, wa->recno), &flag, 1)) {
    RaiseError(e, "File:  " + wa->file_name + " [DeleteRec/RecallRec]");
    return;
  }
  if (wa->buffer) wa->buffer[0] = deleted ? 1 : 0;
  wa->image[0] = flag;
  if (wa->state != kStateAppended) wa->state = kStateRewritten;
}

}  // namespace

void DeleteRec() { Mark(true, "DeleteRec"); }
void RecallRec() { Mark(false, "RecallRec"); }

void ClearRecord() {
  if (WorkArea* wa = Current("ClearRecord")) ClearBuffer(*wa);
}

// ---- state queries ----
bool dEOF() {
  WorkArea* wa = Current("dEOF");
  return wa && wa->at_end;
}

bool dBOF() {
  WorkArea* wa = Current("dBOF");
  return wa && wa->at_start;
}

bool Deleted() {
  WorkArea* wa = Current("Deleted");
  if (!wa) return false;
  if (wa->is_virtual) {
    auto deleted = Engine().vfile.deleted;
    return deleted && deleted(*wa, wa->recno);
  }
  return wa->buffer && wa->buffer[0] != 0;
}

int32_t RecCount() {
  WorkArea* wa = Current("RecCount");
  return wa ? wa->count : 0;
}

bool RefreshRecCount() {
  WorkArea* wa = Current("RefreshRecCount");
  if (!wa) return false;
  // An AppendFrom of this process owns the header until its commit.
  if (wa->is_virtual || wa->deferred_count || UndoPending(*wa)) return true;
  const bool was_empty = wa->count == 0;
  if (int e = ReadHeaderCount(*wa)) {
    RaiseError(e, "File:  " + wa->file_name + " [RefreshRecCount]");
    return false;
  }
  // An empty file's area stands nowhere; with records it stands on the first.
  if (was_empty && wa->count > 0) Top(*wa);
  return true;
}

uint32_t HeaderRecCount() {
  WorkArea* wa = Current("HeaderRecCount");
  if (!wa) return 0;
  return wa->count_short ? wa->claimed_count : static_cast<uint32_t>(wa->count);
}

int32_t RecNo() {
  WorkArea* wa = Current("RecNo");
  return wa ? wa->recno : 0;
}

}  // namespace zynex::db
