// Pack: removes the records marked deleted by writing a packed copy beside
// the file and renaming it over the original. At every moment the file on
// disk is either the old one or the complete packed one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/database/bulk.h"
#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/output_screen.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"

namespace zynex::db {

namespace {

namespace dos = platform::dos;

BulkState g_bulk;

constexpr size_t kPackChunk = 256 * 1024;

std::string pack_context(const WorkArea& wa) { return "Error packing " + wa.file_name; }

void probe(int step) {
  if (g_bulk.pack_probe) g_bulk.pack_probe(step);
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

// Makes a rename in `path`'s directory durable.
void sync_directory(const std::string& host) {
  std::string dir = host.substr(0, host.find_last_of('/') + 1);
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The packed copy being written; removed unless it was put in place.
struct PackCopy {
  std::string name;
  WorkArea area;  // the copy as a work area, so the header update is the engine's
  bool placed = false;
  ~PackCopy() {
    area.file.close();
    if (!placed && !name.empty()) ::unlink(dos::host_path(name).c_str());
  }
};

// Writes every kept record of `wa` to the copy. Returns false when the pack
// ends early: an error was raised, or the user aborted (nothing raised).
bool copy_kept(WorkArea& wa, PackCopy& copy, int32_t* kept) {
  const DbfSettings& s = Settings();
  const std::string context = pack_context(wa);
  const size_t reclen = wa.record_length;
  const size_t per_chunk = std::max<size_t>(1, kPackChunk / reclen);
  std::vector<uint8_t> in(per_chunk * reclen), out;
  out.reserve(in.size());

  const int col = screen_tty::CursorCol(), row = screen_tty::CursorRow();
  int last_percent = -1;
  *kept = 0;
  int err = wa.file.seek(RecordOffset(wa, 1));
  for (int64_t r = 1; r <= wa.count && err == 0;) {
    if (s.esc_abort && user_aborts()) return false;
    const size_t n = static_cast<size_t>(std::min<int64_t>(per_chunk, wa.count - r + 1));
    size_t got = 0;
    err = wa.file.read(in.data(), n * reclen, &got);
    if (err == 0 && got != n * reclen) err = 213;
    if (err != 0) break;
    out.clear();
    for (size_t i = 0; i < n; ++i, ++r) {
      const uint8_t* rec = &in[i * reclen];
      if (s.show_progress && static_cast<int>(r * 100 / wa.count) != last_percent) {
        last_percent = static_cast<int>(r * 100 / wa.count);
        screen_tty::MoveTo(col, row);
        screen_tty::Write(percent_text(r, wa.count));
      }
      if (rec[0] == '*') continue;
      out.insert(out.end(), rec, rec + reclen);
      ++*kept;
    }
    if (!out.empty()) err = copy.area.file.write(out.data(), out.size());
    if (err == 0) probe(kPackCopying);
  }
  if (err != 0) {
    RaiseError(err, context);
    return false;
  }
  return true;
}

// Creates the copy with the original's header and file mode.
bool start_copy(WorkArea& wa, PackCopy& copy) {
  const std::string context = pack_context(wa);
  copy.name = wa.file_name + "." + std::to_string(::getpid()) + ".$$$";
  std::vector<uint8_t> header(wa.header_length);
  size_t got = 0;
  int err = wa.file.seek(0);
  if (err == 0) err = wa.file.read(header.data(), header.size(), &got);
  if (err == 0 && got != header.size()) err = 213;
  if (err == 0) err = copy.area.file.create(copy.name);
  if (err != 0) {
    if (!copy.area.file.is_open()) copy.name.clear();  // nothing was created
    RaiseError(err, context);
    return false;
  }
  struct stat st {};
  if (::fstat(wa.file.fd(), &st) == 0) ::fchmod(copy.area.file.fd(), st.st_mode & 07777);
  err = copy.area.file.write(header.data(), header.size());
  if (err != 0) {
    RaiseError(err, context);
    return false;
  }
  copy.area.file_name = copy.name;
  copy.area.dbase2 = wa.dbase2;
  copy.area.header = wa.header;
  copy.area.header_length = wa.header_length;
  copy.area.record_length = wa.record_length;
  return true;
}

// Completes the copy's header and 1Ah byte, commits it, and renames it over
// the original; the work area then reads the packed file.
bool replace_file(WorkArea& wa, PackCopy& copy, int32_t kept) {
  const std::string context = pack_context(wa);
  copy.area.count = kept;
  copy.area.state = kStateAppended;
  int err = 0;
  {
    QuietErrors quiet;
    if (!UpdateHeader(copy.area, "")) err = ErrorNumber();
  }
  if (err == 0) err = copy.area.file.seek(RecordOffset(copy.area, kept + 1) + 1);
  if (err == 0) err = copy.area.file.truncate();
  if (err == 0) err = copy.area.file.commit();
  if (err == 0) err = copy.area.file.close();
  if (err != 0) {
    RaiseError(err, context);
    return false;
  }
  probe(kPackCopied);

  const std::string target = dos::host_path(wa.file_name);
  if (::rename(dos::host_path(copy.name).c_str(), target.c_str()) != 0) {
    RaiseError(dos::error_from_errno(errno, true), context);
    return false;
  }
  copy.placed = true;
  sync_directory(target);
  wa.file.close();
  err = wa.file.open(wa.file_name, dos::Mode::ReadWrite);
  ResetReadAhead(wa);
  if (err != 0) {
    RaiseError(err, context);
    return false;
  }
  wa.header = copy.area.header;
  probe(kPackReplaced);
  return true;
}

}  // namespace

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

  int32_t kept = 0;
  {
    PackCopy copy;
    if (!start_copy(*wa, copy) || !copy_kept(*wa, copy, &kept) || !replace_file(*wa, copy, kept)) return;
  }
  wa->count = kept;
  wa->state = kStateAppended;
  if (kept == 0) {
    ClearBuffer(*wa);
    wa->recno = 0;
    wa->at_end = wa->at_start = true;
  } else {
    ReadAndUnpack(*wa, 1);
    wa->recno = 1;
    wa->at_end = wa->at_start = false;
  }
  if (wa->has_memo && Engine().memo.pack) Engine().memo.pack(*wa);
  probe(kPackDone);
}

}  // namespace zynex::db
