// Pack and PackMemoFile: write packed copies of the DBF and its DBT beside
// them and put both in place as one step (RenamePair), so that at every
// moment the pair on disk is the old one or the packed one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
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

// Copies the records (without the deleted ones when `drop_deleted`) to the
// copy, their memo texts to `memo`, in chunks. False when the user aborted
// or with the error raised.
bool copy_records(WorkArea& wa, PackCopy& copy, MemoCopy* memo, bool drop_deleted, int32_t* kept) {
  const DbfSettings& s = Settings();
  const std::string context = pack_context(wa);
  const size_t reclen = wa.record_length;
  const size_t per_chunk = std::max<size_t>(1, kPackChunk / reclen);
  std::vector<uint8_t> in(per_chunk * reclen), out;
  out.reserve(in.size());

  const int col = screen_tty::CursorCol(), row = screen_tty::CursorRow();
  int last_percent = -1;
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
    if (err == 0) probe(kPackCopying);
    if (err == 0 && g_bulk.progress) g_bulk.progress(r - 1, wa.count);
  }
  if (err != 0) {
    RaiseError(err, context);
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
  if (!copy_records(wa, copy, memo.get(), drop_deleted, &kept)) return false;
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
