// Engine internals shared by the engine's own files, the memo and virtual-file
// units and the bulk operations (Pack, AppendFrom, Search, Peek, Poke). Not a
// public header: it exposes the work area descriptors and the raw record I/O.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <zynex/platform/dosfs.h>
#include <zynex/runtime/database/dbf.h>
#include <zynex/runtime/ground/bytes.h>

namespace zynex::db {

// ---- little-endian helpers: the ground floor's, over a pointer and size ----
// Reads return 0 when the field does not lie inside the buffer.
inline uint16_t GetLE16(const uint8_t* p, size_t size, size_t off) { return bytes::get16({p, size}, off); }
inline uint32_t GetLE32(const uint8_t* p, size_t size, size_t off) { return bytes::get32({p, size}, off); }
// Writes the 2 or 4 bytes at `p`.
inline void PutLE16(uint8_t* p, uint16_t v) { bytes::put16({p, 2}, 0, v); }
inline void PutLE32(uint8_t* p, uint32_t v) { bytes::put32({p, 4}, 0, v); }

// Bytes held against the heap budget; released when destroyed.
class HeapReservation {
 public:
  HeapReservation() = default;
  ~HeapReservation() { release(); }
  HeapReservation(HeapReservation&& o) noexcept : bytes_(o.bytes_) { o.bytes_ = 0; }
  HeapReservation& operator=(HeapReservation&& o) noexcept {
    if (this != &o) { release(); bytes_ = o.bytes_; o.bytes_ = 0; }
    return *this;
  }
  bool add(size_t bytes);   // false (and nothing held) when the budget is short
  void release();
  size_t bytes() const { return bytes_; }
 private:
  size_t bytes_ = 0;
};

// One field of an open file, in file order.
struct FieldEntry {
  std::string name;       // at most 10 characters, as stored
  char type = 'C';        // C D F L M N
  uint8_t length = 0;     // length in the file
  uint8_t decimals = 0;
  uint16_t offset = 0;    // in the record image (first field at 1)
  uint16_t buf_offset = 0;  // in the application buffer (first field at 1)
};

inline constexpr size_t kDescriptorBytes = 301;
inline constexpr size_t kFieldEntryBytes = 16;

enum : uint8_t { kStateClosed = 0, kStateOpen = 1, kStateRewritten = 2, kStateAppended = 3 };

// The DBF file mapped for reading (host memory, outside the heap budget).
// Record reads copy from it into the one record image, so every write, of
// this process or another, shows at once; it follows the file as it grows.
class FileMap {
 public:
  FileMap() = default;
  ~FileMap() { reset(); }
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;
  // Maps the whole file open on `fd` (nothing when it cannot be mapped).
  void map(int fd);
  // map() for a read past what is mapped, from the second such read after a
  // reset on: the first is left to pread, so that a command reading one
  // record (USE reads the first) never maps the file.
  void grow(int fd) {
    if (data_ || asked_) map(fd);
    asked_ = true;
  }
  void reset();
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // Copies `n` bytes at `pos` (within size()) to `to`. False when a page of
  // them lay past the end of a file cut short underneath: `to` then holds
  // zeros there, and the file must be mapped afresh.
  bool copy(size_t pos, uint8_t* to, size_t n) const;
 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool asked_ = false;
};

// A work area descriptor: an open DBF file or a virtual file.
inline constexpr uint32_t kNoMemoRefs = UINT32_MAX;

struct WorkArea {
  std::string file_name;              // full path as opened, extension included
  // Host name of the file the area writes: the name with its symbolic links
  // followed, so that a rename replaces the target and the link stays. Its
  // DBT, marker and temporaries lie beside it.
  std::string host;
  std::array<uint8_t, 32> header{};   // the first 32 bytes as read
  bool has_memo = false;
  bool dbase2 = false;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  std::vector<FieldEntry> fields;
  uint8_t state = kStateClosed;
  std::string last_update;            // MM/DD/YY from the header
  std::vector<uint8_t> image;         // raw record image (record_length bytes)
  std::vector<uint8_t> incoming;      // a record being read; becomes the image once read whole
  std::string field_text;             // GetFieldView's text of a field other than C and D
  int32_t count = 0;
  int32_t recno = 0;
  bool at_end = false;
  bool at_start = false;
  platform::dos::File file;
  bool is_virtual = false;
  uint8_t* buffer = nullptr;          // the application buffer
  // The fields the typed reads may take straight from the image and the
  // buffer: all of a file's once its buffer is attached, none before that,
  // after CloseDbf, or in a virtual file.
  uint32_t readable_fields = 0;
  uint16_t buffer_size = 0;
  bool buffer_owned = false;
  std::vector<uint8_t> owned_buffer;
  std::string alias;
  std::shared_ptr<void> memo;         // memo unit state (absent without a DBT)
  std::shared_ptr<void> vfile;        // virtual-file unit state
  HeapReservation heap;               // descriptor, image, field table, owned buffer
  FileMap map;                        // the file mapped for record reads
  // Fields decoded into the application buffer since the last move; fields
  // whose address the program holds (FieldAddress), or all of them when the
  // program supplied the buffer or took its address, are decoded at every
  // move, the others when read.
  std::bitset<kMaxFields> fresh, pinned;
  bool pin_all = false;
  std::vector<uint8_t> unwritten;     // appended record images not yet written
  // The header counts more records than the file holds: `count` is what it
  // holds, `claimed_count` what the header says; writes are refused.
  bool count_short = false;
  uint32_t claimed_count = 0;
  int lock_depth = 0;                 // nested BeginWrite calls holding the lock
  bool deferred_count = false;        // AppendFrom: the count reaches the header at its commit
  std::shared_ptr<void> undo;         // AppendFrom's undo record while it runs
  bool read_only = false;             // opened for reading: the file could not be opened for writing
  // Counts the pairs the area has worked on: it grows when the area takes up
  // the pair another process put under the name (a pack) and at its own pack.
  // A record read (or memo block numbers taken) under an older pair must not
  // be written into the new one: record n is another record there, and the
  // blocks lie in the old DBT.
  bool header_dated = false;          // this area wrote the header (today's date, its count)
  uint32_t generation = 0;
  uint32_t read_generation = 0;       // of the record last read
  uint32_t memo_generation = kNoMemoRefs;  // of the memo block numbers in the buffer (none after ClearRecord)
};

// Hooks installed by the optional units.
struct MemoHooks {
  void (*open)(WorkArea& wa, const std::string& base_name) = nullptr;
  void (*close)(WorkArea& wa) = nullptr;
  // Appends a copy of the memo text at `block` of `source` to `dest`'s DBT
  // and returns its block number (0 on failure, with the error raised).
  int32_t (*copy)(WorkArea& dest, WorkArea& source, int32_t block) = nullptr;
  // Host name of the area's open DBT (empty when none).
  std::string (*file_name)(WorkArea& wa) = nullptr;
  // Starts a packed copy of the area's DBT at the host name `temp`
  // (nullptr with the error raised).
  std::unique_ptr<class MemoCopy> (*pack_copy)(WorkArea& wa, const std::string& temp) = nullptr;
};

// A packed copy of a DBT being written by the memo unit for Pack and
// PackMemoFile. The temporary file is removed when the copy is destroyed
// unless it was renamed into place.
class MemoCopy {
 public:
  virtual ~MemoCopy() = default;
  // Copies the texts the memo fields of record image `image` (record
  // `recno`) refer to and writes their new block numbers into the image.
  // False with the error raised.
  virtual bool Add(uint8_t* image, int32_t recno) = 0;
  // Completes the copy (end byte, next free block) and syncs it. False with
  // the error raised.
  virtual bool Finish() = 0;
};

// Operation codes passed to the virtual-file unit.
enum : int { kVClose = 1, kVDelete = 2, kVRead = 3, kVOpen = 4, kVPack = 5, kVWrite = 8, kVRecall = 9 };
struct VirtualHooks {
  // The virtual-file form of USE (the selected area is already closed).
  void (*use)(std::string_view command, void* buffer, uint16_t size) = nullptr;
  // Record operation on a virtual area; returns false when it failed.
  bool (*op)(WorkArea& wa, int code, int32_t recno) = nullptr;
  // Deletion mark of record n of a virtual area.
  bool (*deleted)(WorkArea& wa, int32_t recno) = nullptr;
};

// The engine's library-wide state.
struct DbfEngine {
  std::array<std::unique_ptr<WorkArea>, kEngineSlots + 1> slots;  // index 1..35
  int8_t selected = 1;
  DbfSettings settings;
  MemoHooks memo;
  VirtualHooks vfile;
  std::vector<std::string> erase_failures;
};
// The engine's one instance, built before any code runs and never
// destroyed, so that reaching it costs no check: work areas still open when
// the process ends are closed by the system (programs close theirs with
// ExitDbfEngine before).
union EngineStorage {
  constexpr EngineStorage() : engine() {}
  ~EngineStorage() {}
  DbfEngine engine;
};
extern EngineStorage g_dbf_engine;
// Inline: every field access and navigation step goes through it.
inline DbfEngine& Engine() { return g_dbf_engine.engine; }

// ---- work areas ----
// Raises 215 "No database in use [op]  WorkArea = nn".
void RaiseNoDatabase(std::string_view op);
// 1..35, nullptr when empty or out of range.
inline WorkArea* Slot(int n) {
  if (n < 1 || n > kEngineSlots) return nullptr;
  return Engine().slots[n].get();
}
// The selected area's descriptor without any check (nullptr when empty).
// Select and SelectSlot keep the selection within 1..35.
inline WorkArea* Selected() { return Engine().slots[static_cast<size_t>(Engine().selected)].get(); }
// The selected area's descriptor, or nullptr after raising 215 for `op`.
inline WorkArea* Current(std::string_view op) {
  WorkArea* wa = Selected();
  if (!wa) RaiseNoDatabase(op);
  return wa;
}
void SelectSlot(int n);                // any of 1..35 (engine use: AppendFrom)
// Installs an opened descriptor in the selected slot (it must be empty).
WorkArea& InstallSelected(std::unique_ptr<WorkArea> wa);
// Closes the selected area as USE does (memo hook, CloseDbf, buffer, slot).
void CloseSelected();
// USE text normalisation: trimmed, upper case, one blank appended, no double blanks.
std::string NormaliseCommand(std::string_view text);
// Expands a DOS-style name to a full path ("\" becomes "/", drive dropped).
std::string ExpandPath(std::string_view name);
// File name without directory and extension (extension rules of strutil.h).
std::string BaseName(std::string_view path);
// True when two full names denote the same file (DOS: ignoring case).
bool SameFile(std::string_view a, std::string_view b);
// Area 1..33 (other than `except`) holding `full_name` or using `alias`; 0 if none.
int AreaWithFile(std::string_view full_name, int except);
int AreaWithAlias(std::string_view alias, int except);

// ---- file layout ----
// Parses the first bytes of a file (at most kHeaderBlock) into `wa` (fields,
// lengths, count, date, header copy). Returns 0, or an error number with the
// context text in `error`. `file_size` bounds the data area checks.
int ParseHeader(const uint8_t* data, size_t size, WorkArea& wa, std::string* error);
// Builds a new dBASE III header with today's date and count 0. Returns 0, or
// 211 with `error` for a bad type.
int BuildHeader(const std::vector<FieldSpec>& fields, std::vector<uint8_t>* out, std::string* error);
// Opens wa.file_name into `wa` (OpenDbf). False with the error raised.
bool OpenDbf(WorkArea& wa);
// Header update and close (CloseDbf). False with the error raised.
bool CloseDbf(WorkArea& wa);
// Writes the header's first 8 bytes (today's date, count) and, after appends,
// the 1Ah end byte first unless `end_written` (the append wrote it with its
// record). False with the error raised under `op`'s context.
bool UpdateHeader(WorkArea& wa, std::string_view context, bool end_written = false);
// The header's first 8 bytes as UpdateHeader writes them (today's date,
// the count); `last_update` gets the date as MM/DD/YY.
void HeaderUpdateBytes(const WorkArea& wa, uint8_t h[8], std::string* last_update);
// Today's date as (year, month, day).
void Today(int* year, int* month, int* day);

// ---- sharing and two-file operations (dbf_share.cpp, docs/durability.md) ----
// Host name of the file the area writes (WorkArea::host).
std::string HostOf(const WorkArea& wa);
// Starts a change of the file: takes its write lock (nested calls only
// count), makes sure the area works on the file now under its name
// (reopening the DBF and its DBT when another process replaced them), takes
// the record count from the header, and refuses a file whose header counts
// more records than it holds (unless `repairing`: Pack). False with the
// error raised under `op`.
bool BeginWrite(WorkArea& wa, std::string_view op, bool repairing = false);
void EndWrite(WorkArea& wa);
// BeginWrite for a scope.
class WriteScope {
 public:
  WriteScope(WorkArea& wa, std::string_view op, bool repairing = false)
      : wa_(wa), ok_(BeginWrite(wa, op, repairing)) {}
  ~WriteScope() { if (ok_) EndWrite(wa_); }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;
  bool ok() const { return ok_; }
 private:
  WorkArea& wa_;
  bool ok_;
};
// Takes the record count the header gives and the file holds (see
// count_short). Returns 0 or the error number of the file size query.
int CheckCount(WorkArea& wa);
// Reads the count the header on disk gives now (other processes append) and
// takes it as CheckCount does, or within `size` bytes when that is given.
// Returns 0 or an error number.
int ReadHeaderCount(WorkArea& wa, const int64_t* size = nullptr);
// The same for a file of `size` bytes.
void CountWithin(WorkArea& wa, int64_t size);
// Called by OpenDbf with the file just opened: when a process left a
// two-file operation on it unfinished, finishes or undoes it and opens the
// file again. Returns 0 or an error number.
int FinishInterrupted(WorkArea& wa);
// Puts the temporaries in place of their targets (host names, in the
// DBF's directory) as one step: a marker naming them is written and synced
// first, so an interruption is completed by the next open. Returns 0 or an
// error number; `probe` is called between the steps.
int RenamePair(const std::string& dbf_host, const std::vector<std::pair<std::string, std::string>>& renames,
               void (*probe)(int step));
// AppendFrom's undo record: taken before the first record is written, it
// lets an interrupted or failed AppendFrom cut the DBF and DBT back.
int BeginUndo(WorkArea& wa);
// Writes the count into the header (the commit) and removes the record.
int CommitUndo(WorkArea& wa);
// Cuts the files back to the undo record and removes it; the area's count
// goes back too. Returns 0 or an error number.
int RollBackUndo(WorkArea& wa);
bool UndoPending(const WorkArea& wa);
// Pack (`drop_deleted`) and PackMemoFile: writes a copy of the DBF without
// the deleted records, and of its DBT with only the texts the kept records
// refer to, then puts both in place as one step (RenamePair). False with
// the error raised.
bool RewriteFile(WorkArea& wa, bool drop_deleted);
// Reopens the area's DBF (and DBT) by name after a file was replaced.
// False with the error raised.
bool ReopenFiles(WorkArea& wa, std::string_view context);
// Called by USE once the DBT is open: makes sure the DBF and the DBT are
// one pair, waiting for a writer that is replacing them and reopening both
// when they were replaced in between. False with the error raised.
bool SettlePair(WorkArea& wa);

// ---- records ----
// Byte offset of record n in the file.
inline int64_t RecordOffset(const WorkArea& wa, int32_t n) {
  return static_cast<int64_t>(wa.header_length) + static_cast<int64_t>(n - 1) * wa.record_length;
}
bool ReadRecord(WorkArea& wa, int32_t n);     // GetDbfRecord on a descriptor
bool WriteRecord(WorkArea& wa, int32_t n);    // PutDbfRecord on a descriptor
// Writes `n` bytes at `pos` of a DBF file; every write of the engine to a
// DBF file goes through here. Returns 0 or the error number (nothing raised).
int WriteFileBytes(WorkArea& wa, int64_t pos, const void* data, size_t n);
// Drops the map of the file; called whenever `wa.file` was (re)opened.
void ResetFileMap(WorkArea& wa);
// Appends `n` packed record images in one write; the count grows once they
// are all on disk. False with the error raised.
bool AppendRecords(WorkArea& wa, const uint8_t* images, int32_t n);
// Appends the images collected in `wa.unwritten` (AppendFrom's blocks) and
// empties it.
bool WriteUnwritten(WorkArea& wa);
bool ReadAndUnpack(WorkArea& wa, int32_t n);  // navigation read
bool IsVisible(WorkArea& wa);                 // the current record under skip deleted
void ClearBuffer(WorkArea& wa);               // ClearRecord on a descriptor
bool FlushFile(WorkArea& wa);

// ---- field packing ----
uint16_t RepresentationSize(char type, int length, int decimals);
uint16_t ComputeBufferSize(const std::vector<FieldEntry>& fields);
// A move: the image becomes the buffer's record. Fields are decoded when
// read, except the ones UnpackPinned decodes at once (see WorkArea::pinned).
void UnpackPinned(WorkArea& wa);
inline void UnpackRecord(WorkArea& wa) {
  if (wa.is_virtual || !wa.buffer) return;
  wa.buffer[0] = wa.image[0] == '*' ? 1 : 0;
  wa.fresh.reset();
  if (wa.pin_all || wa.pinned.any()) UnpackPinned(wa);
}
void DecodeField(WorkArea& wa, size_t i);  // field i (0-based) image -> buffer
void DecodeAll(WorkArea& wa);      // every field not yet decoded
void PackRecord(WorkArea& wa);     // application buffer -> image
// A number as field text: right-aligned in `length` with `decimals` and "."
// (all "*" when it does not fit).
std::string FormatNumber(double value, int length, int decimals);
std::string FormatInteger(int64_t value, int length);
// The same, written as exactly `length` characters at `out`.
void FormatNumberTo(char* out, double value, int length, int decimals);
void FormatIntegerTo(char* out, int64_t value, int length);
// Field text to a number; text that is not a number gives nullopt.
std::optional<double> ParseReal(std::string_view text);
std::optional<int32_t> ParseLong(std::string_view text);
// Raises 220 with "Invalid field number. [op(n)]".
void RaiseBadField(int n, std::string_view op);
// Field entry n (1-based) of the selected area, or nullptr after raising 220
// with "Invalid field number. [op(n)]".
inline const FieldEntry* FieldOf(WorkArea& wa, int n, std::string_view op) {
  if (n < 1 || n > static_cast<int>(wa.fields.size())) {
    RaiseBadField(n, op);
    return nullptr;
  }
  return &wa.fields[static_cast<size_t>(n - 1)];
}

}  // namespace zynex::db
