// Sharing a DBF file between processes and making two-file operations safe
// as a pair. docs/durability.md describes the protocol.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/database/bulk_internal.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace dos = platform::dos;

namespace {

constexpr const char* kMarkerMagic = "ZYNEX PAIR 1";

// The marker lies in the DBF's own directory, one per DBF, so whoever knows the DBF's resolved
// name can find it.
std::string MarkerOf(const std::string& dbf_host) { return dbf_host + ".$rf"; }

// Keeps the slash, so that DirOf + BaseOf gives the path back: "/d/a.dbf" yields "/d/", and a bare
// "a.dbf" yields "".
std::string DirOf(const std::string& host) {
  const size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? std::string() : host.substr(0, slash + 1);
}

// Without a slash, npos + 1 wraps to 0 and the whole name is returned.
std::string BaseOf(const std::string& host) { return host.substr(host.find_last_of('/') + 1); }

// 32-bit FNV-1a; the product wraps modulo 2^32. It detects a marker that was cut short or altered.
uint32_t Checksum(std::string_view text) {
  uint32_t h = 2166136261u;
  for (const unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

// True when `fd` is the file now under the name `host`; `size` gets the
// size of the file open on `fd`.
bool SameInode(int fd, const std::string& host, int64_t* size = nullptr) {
  struct stat a {}, b {};
  if (::fstat(fd, &a) != 0) return false;
  // Set before the name is looked up, so the caller has the size even when the answer is false
  // because another file took the name.
  if (size) *size = a.st_size;
  // Inode numbers are unique only within one file system, hence the device is compared too.
  return ::stat(host.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Exists(const std::string& host) {
  struct stat st {};
  return ::lstat(host.c_str(), &st) == 0;
}

// Writes `text` as the marker and syncs it and its directory.
int WriteMarker(const std::string& dbf_host, const std::string& body) {
  const std::string text = body + "sum\t" + std::to_string(Checksum(body)) + "\n";
  const std::string marker = MarkerOf(dbf_host);
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return dos::error_from_errno(errno, true);
  size_t done = 0;
  int err = 0;
  while (done < text.size() && !err) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno; taking it as a full disk also keeps the loop from running
    // forever.
    if (w <= 0) err = w < 0 ? dos::error_from_errno(errno, true) : dos::kDiskFull;
    else done += static_cast<size_t>(w);
  }
  // The callers begin to change files as soon as this returns 0, so the marker must be on disk by
  // then.
  if (!err && ::fsync(fd) != 0) err = dos::error_from_errno(errno, true);
  ::close(fd);
  if (err) {
    ::unlink(marker.c_str());
    return err;
  }
  dos::sync_directory(marker);
  return 0;
}

void RemoveMarker(const std::string& dbf_host) {
  ::unlink(MarkerOf(dbf_host).c_str());
  dos::sync_directory(dbf_host);
}

// The marker's lines without the checksum line; false when it is missing,
// cut short or altered (it was not completely written, so nothing it names
// was begun).
bool ReadMarker(const std::string& dbf_host, std::vector<std::vector<std::string>>* lines) {
  std::vector<uint8_t> bytes;
  if (dos::read_file(MarkerOf(dbf_host), &bytes, 64 * 1024, true) != dos::kOk) return false;
  const std::string text(bytes.begin(), bytes.end());
  const size_t sum_at = text.rfind("sum\t");
  if (sum_at == std::string::npos || text.empty() || text.back() != '\n') return false;
  const std::string body = text.substr(0, sum_at);
  // The offsets skip "sum" and its tab (4) and drop the final newline (1): with the line "sum,
  // tab, 123, newline" at 10 in a text of 18 bytes, 18 - 10 - 5 = 3 digits are compared.
  if (text.substr(sum_at + 4, text.size() - sum_at - 5) != std::to_string(Checksum(body))) return false;
  lines->clear();
  size_t start = 0;
  while (start < body.size()) {
    const size_t nl = body.find('\n', start);
    if (nl == std::string::npos) return false;
    std::vector<std::string> fields;
    const std::string line = body.substr(start, nl - start);
    // Empty fields are kept and a line yields at least one field, so the readers of the lines may
    // use l[0] without a check.
    for (size_t p = 0;;) {
      const size_t tab = line.find('\t', p);
      fields.push_back(line.substr(p, tab == std::string::npos ? std::string::npos : tab - p));
      if (tab == std::string::npos) break;
      p = tab + 1;
    }
    lines->push_back(std::move(fields));
    start = nl + 1;
  }
  return !lines->empty() && (*lines)[0].size() == 1 && (*lines)[0][0] == kMarkerMagic;
}

bool ToInt(const std::string& s, int64_t* v) {
  // At most 18 characters, so n stays below 10^18 and cannot overflow an int64_t. On false, *v is
  // left alone.
  if (s.empty() || s.size() > 18) return false;
  int64_t n = 0;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
  }
  *v = s[0] == '-' ? -n : n;
  return true;
}

// AppendFrom's undo record: what the two files held before it began.
struct UndoRecord {
  std::string dbf_host;
  bool dbase2 = false;
  // Also the test for a commit: while the header on disk still has this count, the operation did
  // not take effect.
  int64_t old_count = 0;
  int64_t data_end = 0;     // header length + old count x record length
  int64_t tail = -1;        // the byte at data_end before (the 1Ah), -1 when none
  std::string dbt_host;     // empty without a DBT
  int64_t dbt_size = 0;
  // The first four bytes of the DBT, put back after the file is cut.
  uint8_t dbt_head[4] = {};
  // The byte at dbt_size - 1 before, -1 when the DBT was empty.
  int64_t dbt_last = -1;
};

// The count as the disk has it: 16 bits at offset 1 for dBase II, otherwise 32 bits at offset 4.
// -1 means that the header could not be read whole, which no real count can equal.
int64_t HeaderCount(int fd, bool dbase2) {
  uint8_t h[8] = {};
  if (::pread(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h)) return -1;
  return dbase2 ? GetLE16(h, sizeof h, 1) : static_cast<int64_t>(GetLE32(h, sizeof h, 4));
}

// Cuts the files back as the record says, unless the count in the header
// shows that the operation was committed. Returns 0 or an error number.
int ApplyUndo(const UndoRecord& u) {
  const int fd = ::open(u.dbf_host.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return dos::error_from_errno(errno, true);
  int err = 0;
  const int64_t count = HeaderCount(fd, u.dbase2);
  // CommitUndo writes the new count only after the data is synced. With an old count of 100, a
  // header of 100 means the files are cut back; a header of 130 means the records stay and only
  // the marker goes.
  if (count == u.old_count) {
    const uint8_t tail = static_cast<uint8_t>(u.tail);
    // The first appended record overwrote the byte at data_end, so it is restored. With a header
    // of 97 bytes and 10 records of 50, data_end is 597 and a file that had its end byte is cut to
    // 598.
    if (::ftruncate(fd, u.data_end + (u.tail >= 0 ? 1 : 0)) != 0 ||
        (u.tail >= 0 && ::pwrite(fd, &tail, 1, u.data_end) != 1))
      err = dos::error_from_errno(errno, true);
    if (!err && !u.dbt_host.empty()) {
      const int mfd = ::open(u.dbt_host.c_str(), O_RDWR | O_CLOEXEC);
      if (mfd < 0) {
        err = dos::error_from_errno(errno, true);
      } else {
        const uint8_t last = static_cast<uint8_t>(u.dbt_last);
        if (::ftruncate(mfd, u.dbt_size) != 0 || ::pwrite(mfd, u.dbt_head, 4, 0) != 4 ||
            (u.dbt_last >= 0 && ::pwrite(mfd, &last, 1, u.dbt_size - 1) != 1) || ::fsync(mfd) != 0)
          err = dos::error_from_errno(errno, true);
        ::close(mfd);
      }
    }
    if (!err && ::fsync(fd) != 0) err = dos::error_from_errno(errno, true);
  } else if (count < 0) {
    // Without a count there is no telling whether the operation was committed, so both files and
    // the marker are left as they are.
    err = 213;
  }
  ::close(fd);
  // The marker goes last. After a failure it stays, and the same cuts can be made again, since
  // they set fixed sizes and bytes.
  if (!err) RemoveMarker(u.dbf_host);
  return err;
}

bool ParseUndo(const std::string& dbf_host, const std::vector<std::vector<std::string>>& lines, UndoRecord* u) {
  u->dbf_host = dbf_host;
  const std::string dir = DirOf(dbf_host);
  bool have_dbf = false;
  for (const auto& l : lines) {
    int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    // The five numbers stand in the order in which BeginUndo writes them.
    if (l[0] == "dbf" && l.size() == 6 && ToInt(l[1], &a) && ToInt(l[2], &b) && ToInt(l[3], &c) &&
        ToInt(l[4], &d) && ToInt(l[5], &e)) {
      (void)d;
      u->dbase2 = a != 0;
      u->old_count = b;
      u->data_end = c;
      u->tail = e;
      have_dbf = true;
    } else if (l[0] == "dbt" && l.size() == 5 && ToInt(l[2], &a) && ToInt(l[3], &b) && ToInt(l[4], &c) &&
               l[1].find('/') == std::string::npos) {
      // The marker holds a bare name, and one with a slash was refused above, so the DBT is looked
      // for only beside the DBF.
      u->dbt_host = dir + l[1];
      u->dbt_size = a;
      // The marker has the four bytes as one little-endian number: 05 01 00 00 is written as 261
      // and becomes the same bytes here.
      PutLE32(u->dbt_head, static_cast<uint32_t>(b));
      u->dbt_last = c;
    }
  }
  // The DBT line is optional, for a DBF without memos; without the DBF line there is nothing to go
  // by.
  return have_dbf;
}

// Finishes what the marker of `dbf_host` describes; the caller holds the
// DBF's write lock. Returns 0 or an error number.
int Recover(const std::string& dbf_host) {
  std::vector<std::vector<std::string>> lines;
  if (!ReadMarker(dbf_host, &lines)) {
    // Never completely written: nothing it was to name has begun.
    RemoveMarker(dbf_host);
    return 0;
  }
  const std::string dir = DirOf(dbf_host);
  // The second line names the kind of operation. A marker without one matches neither branch and
  // is just removed.
  const std::string& kind = lines.size() > 1 && !lines[1].empty() ? lines[1][0] : std::string();
  if (kind == "rename") {
    for (const auto& l : lines) {
      // Passes over the two heading lines as well, and over names that would lead out of the
      // directory.
      if (l[0] != "move" || l.size() != 3 || l[1].find('/') != std::string::npos ||
          l[2].find('/') != std::string::npos)
        continue;
      const std::string from = dir + l[1], to = dir + l[2];
      // A missing source means that this rename was done before the process died. If it died
      // between the DBT and the DBF, the first move is skipped and the second carried out, so
      // recovery may itself be interrupted and repeated.
      if (Exists(from) && ::rename(from.c_str(), to.c_str()) != 0) return dos::error_from_errno(errno, true);
    }
    // The renames must be on disk before the marker disappears, or a crash could leave half a pair
    // with nothing to complete it.
    dos::sync_directory(dbf_host);
    RemoveMarker(dbf_host);
    return 0;
  }
  if (kind == "undo") {
    UndoRecord u;
    if (!ParseUndo(dbf_host, lines, &u)) {
      RemoveMarker(dbf_host);
      return 0;
    }
    return ApplyUndo(u);
  }
  RemoveMarker(dbf_host);
  return 0;
}

// BeginUndo stores an UndoRecord in wa.undo, and the cast gives it back; null when no operation is
// pending.
UndoRecord* UndoOf(const WorkArea& wa) { return static_cast<UndoRecord*>(wa.undo.get()); }

}  // namespace

// With links resolved, processes that open the file through different links agree on one marker.
std::string HostOf(const WorkArea& wa) { return wa.host.empty() ? dos::resolve_links(wa.file_name) : wa.host; }

int CheckCount(WorkArea& wa) {
  int64_t size = 0;
  if (int e = wa.file.size(&size)) return e;
  CountWithin(wa, size);
  return 0;
}

// Limits the count to the whole records the file holds. With a header of 97 bytes, records of 50
// and a size of 598, 501 / 50 gives 10, the end byte falling away in the division; a claim of 12
// then sets count to 10 and count_short to true.
void CountWithin(WorkArea& wa, int64_t size) {
  const int64_t data = size - static_cast<int64_t>(wa.header_length);
  const int64_t held = data > 0 && wa.record_length > 0 ? data / wa.record_length : 0;
  const int64_t claimed = wa.claimed_count;
  wa.count_short = claimed > held;
  // A 32-bit claim can exceed what the signed count can hold.
  wa.count = static_cast<int32_t>(std::min<int64_t>(std::min<int64_t>(claimed, held), INT32_MAX));
}

// With `size` given, the count is checked against it and the file is not measured again; null has
// CheckCount measure it.
int ReadHeaderCount(WorkArea& wa, const int64_t* size) {
  uint8_t h[8] = {};
  size_t got = 0;
  int err = wa.file.read_at(0, h, sizeof h, &got);
  if (!err && got == sizeof h) {
    wa.claimed_count = wa.dbase2 ? GetLE16(h, sizeof h, 1) : GetLE32(h, sizeof h, 4);
    std::memcpy(wa.header.data(), h, sizeof h);
    if (size)
      CountWithin(wa, *size);
    else
      err = CheckCount(wa);
  }
  return err;
}

int FinishInterrupted(WorkArea& wa) {
  const std::string host = HostOf(wa);
  // The usual case, settled without taking the lock.
  if (!Exists(MarkerOf(host))) return 0;
  // The lock tells a live process at work (it holds it) from a dead one.
  for (int tries = 0; tries < 100; ++tries) {
    if (int e = wa.file.lock(true)) return e;
    // While this process waited for the lock, a pack may have put another file under the name. The
    // lock is then on the old file and protects nothing, so the new one is opened and locked
    // instead.
    if (!SameInode(wa.file.fd(), host)) {
      wa.file.close();
      if (int e = wa.file.open(wa.file_name, dos::Mode::ReadWrite, true)) return e;
      continue;
    }
    // Looked for again under the lock: a live writer may have finished and removed its marker in
    // the meantime.
    int err = Exists(MarkerOf(host)) ? Recover(host) : 0;
    wa.file.unlock();
    if (err) return err;
    // Renames put another file under the name: read that one.
    wa.file.close();
    return wa.file.open(wa.file_name, dos::Mode::ReadWrite, true);
  }
  return 32;
}

// The order of `renames` matters: SettlePair relies on the DBT being renamed before the DBF.
int RenamePair(const std::string& dbf_host, const std::vector<std::pair<std::string, std::string>>& renames,
               void (*probe)(int step)) {
  const std::string dir = DirOf(dbf_host);
  std::string body = std::string(kMarkerMagic) + "\nrename\n";
  for (const auto& [from, to] : renames) {
    // The marker holds bare names and one directory is synced, so all the names must share it. A
    // refusal here comes before the marker is written and changes nothing.
    if (DirOf(from) != dir || DirOf(to) != dir) return dos::kPathNotFound;
    body += "move\t" + BaseOf(from) + "\t" + BaseOf(to) + "\n";
  }
  if (int e = WriteMarker(dbf_host, body)) return e;
  if (probe) probe(1);
  for (size_t i = 0; i < renames.size(); ++i) {
    if (::rename(renames[i].first.c_str(), renames[i].second.c_str()) != 0) {
      const int e = dos::error_from_errno(errno, true);
      // Nothing renamed yet: the old pair stays. Otherwise the next open
      // completes the marker's renames.
      if (i == 0) RemoveMarker(dbf_host);
      return e;
    }
    // For two renames the probe sees 1 (marker written), 2 (between the renames) and 3 (renamed,
    // marker still there).
    if (probe && i + 1 < renames.size()) probe(2);
  }
  dos::sync_directory(dbf_host);
  if (probe) probe(3);
  RemoveMarker(dbf_host);
  return 0;
}

bool UndoPending(const WorkArea& wa) { return wa.undo != nullptr; }

// Notes the state of both files and writes it as the marker before anything is appended. An error
// returns with wa unchanged, so there is then nothing to roll back.
int BeginUndo(WorkArea& wa) {
  auto u = std::make_shared<UndoRecord>();
  u->dbf_host = HostOf(wa);
  u->dbase2 = wa.dbase2;
  u->old_count = wa.count;
  u->data_end = RecordOffset(wa, wa.count + 1);
  int64_t size = 0;
  if (int e = wa.file.size(&size)) return e;
  // A file that ends right after its last record has no byte here, and tail stays -1.
  if (size > u->data_end) {
    uint8_t b = 0;
    size_t got = 0;
    if (int e = wa.file.read_at(u->data_end, &b, 1, &got)) return e;
    u->tail = got == 1 ? b : -1;
  }
  std::string body = std::string(kMarkerMagic) + "\nundo\n";
  body += "dbf\t" + std::to_string(u->dbase2 ? 1 : 0) + "\t" + std::to_string(u->old_count) + "\t" +
          std::to_string(u->data_end) + "\t" + std::to_string(size) + "\t" + std::to_string(u->tail) + "\n";
  if (wa.memo && Engine().memo.file_name) {
    u->dbt_host = Engine().memo.file_name(wa);
    dos::File m;
    if (int e = m.open(u->dbt_host, dos::Mode::Read, true)) return e;
    if (int e = m.size(&u->dbt_size)) return e;
    size_t got = 0;
    if (int e = m.read_at(0, u->dbt_head, 4, &got)) return e;
    uint8_t last = 0;
    if (u->dbt_size > 0) {
      if (int e = m.read_at(u->dbt_size - 1, &last, 1, &got)) return e;
      u->dbt_last = last;
    }
    // Recovery rebuilds the DBT's path from the DBF's directory, so a DBT elsewhere could not be
    // found again.
    if (DirOf(u->dbt_host) != DirOf(u->dbf_host)) return dos::kPathNotFound;
    body += "dbt\t" + BaseOf(u->dbt_host) + "\t" + std::to_string(u->dbt_size) + "\t" +
            std::to_string(GetLE32(u->dbt_head, 4, 0)) + "\t" + std::to_string(u->dbt_last) + "\n";
  }
  if (int e = WriteMarker(u->dbf_host, body)) return e;
  wa.undo = u;
  // From here on WriteRecord leaves out the end byte, and the header on disk must keep the old
  // count, by which ApplyUndo knows an unfinished operation.
  wa.deferred_count = true;
  return 0;
}

// The order makes the header the point of commit: memo texts and records are synced first, then
// the count is written and synced, and the marker goes last. A crash before the count is on disk
// undoes the append; after it, the append stands.
int CommitUndo(WorkArea& wa) {
  UndoRecord* u = UndoOf(wa);
  if (!u) return 0;
  int err = 0;
  if (!u->dbt_host.empty()) {
    // fsync flushes the file's data whichever descriptor wrote it, so one opened for reading is
    // enough.
    const int mfd = ::open(u->dbt_host.c_str(), O_RDONLY | O_CLOEXEC);
    if (mfd < 0 || ::fsync(mfd) != 0) err = dos::error_from_errno(errno, true);
    if (mfd >= 0) ::close(mfd);
  }
  if (!err) err = wa.file.commit();
  wa.deferred_count = false;
  if (!err) {
    QuietErrors quiet;
    // Errors are returned as numbers here; 29 stands in when UpdateHeader fails without setting
    // one.
    if (!UpdateHeader(wa, "")) err = ErrorNumber() ? ErrorNumber() : 29;
  }
  if (!err) err = wa.file.commit();
  if (err) {
    // The operation is still pending, with its marker and undo record in place, so RollBackUndo
    // can follow.
    wa.deferred_count = true;
    return err;
  }
  RemoveMarker(u->dbf_host);
  wa.undo.reset();
  return 0;
}

int RollBackUndo(WorkArea& wa) {
  UndoRecord* u = UndoOf(wa);
  if (!u) return 0;
  wa.deferred_count = false;
  const int err = ApplyUndo(*u);
  // The count and the undo record are reset even when ApplyUndo fails; the marker is then still on
  // disk for the next open or write to act on.
  wa.count = static_cast<int32_t>(u->old_count);
  // The map may reach past the new end of the file that was just cut.
  ResetFileMap(wa);
  wa.undo.reset();
  return err;
}

// Everything is read into a separate area and checked first, so wa keeps its old file unless the
// new one fits. Only the claimed count is taken over: the callers must follow with CheckCount or
// ReadHeaderCount to set wa.count.
bool ReopenFiles(WorkArea& wa, std::string_view context) {
  auto fail = [&](int e) {
    RaiseError(e, "File:  " + wa.file_name + std::string(context));
    return false;
  };
  WorkArea fresh;
  fresh.file_name = wa.file_name;
  if (int e = fresh.file.open(wa.file_name, wa.read_only ? dos::Mode::Read : dos::Mode::ReadWrite, true))
    return fail(e);
  std::vector<uint8_t> block(kHeaderBlock);
  size_t got = 0;
  if (int e = fresh.file.read_at(0, block.data(), block.size(), &got)) return fail(e);
  std::string error;
  if (int e = ParseHeader(block.data(), got, fresh, &error)) {
    RaiseError(e, error);
    return false;
  }
  // The area's buffer and field offsets were laid out for the old structure, so a file with other
  // fields cannot take its place.
  bool same = fresh.header_length == wa.header_length && fresh.record_length == wa.record_length &&
              fresh.fields.size() == wa.fields.size();
  for (size_t i = 0; same && i < wa.fields.size(); ++i)
    same = fresh.fields[i].name == wa.fields[i].name && fresh.fields[i].type == wa.fields[i].type &&
           fresh.fields[i].length == wa.fields[i].length;
  if (!same) return fail(210);
  wa.file = std::move(fresh.file);
  wa.header = fresh.header;
  wa.claimed_count = fresh.claimed_count;
  // Marks the record in the buffer as read from the former pair; ReadFromThisPair then refuses to
  // write it back over a record that may be another one.
  ++wa.generation;
  ResetFileMap(wa);
  // A pack replaces the DBT along with the DBF, so the old DBT must not stay open beside the new
  // DBF.
  if (wa.memo && Engine().memo.close && Engine().memo.open) {
    Engine().memo.close(wa);
    Engine().memo.open(wa, zynex::DropExtension(wa.file_name));
    if (ErrorNumber()) return false;
  }
  return true;
}

// Called with both files open, it returns true once they are known to belong together.
bool SettlePair(WorkArea& wa) {
  const std::string host = HostOf(wa);
  for (int tries = 0; tries < 100; ++tries) {
    // The marker first: a pack renames the DBT, then the DBF, and removes
    // the marker last, so no marker and the DBF still ours means the DBT
    // was opened before the pack renamed it.
    if (!Exists(MarkerOf(host)) && SameInode(wa.file.fd(), host)) return true;
    // The writer replacing the pair holds the lock until it is done.
    if (int e = wa.file.lock(!wa.read_only)) {
      RaiseError(e, "File:  " + wa.file_name + " [USE]");
      return false;
    }
    int err = 0;
    // An area open for reading only cannot repair the pair; it reopens the files and looks again,
    // up to 100 times.
    if (!wa.read_only && Exists(MarkerOf(host)) && SameInode(wa.file.fd(), host)) err = Recover(host);
    wa.file.unlock();
    if (err) {
      RaiseError(err, "File:  " + wa.file_name + " [USE]");
      return false;
    }
    if (!ReopenFiles(wa, " [USE]")) return false;
    if (int e = CheckCount(wa)) {
      RaiseError(e, "File:  " + wa.file_name + " [USE]");
      return false;
    }
  }
  RaiseError(32, "File:  " + wa.file_name + " [USE]");
  return false;
}

std::string PairedMemoName(std::string_view dbf_name) {
  const std::string host = dos::host_path(dbf_name);
  const std::string target = dos::resolve_links(host);
  // Through a link, the DBT is named after the file the link leads to; otherwise the name stays as
  // the caller gave it.
  return zynex::CompanionName(target == host ? dbf_name : std::string_view(target), "DBT");
}

// Takes the lock and brings the count up to date. Calls nest, and each true must be matched by an
// EndWrite; after false no new lock is held.
bool BeginWrite(WorkArea& wa, std::string_view op, bool repairing) {
  if (wa.is_virtual) return true;
  if (wa.read_only) {
    RaiseError(dos::kAccessDenied, "File:  " + wa.file_name + " is open for reading only [" + std::string(op) + "]");
    return false;
  }
  // The lock is already held, so no other writer can have changed the count or replaced the pair.
  if (wa.lock_depth > 0) {
    ++wa.lock_depth;
    return true;
  }
  const std::string host = HostOf(wa);
  int64_t size = 0;
  for (int tries = 0;; ++tries) {
    if (int e = wa.file.lock(true)) {
      RaiseError(e, "File:  " + wa.file_name + " [" + std::string(op) + "]");
      return false;
    }
    // Holding the lock is not enough: it must be on the file now under the name, with no operation
    // left unfinished.
    if (SameInode(wa.file.fd(), host, &size) && !Exists(MarkerOf(host))) break;
    if (Exists(MarkerOf(host)) && SameInode(wa.file.fd(), host)) {
      // A process died in a two-file operation: finish it first.
      if (int e = Recover(host)) {
        wa.file.unlock();
        RaiseError(e, "File:  " + wa.file_name + " [" + std::string(op) + "]");
        return false;
      }
    }
    // Recovery may have renamed another file into place, so the files are reopened and all the
    // checks made again under a new lock.
    wa.file.unlock();
    if (tries == 100 || !ReopenFiles(wa, " [" + std::string(op) + "]")) {
      if (tries == 100) RaiseError(32, "File:  " + wa.file_name + " [" + std::string(op) + "]");
      return false;
    }
  }
  // The header is the truth: another process may have appended.
  int err = ReadHeaderCount(wa, &size);  // the size taken with the lock held
  // Appending by a shortened count would hide the loss of records, so only a caller that repairs
  // the file may go on.
  if (!err && wa.count_short && !repairing) {
    wa.file.unlock();
    RaiseError(213, "File:  " + wa.file_name + " holds " + std::to_string(wa.count) + " records, its header counts " +
                        std::to_string(wa.claimed_count) + "; pack it to repair it before writing [" +
                        std::string(op) + "]");
    return false;
  }
  if (err) {
    wa.file.unlock();
    RaiseError(err, "File:  " + wa.file_name + " [" + std::string(op) + "]");
    return false;
  }
  // Set only after the last check, so that a failed call leaves the depth at 0.
  wa.lock_depth = 1;
  return true;
}

void EndWrite(WorkArea& wa) {
  // A call without a matching BeginWrite does nothing.
  if (wa.is_virtual || wa.lock_depth == 0) return;
  if (--wa.lock_depth == 0) wa.file.unlock();
}

// Holds the lock over several operations, whose own scopes then only nest: BeginUpdate makes the
// depth 1, a Replace raises it to 2 and back to 1, and EndUpdate unlocks at 0.
bool BeginUpdate() {
  WorkArea* wa = Current("BeginUpdate");
  return wa && BeginWrite(*wa, "BeginUpdate");
}

void EndUpdate() {
  // Acts on the area selected now, so the one given to BeginUpdate must be selected again first.
  if (WorkArea* wa = Selected()) EndWrite(*wa);
}

}  // namespace zynex::db
