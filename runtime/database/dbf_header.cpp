// The DBF file layout: reading and checking headers (dBASE III and II),
// building new headers, OpenDbf, the header update and CloseDbf, CreateDbf.
#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace {

// Turns DBF bytes into a WorkArea and back. OpenDbf opens the file, settles any interrupted
// operation, reads one block and hands it to ParseHeader, then has the count checked against the
// file before the area becomes usable. UpdateHeader later rewrites only the first 8 bytes, and
// CloseDbf calls it for changes whose header is not yet dated. CreateDbf takes the other
// direction: BuildHeader lays out the bytes in memory and they go to disk in one write. The
// parsing and building functions return an error number with a text; their callers raise it.
constexpr size_t kDbase2HeaderLength = 521;

// Takes the last two digits of any int: 125, the year byte of 2025, gives "25", and 2025 itself
// gives "25" too. Adding 100 before the second remainder keeps a negative value from producing
// characters below '0'.
std::string TwoDigits(int v) {
  v = ((v % 100) + 100) % 100;
  return std::string{static_cast<char>('0' + v / 10), static_cast<char>('0' + v % 10)};
}

// Upper case only. BuildHeader raises a lower-case type to upper case before asking, while
// ParseHeader passes the file's byte as it is, so a lower-case type on disk is refused with 211.
bool ValidType(char t) { return t == 'C' || t == 'D' || t == 'F' || t == 'L' || t == 'M' || t == 'N'; }

bool AsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string NotDbase(const std::string& name) { return name + " is not a dBASE database."; }
std::string NotDbase(const std::string& name, const std::string& why) {
  return name + " is not a dBASE database (" + why + ").";
}

// Reads up to `n` bytes from the start of the file.
int ReadBlock(platform::dos::File& f, uint8_t* buf, size_t n, size_t* got) {
  *got = 0;
  return f.read_at(0, buf, n, got);
}

}  // namespace

void Today(int* year, int* month, int* day) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  *year = tm.tm_year + 1900;
  *month = tm.tm_mon + 1;
  *day = tm.tm_mday;
}

