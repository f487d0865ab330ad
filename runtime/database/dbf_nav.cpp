// Record I/O and navigation: raw reads and writes with the records read
// ahead, GoTop, GoBottom, SKIP, GO, Replace, Append, deletion marks.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>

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

// ---- records read ahead ----
namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void Forget(ReadAhead& ra) {
  ra.held = 0;
  ra.last = 0;
}

bool SameOpenFile(const WorkArea& a, const WorkArea& b) {
  return &a == &b || (a.ahead.identified && b.ahead.identified && a.ahead.device == b.ahead.device &&
                      a.ahead.inode == b.ahead.inode);
}

// Copies the bytes of a file write that fall on records read ahead.
void Patch(WorkArea& wa, int64_t pos, const uint8_t* data, size_t n) {
  ReadAhead& ra = wa.ahead;
  if (ra.held == 0) return;
  const int64_t begin = RecordOffset(wa, ra.first);
  const int64_t end = begin + static_cast<int64_t>(ra.held) * wa.record_length;
  const int64_t from = std::max(begin, pos), to = std::min(end, pos + static_cast<int64_t>(n));
  if (from < to) std::memcpy(ra.bytes.data() + (from - begin), data + (from - pos), static_cast<size_t>(to - from));
}

// Reads record n into the read-ahead copies: a block of records after (or
// before) it when the walk comes from its neighbour, else the record alone.
// Returns 0, or the error number of the read (213 for a short one).
int Fill(WorkArea& wa, int32_t n) {
  ReadAhead& ra = wa.ahead;
  const size_t reclen = wa.record_length;
  const int32_t per_block =
      Settings().read_ahead ? static_cast<int32_t>(std::max<size_t>(1, kReadAheadBytes / reclen)) : 1;
  int32_t first = n, want = 1;
  if (per_block > 1 && ra.last != 0 && ra.last == n - 1) {
    want = std::min(per_block, wa.count - n + 1);
  } else if (per_block > 1 && ra.last != 0 && ra.last == n + 1) {
    first = std::max(1, n - per_block + 1);
    want = n - first + 1;
  }
  Forget(ra);
  for (;;) {
    const size_t bytes = static_cast<size_t>(want) * reclen;
    if (ra.bytes.size() < bytes) ra.bytes.resize(bytes);
    size_t got = 0;
    const int e = wa.file.read_at(RecordOffset(wa, first), ra.bytes.data(), bytes, &got);
    const int32_t whole = static_cast<int32_t>(got / reclen);
    if (e == 0 && whole > n - first) {
      ra.first = first;
      ra.held = whole;
      ra.filled_ms = NowMs();
      return 0;
    }
    // A block that fails is read again as the one record, so that the
    // outcome is exactly that of reading the record alone.
    if (want == 1) return e ? e : 213;
    first = n;
    want = 1;
  }
}

}  // namespace

void ResetReadAhead(WorkArea& wa) {
  ReadAhead& ra = wa.ahead;
  Forget(ra);
  struct stat st {};
  ra.identified = wa.file.is_open() && ::fstat(wa.file.fd(), &st) == 0;
  ra.device = ra.identified ? static_cast<uint64_t>(st.st_dev) : 0;
  ra.inode = ra.identified ? static_cast<uint64_t>(st.st_ino) : 0;
}

int WriteFileBytes(WorkArea& wa, int64_t pos, const void* data, size_t n) {
  int e = wa.file.seek(pos);
  if (e == 0) e = wa.file.write(data, n);
  for (int s = 1; s <= kEngineSlots; ++s) {
    WorkArea* other = Slot(s);
    if (other && !other->is_virtual && other != &wa && SameOpenFile(wa, *other)) {
      if (e) Forget(other->ahead);
      else Patch(*other, pos, static_cast<const uint8_t*>(data), n);
    }
  }
  // `wa` may be a descriptor outside the slots (Pack's copy).
  if (e) Forget(wa.ahead);
  else Patch(wa, pos, static_cast<const uint8_t*>(data), n);
  return e;
}

// ---- raw record I/O ----
bool ReadRecord(WorkArea& wa, int32_t n) {
  if (wa.is_virtual) return VirtualOp(wa, kVRead, n);
  if (n < 1 || n > wa.count) {
    RaiseError(212, "Invalid record number = " + std::to_string(n) + " (" + wa.file_name + ")  [GetDbfRecord]");
    return false;
  }
  wa.at_end = wa.at_start = false;
  ReadAhead& ra = wa.ahead;
  const bool held = Settings().read_ahead && n >= ra.first && n - ra.first < ra.held &&
                    NowMs() - ra.filled_ms < Engine().read_ahead_ms;
  if (!held) {
    if (int e = Fill(wa, n)) {
      RaiseError(e, "File:  " + wa.file_name + "  [GetDbfRecord]");
      return false;
    }
  }
  std::memcpy(wa.image.data(), ra.bytes.data() + static_cast<size_t>(n - ra.first) * wa.record_length,
              wa.record_length);
  ra.last = n;
  wa.recno = n;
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
  if (append) n = wa.count + 1;
  if (int e = WriteFileBytes(wa, RecordOffset(wa, n), wa.image.data(), wa.record_length)) {
    RaiseError(e, "File:  " + wa.file_name + " [Replace/Append/PutDbfRecord]");
    return false;
  }
  // The count grows only once the record is on disk, and reaches the
  // header at once, so that other processes append after it.
  if (append) wa.count = n;
  wa.recno = n;
  if (append)
    wa.state = kStateAppended;
  else if (wa.state != kStateAppended)
    wa.state = kStateRewritten;
  if (append && !UpdateHeader(wa, " [Replace/Append/PutDbfRecord]")) return false;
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
  std::vector<uint8_t> images;
  images.swap(wa.unwritten);
  return AppendRecords(wa, images.data(), static_cast<int32_t>(images.size() / wa.record_length));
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
  if (WorkArea* wa = Current("GetDbfRecord")) ReadRecord(*wa, n);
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

void SKIP(int32_t n) {
  ClearError();
  WorkArea* wa = Current("SKIP");
  if (!wa) return;
  if (n == 0) {
    if (wa->count == 0 || wa->at_end) {
      ClearBuffer(*wa);
    } else {
      wa->ahead.held = 0;  // a re-read reads the file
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
  if (!scope.ok()) return;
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
