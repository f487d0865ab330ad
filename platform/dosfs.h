// DOS-style file services over the Linux file system: "\" and "/" both
// separate directories, a drive prefix "X:" means the current file system,
// look-up ignores case, wildcards follow DOS rules, errors are DOS numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zynex::platform::dos {

// DOS error numbers used by the file services.
enum : int {
  kOk = 0, kFileNotFound = 2, kPathNotFound = 3, kTooManyOpen = 4,
  kAccessDenied = 5, kBadHandle = 6, kGeneralFailure = 31, kDiskFull = 101,
};

// Maps an errno value to the DOS error number (`writing` makes ENOSPC 101).
int error_from_errno(int e, bool writing = false);

// Turns a DOS-style name into a host path: separators normalised, drive
// prefix dropped, and each existing component matched ignoring case. A final
// component that does not exist is kept as written (so a create uses the name
// the program formed).
std::string host_path(std::string_view name);
// host_path, then the chain of symbolic links at its last component followed
// to the name it ends at (which may not exist yet): the file a writer that
// replaces the file by a rename must replace, so that a link stays a link.
// The host path itself when it is no link (or the links loop).
std::string resolve_links(std::string_view name);

enum class Mode { Read, Write, ReadWrite };

// A file handle with DOS semantics. Every call returns a DOS error number.
class File {
 public:
  File() = default;
  ~File();
  File(File&& o) noexcept;
  File& operator=(File&& o) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // `regular_only` refuses (5) what is not a regular file (a FIFO, a
  // device, a socket) at once, without waiting for a writer or reader.
  int open(std::string_view name, Mode mode, bool regular_only = false);
  // open for a name host_path has already made.
  int open_host(const std::string& host, Mode mode, bool regular_only = false);
  int create(std::string_view name);           // truncates or creates (0644)
  int read(void* buf, size_t n, size_t* got);
  // Reads at `pos` in one call, leaving the file position where it was.
  int read_at(int64_t pos, void* buf, size_t n, size_t* got);
  int write(const void* buf, size_t n);        // a short write is error 101
  // Writes at `pos` in one call, leaving the file position where it was.
  int write_at(int64_t pos, const void* buf, size_t n);
  int seek(int64_t pos);                       // from the start
  int seek_end(int64_t* pos);
  int tell(int64_t* pos) const;
  int size(int64_t* size) const;
  int truncate();                              // at the current position
  int commit();                                // fsync
  // DOS sharing on fcntl record locks held by this handle (open file
  // description locks): a writer holds the write lock on the first byte while
  // it changes the file (deny-write), so writers in several processes take
  // turns; a read lock there keeps writers out while it is held. `wait`
  // blocks until the lock is free; without it a held lock gives 33.
  int lock(bool write, bool wait = true);
  int unlock();
  // True when `name` names the file this handle has open (a rename may have
  // put another file under the name since it was opened).
  bool is_at(std::string_view name) const;
  int close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  friend class AtomicFile;
  int fd_ = -1;
};

int erase(std::string_view name);
int rename(std::string_view from, std::string_view to);
int mkdir(std::string_view name);
int rmdir(std::string_view name);
int chdir(std::string_view name);
std::string getcwd();
bool exists(std::string_view name);
bool is_directory(std::string_view name);
// True when `name` exists and is (or links to) a regular file.
bool is_regular_file(std::string_view name);

// Reads a whole file (bounded by `limit` bytes; larger gives error 8).
// `regular_only` as for File::open.
int read_file(std::string_view name, std::vector<uint8_t>* out, size_t limit = 64u << 20,
              bool regular_only = false);
// The one atomic-write path. A regular file (or a new one) is written
// through a temporary in its directory, synced and renamed over it, then the
// directory is synced, so a failure leaves the old file as it was. A
// symbolic link is followed to its target, which is written (a dangling link
// creates its target). A target that is not a regular file (a FIFO, a
// device) is written directly, and "-" writes standard output.
// With `locked`, a writer that holds the old file's write lock keeps it
// across the replace: the temporary is write-locked before it is renamed in,
// and its handle is handed to `*locked` (left as it was when the target is
// written directly).
int write_file_atomic(std::string_view name, const void* data, size_t n, File* locked = nullptr);

// The atomic-write path for output produced piece by piece: begin() opens a
// temporary beside the target (by write_file_atomic's rules: a symbolic link
// is followed, a FIFO or a device is opened and written directly, a
// directory or a read-only file is refused with 5), write() appends to it,
// and commit() syncs it and only then puts it in place. Until commit the
// target is untouched; a writer destroyed or discarded before commit removes
// its temporary.
class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile() { discard(); }
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // With `lock`, the temporary is write-locked from the start (see commit).
  int begin(std::string_view name, bool lock = false);
  int write(const void* data, size_t n);
  // Syncs the temporary; when `backup` (a DOS-style name) is given and the
  // target is an existing regular file under its own name (not reached
  // through a link), the old file takes the backup name (replacing an older
  // one) with no moment where the target's name is missing; then the
  // temporary replaces the target and the directory is synced. `backed_up`
  // tells whether a backup was made, `replaced_backup` whether an older one
  // was replaced.
  // With `locked` and a temporary begun locked, its locked handle is handed
  // to `*locked` once it is in place.
  int commit(std::string_view backup = {}, bool* backed_up = nullptr, bool* replaced_backup = nullptr,
             File* locked = nullptr);
  void discard();
  bool is_open() const { return fd_ >= 0; }
  // The target is not a regular file and is written in place.
  bool direct() const { return direct_; }

 private:
  int fd_ = -1;
  bool direct_ = false;
  bool existed_ = false;
  bool linked_ = false;
  unsigned mode_ = 0;
  std::string host_, tmp_;
  File held_;  // the temporary's handle while it is locked
};

// Host name of a temporary beside the host file `host` owned by this
// process: "<host>.<pid>.$$$". Writers use it for the copies they rename
// into place.
std::string temp_name(const std::string& host);
// Removes the temporaries of `host` (see temp_name, and the hidden ones of
// write_file_atomic) left by processes that no longer run.
void remove_stale_temps(const std::string& host);
// Makes the entries of the directory holding the host file `host` durable.
void sync_directory(const std::string& host);

// DOS file attributes.
enum : uint8_t {
  kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
  kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20,
};

// DOS wildcard match of `name` against `pattern` (* and ? within the 8.3
// parts, "*.*" matches everything), ignoring case.
bool wildcard_match(std::string_view pattern, std::string_view name);

struct FindData {
  std::string name;   // as on disk
  uint32_t size = 0;
  uint16_t date = 0;  // DOS packed date
  uint16_t time = 0;  // DOS packed time
  uint8_t attr = 0;
};

// Find first / next. Hidden, system and directory entries are returned only
// when `attr` asks for them, as DOS does.
class Finder {
 public:
  int first(std::string_view pattern, uint8_t attr, FindData* out);  // 18 when none
  int next(FindData* out);                                            // 18 at the end
 private:
  std::vector<FindData> found_;
  size_t pos_ = 0;
};

uint64_t disk_free(std::string_view path);

}  // namespace zynex::platform::dos