// Fills `wa` as it goes, so after a nonzero return the area may be partly changed and must not be
// used as open. Returns 210 for a layout that does not hold together and 211 for an unknown field
// type.
int ParseHeader(const uint8_t* data, size_t size, WorkArea& wa, std::string* error) {
  const std::string& name = wa.file_name;
  if (size < 1) {
    *error = NotDbase(name);
    return 210;
  }
  const uint8_t version = data[0];
  if (version != 0x02 && version != 0x03 && version != 0x83 && version != 0x8B) {
    *error = NotDbase(name);
    return 210;
  }
  wa.dbase2 = version == 0x02;
  wa.has_memo = version == 0x83 || version == 0x8B;
  wa.header.fill(0);
  // A file shorter than the header copy leaves zeros behind the bytes it has; the size checks
  // below then refuse it.
  std::memcpy(wa.header.data(), data, std::min(size, wa.header.size()));

  size_t first_desc, step, type_at, len_at, dec_at;
  if (wa.dbase2) {
    // The dBASE II header has a fixed size: 8 bytes, 32 descriptors of 16 bytes and the
    // terminator, 8 + 512 + 1 = 521. The file does not state it, so it is set here rather than
    // read.
    if (size < kDbase2HeaderLength) {
      *error = NotDbase(name);
      return 210;
    }
    wa.last_update = TwoDigits(data[3]) + "/" + TwoDigits(data[4]) + "/" + TwoDigits(data[5]);
    wa.claimed_count = GetLE16(data, size, 1);
    wa.header_length = kDbase2HeaderLength;
    wa.record_length = GetLE16(data, size, 6);
    first_desc = 8, step = 16, type_at = 11, len_at = 12, dec_at = 15;
  } else {
    if (size < 32) {
      *error = NotDbase(name);
      return 210;
    }
    // dBASE III stores the date as year, month, day, and dBASE II as month, day, year; both end up
    // as MM/DD/YY.
    wa.last_update = TwoDigits(data[2]) + "/" + TwoDigits(data[3]) + "/" + TwoDigits(data[1]);
    wa.claimed_count = GetLE32(data, size, 4);
    wa.header_length = GetLE16(data, size, 8);
    wa.record_length = GetLE16(data, size, 10);
    first_desc = 32, step = 32, type_at = 11, len_at = 16, dec_at = 17;
  }
  if (wa.header_length > kHeaderBlock) {
    *error = NotDbase(name, "more than 128 fields");
    return 210;
  }
  // From here on every position below header_length lies inside `data`, which is what lets the
  // walk below index it without further size checks.
  if (size < wa.header_length) {
    *error = NotDbase(name);
    return 210;
  }
  // OpenDbf then bounds it by what the file holds.
  wa.count = static_cast<int32_t>(std::min<uint32_t>(wa.claimed_count, INT32_MAX));

  // Walk the descriptors up to the 0Dh terminator, which must lie inside the
  // header; at most 128 are read.
  wa.fields.clear();
  const size_t limit = wa.header_length;
  size_t pos = first_desc;
  uint32_t offset = 1;
  for (;;) {
    // A header_length too small to reach the first descriptor, 0 for instance, also ends here.
    // With one dBASE III field the header is 65 bytes: the descriptor at 32, the terminator at 64.
    if (pos >= limit) {
      *error = NotDbase(name, "no end of the field list");
      return 210;
    }
    if (data[pos] == 0x0D) break;
    // Tested after the terminator, so a file with exactly kMaxFields fields is accepted and only
    // one more is refused.
    if (wa.fields.size() == static_cast<size_t>(kMaxFields)) {
      *error = NotDbase(name, "more than 128 fields");
      return 210;
    }
    // The whole descriptor must fit before its type, length and decimals are read. The subtraction
    // cannot wrap, because `pos` is below `limit` at this point.
    if (limit - pos < step) {
      *error = NotDbase(name, "no end of the field list");
      return 210;
    }
    FieldEntry f;
    const uint8_t* d = data + pos;
    size_t n = 0;
    while (n < 10 && d[n] != 0) ++n;
    f.name.assign(reinterpret_cast<const char*>(d), n);
    f.type = static_cast<char>(d[type_at]);
    if (!ValidType(f.type)) {
      *error = "Field: " + f.name + " [" + std::string(1, f.type) + "] in " + name + " is not a valid field type.";
      wa.fields.clear();
      return 211;
    }
    f.length = d[len_at];
    f.decimals = d[dec_at];
    // Offset 0 is the deletion mark, hence the start at 1. With 128 fields of 255 bytes the sum
    // reaches 32641, so it fits 16 bits.
    f.offset = static_cast<uint16_t>(offset);
    offset += f.length;
    wa.fields.push_back(std::move(f));
    pos += step;
  }
  // `offset` is now 1 plus all field lengths: fields of 10 and 5 need a record of at least 16. A
  // longer record is accepted, a shorter one would let field reads run past the image.
  if (wa.record_length == 0 || offset > wa.record_length) {
    *error = NotDbase(name, "record length " + std::to_string(wa.record_length) + " does not hold its fields (" +
                                std::to_string(offset) + ")");
    wa.fields.clear();
    return 210;
  }
  // Offsets of the typed values in the application buffer.
  uint32_t buf = 1;
  // The buffer has its own offsets because a typed value need not take as many bytes as its text
  // in the file. Byte 0 again holds the deletion mark, as UnpackRecord sets it.
  for (auto& f : wa.fields) {
    f.buf_offset = static_cast<uint16_t>(buf);
    buf += RepresentationSize(f.type, f.length, f.decimals);
  }
  return 0;
}

