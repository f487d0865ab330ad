// Record I/O and navigation: raw reads and writes, GoTop, GoBottom, SKIP, GO,
// Replace, Append, deletion marks.
#include <cstring>

#include "runtime/database/dbf_internal.h"
#include "runtime/interact/errors.h"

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

// ---- raw record I/O ----
bool ReadRecord(WorkArea& wa, int32_t n) {
  if (wa.is_virtual) return VirtualOp(wa, kVRead, n);
  if (n < 1 || n > wa.count) {
    RaiseError(212, "Invalid record number = " + std::to_string(n) + " (" + wa.file_name + ")  [GetDbfRecord]");
    return false;
  }
  wa.at_end = wa.at_start = false;
  auto fail = [&](int e) {
    RaiseError(e, "File:  " + wa.file_name + "  [GetDbfRecord]");
    return false;
  };
  if (int e = wa.file.seek(RecordOffset(wa, n))) return fail(e);
  size_t got = 0;
  if (int e = wa.file.read(wa.image.data(), wa.record_length, &got)) return fail(e);
  if (got != wa.record_length) return fail(213);
  wa.recno = n;
  return true;
}

bool WriteRecord(WorkArea& wa, int32_t n) {
  if (wa.is_virtual) return VirtualOp(wa, kVWrite, n);
  auto fail = [&](int e) {
    RaiseError(e, "File:  " + wa.file_name + " [Replace/Append/PutDbfRecord]");
    return false;
  };
  if (n < 1) {
    RaiseError(212, "Invalid record number = " + std::to_string(n) + " (" + wa.file_name + ")  [PutDbfRecord]");
    return false;
  }
  const bool append = n > wa.count;
  if (append) n = wa.count + 1;
  if (int e = wa.file.seek(RecordOffset(wa, n))) return fail(e);
  if (int e = wa.file.write(wa.image.data(), wa.record_length)) return fail(e);
  // The count grows only once the record is on disk.
  if (append) wa.count = n;
  wa.recno = n;
  if (append)
    wa.state = kStateAppended;
  else if (wa.state != kStateAppended)
    wa.state = kStateRewritten;
  if (Settings().commit_writes) {
    if (append) return UpdateHeader(wa, " [Replace/Append/PutDbfRecord]");
    return FlushFile(wa);
  }
  return true;
}

bool ReadAndUnpack(WorkArea& wa, int32_t n) {
  if (!ReadRecord(wa, n)) return false;
  UnpackRecord(wa);
  return true;
}

bool IsVisible(WorkArea& wa) {
  if (!Settings().skip_deleted) return true;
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
    if (wa->count == 0 || wa->at_end)
      ClearBuffer(*wa);
    else
      ReadAndUnpack(*wa, wa->recno);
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
  const std::string context = "File:  " + wa->file_name + " [DeleteRec/RecallRec]";
  const uint8_t flag = deleted ? '*' : ' ';
  if (int e = wa->file.seek(RecordOffset(*wa, wa->recno))) {
    RaiseError(e, context);
    return;
  }
  if (int e = wa->file.write(&flag, 1)) {
    RaiseError(e, context);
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

int32_t RecNo() {
  WorkArea* wa = Current("RecNo");
  return wa ? wa->recno : 0;
}

}  // namespace zynex::db