// Ten characters leave room for the closing zero in the 11 name bytes before the type. The tests
// are plain ASCII ranges, so the locale has no influence.
bool ValidFieldName(std::string_view name) {
  if (name.empty() || name.size() > 10 || !AsciiLetter(name[0])) return false;
  for (char c : name)
    if (!AsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

// The number of fields is not checked here: CreateDbf refuses more than kMaxFields beforehand,
// which keeps both lengths within 16 bits. An empty list gives a 33-byte header and a record
// length of 1, the deletion mark alone. On an error `out` holds a partly built header.
int BuildHeader(const std::vector<FieldSpec>& fields, std::vector<uint8_t>* out, std::string* error) {
  const size_t n = fields.size();
  const size_t header_length = 32 * (n + 1) + 1;
  // The zeros matter: they end and pad the names, and fill the bytes that are not set below.
  out->assign(header_length, 0);
  uint8_t* h = out->data();
  bool memo = false;
  uint32_t record_length = 1;
  for (size_t i = 0; i < n; ++i) {
    const FieldSpec& f = fields[i];
    uint8_t* d = h + 32 * (i + 1);
    if (!ValidFieldName(f.name)) {
      *error = "Invalid field name \"" + f.name + "\" (a letter, then up to 9 letters, digits or _)";
      return 220;
    }
    std::string name = f.name;
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (size_t k = 0; k < i; ++k) {
      // Compares against the upper-case names already stored, so "Name" and "NAME" collide.
      // Including the closing zero makes it a whole-name match: "AB" does not collide with "ABC".
      if (std::memcmp(h + 32 * (k + 1), name.c_str(), name.size() + 1) == 0) {
        *error = "Field name " + name + " occurs twice";
        return 220;
      }
    }
    char type = f.type >= 'a' && f.type <= 'z' ? static_cast<char>(f.type - 'a' + 'A') : f.type;
    if (!ValidType(type)) {
      *error = "Field: " + name + " [" + std::string(1, f.type) + "] in the new file is not a valid field type.";
      return 211;
    }
    // L, M and D have fixed lengths, so the caller's value is ignored for them. Decimals are taken
    // only for N and F and stay 0 otherwise.
    int length = f.length, decimals = 0;
    switch (type) {
      case 'L': length = 1; break;
      case 'M': length = 10; memo = true; break;
      case 'D': length = 8; break;
      case 'N': case 'F': decimals = f.decimals; break;
      default: break;
    }
    if (length < 1 || length > 255 || decimals < 0 || decimals > 255) {
      *error = "Invalid length " + std::to_string(f.length) + "." + std::to_string(f.decimals) + " of field " + name;
      return 220;
    }
    std::memcpy(d, name.data(), name.size());
    d[11] = static_cast<uint8_t>(type);
    d[16] = static_cast<uint8_t>(length);
    d[17] = static_cast<uint8_t>(decimals);
    record_length += static_cast<uint32_t>(length);
  }
  int y, m, day;
  Today(&y, &m, &day);
  h[0] = memo ? 0x83 : 0x03;
  // Years since 1900 in one byte: 2025 is stored as 125.
  h[1] = static_cast<uint8_t>(y - 1900);
  h[2] = static_cast<uint8_t>(m);
  h[3] = static_cast<uint8_t>(day);
  PutLE32(h + 4, 0);
  PutLE16(h + 8, static_cast<uint16_t>(header_length));
  PutLE16(h + 10, static_cast<uint16_t>(record_length));
  h[32 * (n + 1)] = 0x0D;
  return 0;
}

bool OpenDbf(WorkArea& wa) {
  namespace dos = platform::dos;
  wa.file_name = zynex::AddExtension(wa.file_name, "DBF");
  const std::string& name = wa.file_name;
  wa.host = dos::resolve_links(name);
  // The reservations below add to what is held, so a descriptor opened a second time must first
  // give up its earlier share.
  wa.heap.release();
  // A file the user may not write is opened for reading: it can be looked
  // at, and every write is refused.
  wa.read_only = false;
  int e = wa.file.open_host(wa.host, dos::Mode::ReadWrite, true);
  // Only a denied access falls back to reading; any other error is reported as it came.
  if (e == dos::kAccessDenied && wa.file.open_host(wa.host, dos::Mode::Read, true) == 0) {
    wa.read_only = true;
    e = 0;
  }
  // Must precede the header read: it may change the file or open it again, and the bytes read
  // before that would be stale.
  if (e == 0) e = FinishInterrupted(wa);
  if (e) {
    wa.file.close();
    RaiseError(e, "Failure to open " + name + " [OpenDbf]");
    return false;
  }
  std::vector<uint8_t> block(kHeaderBlock);
  size_t got = 0;
  // A file shorter than the block is no error here; `got` tells ParseHeader how much there is.
  if (int e = ReadBlock(wa.file, block.data(), block.size(), &got)) {
    wa.file.close();
    RaiseError(e, "Error reading " + name);
    return false;
  }
  std::string error;
  if (int e = ParseHeader(block.data(), got, wa, &error)) {
    wa.file.close();
    RaiseError(e, error);
    return false;
  }
  if (int e = CheckCount(wa)) {
    wa.file.close();
    RaiseError(e, "Error reading " + name);
    return false;
  }
  // When the second reservation fails the first is still held, so the branch releases it along
  // with the fields.
  if (!wa.heap.add(wa.record_length) || !wa.heap.add(kFieldEntryBytes * wa.fields.size())) {
    wa.heap.release();
    wa.fields.clear();
    wa.file.close();
    RaiseError(217, "Not enough memory to open " + name);
    return false;
  }
  wa.image.assign(wa.record_length, ' ');
  ResetFileMap(wa);
  wa.state = kStateOpen;
  // An empty file is at both ends at once, with record number 0. Otherwise the area stands on
  // record 1, but nothing has been read yet: the image is still blanks.
  wa.at_end = wa.at_start = wa.count == 0;
  wa.recno = wa.count == 0 ? 0 : 1;
  return true;
}

void HeaderUpdateBytes(const WorkArea& wa, uint8_t h[8], std::string* last_update) {
  // Starting from the stored header keeps the version byte and, for dBASE II, the record length in
  // bytes 6 and 7.
  std::memcpy(h, wa.header.data(), 8);
  int y, m, d;
  Today(&y, &m, &d);
  if (wa.dbase2) {
    // dBASE II has only 16 bits for the count, so a larger one is written as 65535.
    PutLE16(h + 1, static_cast<uint16_t>(std::min<int32_t>(wa.count, 0xFFFF)));
    h[3] = static_cast<uint8_t>(m);
    h[4] = static_cast<uint8_t>(d);
    h[5] = static_cast<uint8_t>(y - 1900);
  } else {
    h[1] = static_cast<uint8_t>(y - 1900);
    h[2] = static_cast<uint8_t>(m);
    h[3] = static_cast<uint8_t>(d);
    PutLE32(h + 4, static_cast<uint32_t>(wa.count));
  }
  if (last_update) *last_update = TwoDigits(m) + "/" + TwoDigits(d) + "/" + TwoDigits(y);
}

bool UpdateHeader(WorkArea& wa, std::string_view context, bool end_written) {
  // During AppendFrom the count reaches the header only at its commit.
  if (wa.deferred_count) return true;
  // BeginWrite may take a newer count from the file, so the header bytes are composed only once
  // the scope is held.
  WriteScope scope(wa, "UpdateHeader");
  if (!scope.ok()) return false;
  uint8_t h[8];
  std::string last_update;
  HeaderUpdateBytes(wa, h, &last_update);
  auto fail = [&](int e) {
    RaiseError(e, "File:  " + wa.file_name + std::string(context));
    return false;
  };
  // The end byte first: a reader never finds a count ahead of the records.
  if (wa.state == kStateAppended && !end_written) {
    const uint8_t eof = 0x1A;
    // The end byte goes where the next record would start: with a 97-byte header, 16-byte records
    // and a count of 3, at 97 + 3 * 16 = 145.
    if (int e = WriteFileBytes(wa, RecordOffset(wa, wa.count + 1), &eof, 1)) return fail(e);
  }
  if (int e = WriteFileBytes(wa, 0, h, sizeof h)) return fail(e);
  // The area's own copies change only after the write succeeded, so a failed update leaves them,
  // and header_dated, as they were.
  std::memcpy(wa.header.data(), h, sizeof h);
  wa.claimed_count = static_cast<uint32_t>(wa.count);
  wa.last_update = last_update;
  wa.header_dated = true;
  return true;
}

// False as well when no area is selected or the selected one is virtual.
bool ReadOnlyDbf() {
  const WorkArea* wa = Selected();
  return wa && !wa->is_virtual && wa->read_only;
}

// Tears the area down whatever fails on the way; the result only tells whether the rollback, the
// header update and the close all succeeded.
bool CloseDbf(WorkArea& wa) {
  // An AppendFrom that did not complete leaves nothing behind.
  bool ok = true;
  // Needs the file still open, and comes before the header update so that the count written is the
  // one after the rollback.
  if (UndoPending(wa)) {
    if (int e = RollBackUndo(wa)) {
      RaiseError(e, "File:  " + wa.file_name + " [CloseDbf(" + wa.file_name + ")]");
      ok = false;
    }
  }
  wa.unwritten.clear();
  // Nested BeginWrite calls only count, so a depth left over would keep the update below from
  // taking the lock itself.
  wa.lock_depth = 0;
  // Appends bring the header up to date as they go: once it carries today's
  // date, written by this area, a change since needs no second update.
  if (wa.file.is_open() && (wa.state == kStateRewritten || wa.state == kStateAppended) && !wa.header_dated)
    ok = UpdateHeader(wa, " [CloseDbf(" + wa.file_name + ")]") && ok;
  if (wa.file.is_open()) {
    // A failing close is raised only when nothing failed before it, so the first error remains the
    // one reported.
    if (int e = wa.file.close(); e && ok) {
      RaiseError(e, "File:  " + wa.file_name + " [CloseDbf(" + wa.file_name + ")]");
      ok = false;
    }
  }
  wa.state = kStateClosed;
  wa.image.clear();
  wa.image.shrink_to_fit();
  wa.map.reset();
  wa.fresh.reset();
  wa.pinned.reset();
  wa.pin_all = false;
  wa.readable_fields = 0;
  wa.fields.clear();
  wa.heap.release();
  return ok;
}

// Returns nothing: the caller learns of a failure from the raised error, which is cleared on
// entry.
void CreateDbf(std::string_view file_name, const std::vector<FieldSpec>& fields, uint8_t language_driver) {
  namespace dos = platform::dos;
  ClearError();
  const std::string name = zynex::AddExtension(file_name, "DBF");
  if (fields.size() > static_cast<size_t>(kMaxFields)) {
    RaiseError(220, "More than 128 fields for " + name + " [CreateDbf]");
    return;
  }
  std::vector<uint8_t> file;
  std::string error;
  if (int e = BuildHeader(fields, &file, &error)) {
    // The 211 text already speaks of the new file; the 220 texts name only the field, so the file
    // name is added.
    RaiseError(e, e == 211 ? error : error + " in " + name + " [CreateDbf]");
    return;
  }
  const uint16_t record_length = GetLE16(file.data(), file.size(), 10);
  // Only tests that the budget could hold such a file's record and field table; the reservation
  // ends with the function.
  HeapReservation temp;
  if (!temp.add(record_length + kFieldEntryBytes * fields.size())) {
    RaiseError(217, "Not enough memory to create " + name + " [CreateDbf]");
    return;
  }
  file[29] = language_driver;
  // With no records the end byte follows the header directly, at the offset of record 1.
  file.push_back(0x1A);
  if (int e = dos::write_file_atomic(name, file.data(), file.size())) {
    RaiseError(e, "Error writing " + name + ". [CreateDbf]");
    return;
  }
  const bool memo = file[0] == 0x83;
  if (memo) {
    // Beside the file written: a link's target.
    const std::string dbt = PairedMemoName(name);
    // An empty memo file: one 512-byte header block whose first four bytes give the next free
    // block, 1, and the end byte where that block begins.
    std::vector<uint8_t> empty(513, 0);
    PutLE32(empty.data(), 1);
    empty[512] = 0x1A;
    if (int e = dos::write_file_atomic(dbt, empty.data(), empty.size())) {
      RaiseError(e, "Cannot create memo file " + dbt + " [CreateDbf]");
      return;
    }
  }
}

}  // namespace zynex::db
