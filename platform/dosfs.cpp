// DOS-style file services over the host file system.
#include "platform/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

namespace zynex::platform::dos {

namespace {

// Resolves DOS-style names to host paths and does file work that returns DOS error codes instead
// of errno. A name goes through normalise and host_path, which finds existing components
// regardless of case, and then to the system call. File owns one descriptor for reading, writing
// and locking. AtomicFile builds a temporary beside the target: begin, then write, then commit,
// which renames it in, or discard, which drops it. Finder reads a whole directory in first and
// hands the entries out through next.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds A to Z alone, so bytes above 127 in a UTF-8 name have to be identical to match.
bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Separators to "/", drive prefix dropped.
std::string normalise(std::string_view name) {
  // "C:\DATA\A.TXT" becomes "/DATA/A.TXT" and "C:A.TXT" becomes "A.TXT", so all drive letters lead
  // to the same host tree.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.remove_prefix(2);
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

std::string join(const std::string& dir, std::string_view name) {
  // An empty directory means the current one; adding a slash here would turn a relative name into
  // one at the root.
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of `dir` whose name equals `name` ignoring case (the first in
// byte order when several do), or empty.
std::string find_ignoring_case(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    // readdir promises no order, so keeping the smallest name makes the choice repeatable:
    // "README" wins over "Readme".
    if (iequal(n, name) && (best.empty() || n < best)) best = n;
  }
  closedir(d);
  return best;
}

bool in_group(gid_t g) {
  // The effective group is tested by itself because getgroups need not list it. If getgroups
  // fails, n is -1, the loop does not run and the answer is false.
  if (g == getegid()) return true;
  gid_t groups[NGROUPS_MAX];
  int n = getgroups(NGROUPS_MAX, groups);
  for (int i = 0; i < n; ++i)
    if (groups[i] == g) return true;
  return false;
}

// Read-only in the DOS sense: the permission bits give us no write access.
// The bits decide even for root, so a file marked read-only stays protected.
bool read_only(const struct stat& st) {
  uid_t uid = geteuid();
  if (uid == 0) return (st.st_mode & 0222) == 0;
  // The first class that applies decides, as in the kernel: a file we own with mode 0466 is
  // read-only for us although others may write it.
  if (st.st_uid == uid) return !(st.st_mode & S_IWUSR);
  if (in_group(st.st_gid)) return !(st.st_mode & S_IWGRP);
  return !(st.st_mode & S_IWOTH);
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can always be opened as a
// directory name. A trailing slash counts as a separator: "a/b/" gives "a/b".
std::string parent_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// DOS error for a failed operation on `host`: a missing file is 2, a missing
// directory on the way to it 3.
int path_error(const std::string& host, int e, bool writing = false) {
  // ENOENT does not say which part is missing, so the parent is looked at. The caller's errno
  // comes in as e because this stat may overwrite errno.
  if (e == ENOENT) {
    struct stat st {};
    std::string parent = parent_of(host);
    if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    return kFileNotFound;
  }
  return error_from_errno(e, writing);
}

// Packs local time into two 16-bit words, with seconds halved to fit five bits: 13:45:30 becomes
// 13<<11 | 45<<5 | 15, which is 6DAFh. An odd second is rounded down.
void dos_stamp(time_t t, uint16_t* date, uint16_t* time) {
  struct tm tm {};
  localtime_r(&t, &tm);
  int year = tm.tm_year + 1900;
  if (year < 1980) {
    *date = (0 << 9) | (1 << 5) | 1;
    *time = 0;
    return;
  }
  // The year has seven bits, so 1980 + 127 is the last one that fits. Month, day and time are kept
  // as they are.
  if (year > 2107) year = 2107;
  *date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// One 8.3 part: '*' matches any run of characters, '?' one character or
// nothing at the end of the part (DOS pads parts with blanks).
bool part_match(std::string_view p, std::string_view n) {
  // star is the last '*' seen and mark the place in the name up to which it has swallowed
  // characters. With "a*c" against "abcc", the star first takes "b", the 'c' matches too early,
  // and the retry lets the star take "bc" so that the last 'c' fits.
  size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && (p[pi] == '?' || lower(p[pi]) == lower(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes just after it.
      // Earlier stars need no retry, since the last one can absorb whatever they could.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && (p[pi] == '*' || p[pi] == '?')) ++pi;
  return pi == p.size();
}

void split_ext(std::string_view s, std::string_view* base, std::string_view* ext) {
  // The last dot splits the name: "A.B.TXT" gives "A.B" and "TXT", and ".profile" gives an empty
  // base. "NAME" and "NAME." both give an empty extension.
  size_t dot = s.find_last_of('.');
  if (dot == std::string_view::npos) {
    *base = s;
    *ext = {};
  } else {
    *base = s.substr(0, dot);
    *ext = s.substr(dot + 1);
  }
}

// A write may take fewer bytes than asked, so the loop goes on with the rest. After an error the
// caller is not told how many bytes went out before it.
int write_all(int fd, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno, true);
    }
    // Zero bytes written with data left would repeat forever, so it ends the loop as a full disk.
    if (w == 0) return kDiskFull;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return kOk;
}

}  // namespace

// Several errno values share one DOS code, and writing picks between codes where the direction
// matters: ENOSPC is kDiskFull for a write and kGeneralFailure otherwise. Values not listed, such
// as EINVAL, become kGeneralFailure.
int error_from_errno(int e, bool writing) {
  switch (e) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY: return kAccessDenied;
    case EBADF: return kBadHandle;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return writing ? kDiskFull : kGeneralFailure;
    case EIO: return writing ? 29 : 30;
    default: return kGeneralFailure;
  }
}

// Walks the path one component at a time and swaps each for the spelling found on disk. With a
// directory "data" and no such file in it, "DATA\NEW.TXT" becomes "data/NEW.TXT", ready for
// creating. An empty result means the name was empty or just a drive prefix.
std::string host_path(std::string_view name) {
  std::string s = normalise(name);
  if (s.empty()) return s;
  std::string out = s[0] == '/' ? "/" : "";
  size_t i = 0;
  // A name that exists as written needs no component looked up: each
  // directory on the way to it exists too.
  struct stat whole {};
  // lstat rather than stat, so a symbolic link whose target is gone still counts as existing under
  // its own name.
  const bool exists = lstat(s.c_str(), &whole) == 0;
  bool missing = false;  // once a component is missing, keep the rest as written
  while (i <= s.size()) {
    size_t slash = s.find('/', i);
    if (slash == std::string::npos) slash = s.size();
    std::string_view comp(s.data() + i, slash - i);
    i = slash + 1;
    // A leading slash, a doubled slash and the end of the string give empty components; skipping
    // them turns "a//b" into "a/b".
    if (comp.empty()) continue;
    std::string candidate = join(out, comp);
    struct stat st {};
    // The spelling as given is tried first, so an exact match wins over another entry that differs
    // in case.
    if (!exists && !missing && comp != "." && comp != ".." && lstat(candidate.c_str(), &st) != 0) {
      std::string found = find_ignoring_case(out, comp);
      if (found.empty()) missing = true;
      else candidate = join(out, found);
    }
    out = candidate;
  }
  // The loop drops a trailing slash, so it is put back: AtomicFile::begin relies on it to refuse a
  // name that ends in one.
  if (s.back() == '/' && !out.empty() && out.back() != '/') out += '/';
  return out;
}

// ---- File ---------------------------------------------------------------------

File::~File() { close(); }

// The source gives up its descriptor, or its destructor would close the file under the new owner.
File::File(File&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

// Whatever was open is closed first, so after a failed open the object holds no file.
int File::open(std::string_view name, Mode mode, bool regular_only) {
  close();
  const std::string host = host_path(name);
  if (host.empty()) return kFileNotFound;
  return open_host(host, mode, regular_only);
}

int File::open_host(const std::string& host, Mode mode, bool regular_only) {
  close();
  if (host.empty()) return kFileNotFound;
  // O_CLOEXEC keeps the descriptor from being inherited by programs this process executes.
  int flags = O_CLOEXEC | (mode == Mode::Read ? O_RDONLY : mode == Mode::Write ? O_WRONLY : O_RDWR);
  // Not waiting on a FIFO: what is not a regular file is refused below.
  if (regular_only) flags |= O_NONBLOCK | O_NOCTTY;
  int fd;
  do fd = ::open(host.c_str(), flags);
  while (fd < 0 && errno == EINTR);
  // A non-blocking open of a FIFO for writing fails with ENXIO when nobody reads it, so that case
  // gets the same answer as other files that are not regular.
  if (fd < 0) return errno == ENXIO && regular_only ? kAccessDenied : path_error(host, errno);
  // The permission bits of the file opened decide whether it may be written
  // (root too: a file marked read-only stays protected).
  struct stat st {};
  // The host lets a directory be opened for reading, so it has to be refused here. Asking the
  // descriptor rather than the name means the check is about the very file that was opened.
  if (fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || (regular_only && !S_ISREG(st.st_mode)) ||
                              (mode != Mode::Read && read_only(st)))) {
    ::close(fd);
    return kAccessDenied;
  }
  // O_NONBLOCK is the one flag here that F_SETFL changes.
  if (regular_only) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  fd_ = fd;
  return kOk;
}

int File::create(std::string_view name) {
  close();
  std::string host = host_path(name);
  if (host.empty()) return kPathNotFound;
  struct stat st {};
  // This has to come before the open, because O_TRUNC empties the file at once, and root could
  // open it despite its mode bits.
  if (stat(host.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || read_only(st))) return kAccessDenied;
  int fd;
  do fd = ::open(host.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_TRUNC, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return path_error(host, errno);
  fd_ = fd;
  return kOk;
}

namespace {

// Reads until `n` bytes or the end of the file; `next(p, k, done)` is one
// read(2)-like call for `k` bytes at `p` after `done` bytes.
template <class Next>
int read_fully(int fd, void* buf, size_t n, size_t* got, Next next) {
  // Reaching the end of the file is not an error: the result is kOk with *got below n. On a read
  // error *got still tells how many bytes arrived before it.
  if (got) *got = 0;
  if (fd < 0) return kBadHandle;
  uint8_t* p = static_cast<uint8_t*>(buf);
  size_t total = 0;
  while (total < n) {
    const ssize_t r = next(p + total, n - total, total);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (got) *got = total;
      return error_from_errno(errno);
    }
    if (r == 0) break;
    total += static_cast<size_t>(r);
  }
  if (got) *got = total;
  return kOk;
}

}  // namespace

int File::read(void* buf, size_t n, size_t* got) {
  // The running count is ignored because read moves the file position by itself.
  return read_fully(fd_, buf, n, got, [this](uint8_t* p, size_t k, size_t) { return ::read(fd_, p, k); });
}

int File::read_at(int64_t pos, void* buf, size_t n, size_t* got) {
  if (pos < 0) {
    if (got) *got = 0;
    return error_from_errno(EINVAL);
  }
  // pread leaves the file position alone, so the offset must include the bytes already done, or a
  // short read would be followed by the same bytes again.
  return read_fully(fd_, buf, n, got, [this, pos](uint8_t* p, size_t k, size_t done) {
    return ::pread(fd_, p, k, static_cast<off_t>(pos) + static_cast<off_t>(done));
  });
}

int File::write(const void* buf, size_t n) {
  if (fd_ < 0) return kBadHandle;
  return write_all(fd_, buf, n);
}

int File::write_at(int64_t pos, const void* buf, size_t n) {
  if (fd_ < 0) return kBadHandle;
  if (pos < 0) return error_from_errno(EINVAL, true);
  const uint8_t* p = static_cast<const uint8_t*>(buf);
  while (n > 0) {
    // Leaves the file position where it was; after a partial write, p, pos and n all move by the
    // same amount.
    const ssize_t w = ::pwrite(fd_, p, n, static_cast<off_t>(pos));
    if (w < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno, true);
    }
    if (w == 0) return kDiskFull;
    p += w;
    pos += w;
    n -= static_cast<size_t>(w);
  }
  return kOk;
}

int File::seek(int64_t pos) {
  if (fd_ < 0) return kBadHandle;
  if (lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return error_from_errno(errno);
  return kOk;
}

// Moves the file position to the end as well as reporting it, unlike size, which leaves the
// position alone.
int File::seek_end(int64_t* pos) {
  if (fd_ < 0) return kBadHandle;
  off_t p = lseek(fd_, 0, SEEK_END);
  if (p < 0) return error_from_errno(errno);
  if (pos) *pos = p;
  return kOk;
}

int File::tell(int64_t* pos) const {
  if (fd_ < 0) return kBadHandle;
  off_t p = lseek(fd_, 0, SEEK_CUR);
  if (p < 0) return error_from_errno(errno);
  if (pos) *pos = p;
  return kOk;
}

int File::size(int64_t* size) const {
  if (fd_ < 0) return kBadHandle;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return error_from_errno(errno);
  if (size) *size = st.st_size;
  return kOk;
}

// The current position becomes the file's length. If it lies past the end, the file grows with
// zero bytes instead.
int File::truncate() {
  if (fd_ < 0) return kBadHandle;
  off_t p = lseek(fd_, 0, SEEK_CUR);
  if (p < 0 || ftruncate(fd_, p) != 0) return error_from_errno(errno, true);
  return kOk;
}

int File::commit() {
  if (fd_ < 0) return kBadHandle;
  // EINVAL and EROFS come from descriptors that do not support syncing, such as a pipe, and do not
  // count as a failed write.
  if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return error_from_errno(errno, true);
  return kOk;
}

int File::close() {
  if (fd_ < 0) return kBadHandle;
  int r = ::close(fd_);
  // Forgotten whatever close returned: Linux frees the descriptor even on EINTR, and a second
  // close could hit a file opened since under the same number.
  fd_ = -1;
  return r == 0 || errno == EINTR ? kOk : error_from_errno(errno, true);
}

// Byte 0 stands for the whole file, and the lock binds just those who also ask for it. It belongs
// to the open file description, so two separate opens conflict even within one process.
int File::lock(bool write, bool wait) {
  if (fd_ < 0) return kBadHandle;
  // Zeroing matters beyond tidiness: the F_OFD commands require l_pid to be 0.
  struct flock fl {};
  fl.l_type = write ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  for (;;) {
    if (fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return kOk;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) return 33;  // lock violation
    // A file system without locks: no other writer can be kept out.
    if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return kOk;
    return error_from_errno(errno);
  }
}

// Compares device and inode, so it turns false once another file has been renamed over the name
// while this one stays open.
bool File::is_at(std::string_view name) const {
  struct stat mine {}, named {};
  if (fd_ < 0 || fstat(fd_, &mine) != 0) return false;
  const std::string host = host_path(name);
  return stat(host.c_str(), &named) == 0 && mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

int File::unlock() {
  if (fd_ < 0) return kBadHandle;
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  if (fcntl(fd_, F_OFD_SETLK, &fl) != 0 && errno != ENOLCK && errno != EINVAL) return error_from_errno(errno);
  return kOk;
}

// ---- Names and directories --------------------------------------------------

int erase(std::string_view name) {
  std::string host = host_path(name);
  struct stat st {};
  if (lstat(host.c_str(), &st) != 0) return path_error(host, errno);
  // On the host, unlink needs write access to the directory and not to the file, so this test is
  // what protects a read-only file. For a symbolic link the link itself goes, so its mode bits do
  // not count.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && read_only(st))) return kAccessDenied;
  if (::unlink(host.c_str()) != 0) return path_error(host, errno);
  return kOk;
}

int rename(std::string_view from, std::string_view to) {
  std::string src = host_path(from);
  std::string dst = host_path(to);
  struct stat ss {}, ds {};
  if (lstat(src.c_str(), &ss) != 0) return path_error(src, errno);
  if (lstat(dst.c_str(), &ds) == 0) {
    // The target exists: only a change of case of the same file is allowed.
    if (ss.st_dev != ds.st_dev || ss.st_ino != ds.st_ino) return kAccessDenied;
    // host_path has turned the new name back into the spelling on disk, so the last component is
    // taken again as typed. Renaming "data/readme.txt" to "data/README.TXT" would otherwise find
    // both names equal and do nothing.
    dst = join(parent_of(dst), normalise(to).substr(normalise(to).find_last_of('/') + 1));
    if (dst == src) return kOk;
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) return path_error(dst, errno);
  return kOk;
}

int mkdir(std::string_view name) {
  std::string host = host_path(name);
  if (host.empty()) return kPathNotFound;
  if (::mkdir(host.c_str(), 0777) != 0) {
    // ENOENT here means a directory on the way is missing. A name already taken gives EEXIST,
    // which becomes kAccessDenied.
    if (errno == ENOENT) return kPathNotFound;
    return error_from_errno(errno);
  }
  return kOk;
}

int rmdir(std::string_view name) {
  std::string host = host_path(name);
  if (::rmdir(host.c_str()) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kPathNotFound;
    if (errno == EINVAL) return 16;  // the current directory
    return error_from_errno(errno);
  }
  return kOk;
}

int chdir(std::string_view name) {
  std::string host = host_path(name);
  if (host.empty() || ::chdir(host.c_str()) != 0) return kPathNotFound;
  return kOk;
}

std::string getcwd() {
  std::string buf(256, '\0');
  // ERANGE means the buffer is too short, so it doubles, 256 to 512 and so on; other failures fall
  // back to ".".
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  buf.resize(buf.find('\0'));
  return buf;
}

bool exists(std::string_view name) {
  std::string host = host_path(name);
  struct stat st {};
  // stat follows links, so a link with a missing target does not exist here, although erase can
  // still remove it.
  return !host.empty() && stat(host.c_str(), &st) == 0;
}

bool is_directory(std::string_view name) {
  std::string host = host_path(name);
  struct stat st {};
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(std::string_view name) {
  std::string host = host_path(name);
  struct stat st {};
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes are gathered in a local vector and handed over at the end, so *out is empty after a
// failure.
int read_file(std::string_view name, std::vector<uint8_t>* out, size_t limit, bool regular_only) {
  out->clear();
  File f;
  if (int e = f.open(name, Mode::Read, regular_only)) return e;
  int64_t sz = 0;
  if (f.size(&sz) == kOk && static_cast<uint64_t>(sz) > limit) return 8;
  // Read to the end rather than trusting the size, bounded by the limit.
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  for (;;) {
    size_t got = 0;
    if (int e = f.read(chunk, sizeof chunk, &got)) return e;
    if (got == 0) break;
    // Catches what the size check cannot: a file that grows while being read, or one that reports
    // size 0 yet has contents.
    if (data.size() + got > limit) return 8;
    data.insert(data.end(), chunk, chunk + got);
  }
  *out = std::move(data);
  return kOk;
}

namespace {

constexpr const char* kTempSuffix = ".$$$";

// Follows the chain of symbolic links at `host` to the name it ends at (a
// name that may not exist yet). False for a loop.
bool follow_links(std::string* host) {
  // The hop count is what ends a loop of links. A relative target is taken from the link's own
  // directory: "/a/l" pointing to "b" leads to "/a/b".
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (lstat(host->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(host->c_str(), target.data(), target.size());
    if (n <= 0) return false;
    target.resize(static_cast<size_t>(n));
    *host = target[0] == '/' ? target : join(parent_of(*host), target);
  }
  return false;
}

// Signal 0 delivers nothing and just checks the process. EPERM means it exists under another user,
// and pid 0, meaning no number was found, gives false, so such files are kept.
bool process_gone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The process number in `rest` when it is "<digits>" + what follows.
long pid_prefix(std::string_view rest, std::string_view follows) {
  // "1234.$$$" with ".$$$" to follow gives 1234; 0 means no match. At most ten digits are read,
  // which bounds the number.
  size_t i = 0;
  long pid = 0;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && i < 10) pid = pid * 10 + (rest[i++] - '0');
  if (i == 0 || rest.substr(i, follows.size()) != follows) return 0;
  return pid;
}

}  // namespace

// For a loop of links the name comes back as host_path gave it.
std::string resolve_links(std::string_view name) {
  const std::string host = host_path(name);
  std::string target = host;
  return !host.empty() && follow_links(&target) ? target : host;
}

// The form must stay in step with remove_stale_temps, which reads the process number back out:
// "a.txt" in process 1234 gives "a.txt.1234.$$$".
std::string temp_name(const std::string& host) {
  return host + "." + std::to_string(::getpid()) + kTempSuffix;
}

void remove_stale_temps(const std::string& host) {
  const std::string dir = parent_of(host);
  const std::string base = host.substr(host.find_last_of('/') + 1);
  if (base.empty()) return;
  // Two forms are recognised: the one temp_name makes, and the hidden one AtomicFile::begin makes.
  const std::string visible = base + ".", hidden = "." + base + ".";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    long pid = 0;
    if (n.size() > visible.size() && n.substr(0, visible.size()) == visible) {
      std::string_view rest = n.substr(visible.size());
      pid = pid_prefix(rest, kTempSuffix);
      // The length must come out exactly, number plus four for ".$$$", so a longer name that
      // merely starts alike is not deleted. A number with leading zeros fails too.
      if (pid && rest.size() != std::to_string(pid).size() + 4) pid = 0;
    } else if (n.size() > hidden.size() && n.substr(0, hidden.size()) == hidden) {
      std::string_view rest = n.substr(hidden.size());
      pid = pid_prefix(rest, ".");
      if (pid && rest.size() != std::to_string(pid).size() + 7) pid = 0;  // ".XXXXXX"
    }
    if (process_gone(pid)) stale.push_back(join(dir, n));
  }
  closedir(d);
  // Deleting waits until the listing is finished, so the directory does not change while it is
  // being read.
  for (const auto& s : stale) ::unlink(s.c_str());
}

// Syncing a file does not make its directory entry durable, so a rename needs this too. It is best
// effort: failures are not reported.
void sync_directory(const std::string& host) {
  int dfd = ::open(parent_of(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    ::close(dfd);
  }
}

// "-" means standard output. With locked given, the temporary is locked in begin, and commit hands
// the open, locked file back through it.
int write_file_atomic(std::string_view name, const void* data, size_t n, File* locked) {
  if (name == "-") return write_all(STDOUT_FILENO, data, n);
  AtomicFile out;
  int err = out.begin(name, locked != nullptr);
  if (!err) err = out.write(data, n);
  if (!err) err = out.commit({}, nullptr, nullptr, locked);
  return err;
}

int AtomicFile::begin(std::string_view name, bool lock) {
  discard();
  direct_ = existed_ = linked_ = false;
  std::string host = host_path(name);
  if (host.empty() || host.back() == '/') return kPathNotFound;
  struct stat st {};
  existed_ = stat(host.c_str(), &st) == 0;
  if (existed_ && S_ISDIR(st.st_mode)) return kAccessDenied;
  // A device or pipe cannot be swapped by a rename, so it is opened and written in place; commit
  // then just closes it.
  if (existed_ && !S_ISREG(st.st_mode)) {
    do fd_ = ::open(host.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) return path_error(host, errno, true);
    direct_ = true;
    host_ = host;
    return kOk;
  }
  struct stat lst {};
  linked_ = lstat(host.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
  if (existed_) {
    // Replace the file a symbolic link points at, not the link.
    if (char* real = realpath(host.c_str(), nullptr)) {
      // The temporary and the rename now work in the directory of the real file, and the link goes
      // on pointing at it.
      host = real;
      std::free(real);
    }
    if (read_only(st)) return kAccessDenied;
  } else if (!follow_links(&host)) {
    return kPathNotFound;
  }

  remove_stale_temps(host);
  std::string dir = parent_of(host);
  std::string base = host.substr(host.find_last_of('/') + 1);
  // It sits in the target's own directory because rename cannot cross file systems. The process
  // number lets a later run tell that its maker is gone.
  std::string tmp = join(dir, "." + base + "." + std::to_string(::getpid()) + ".XXXXXX");
  const int fd = mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return path_error(tmp, errno, true);
  if (existed_) {
    mode_ = st.st_mode & 07777;
  } else {
    // The umask can be read just by setting it, so it is put straight back. A mask of 022 gives a
    // new file mode 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode_ = 0666 & ~mask;
  }
  fd_ = fd;
  host_ = host;
  tmp_ = tmp;
  if (lock) {
    // The temporary is write-locked before it is renamed in, so a writer
    // holding the old file's lock keeps it across the replace.
    held_.fd_ = fd;
    const int err = held_.lock(true, false);
    if (err) {
      // held_ and fd_ name the same descriptor, so held_ lets go before discard closes it.
      held_.fd_ = -1;
      discard();
      return err;
    }
  }
  return kOk;
}

int AtomicFile::write(const void* data, size_t n) {
  if (fd_ < 0) return kBadHandle;
  return write_all(fd_, data, n);
}

int AtomicFile::commit(std::string_view backup, bool* backed_up, bool* replaced_backup, File* locked) {
  if (backed_up) *backed_up = false;
  if (replaced_backup) *replaced_backup = false;
  if (fd_ < 0) return kBadHandle;
  const int fd = fd_;
  // Cleared up front, so a second commit or a later write gets kBadHandle.
  fd_ = -1;
  if (direct_) {
    direct_ = false;
    return ::close(fd) != 0 && errno != EINTR ? error_from_errno(errno, true) : kOk;
  }
  int err = fchmod(fd, static_cast<mode_t>(mode_)) != 0 ? error_from_errno(errno, true) : kOk;
  // The contents must reach the disk before the rename, or a crash could leave the target's name
  // on an incomplete file.
  if (!err && fsync(fd) != 0) err = error_from_errno(errno, true);
  const bool keep = held_.fd_ == fd;
  if (keep) held_.fd_ = -1;
  if (keep && locked && !err) {
    held_.fd_ = fd;  // closed below on failure, handed over on success
  } else if (::close(fd) != 0 && !err) {
    err = error_from_errno(errno, true);
  }
  // A backup is made where a file existed and was named directly; for a new file or a name that is
  // a symbolic link none is made, and *backed_up stays false.
  if (!err && existed_ && !linked_ && !backup.empty()) {
    // The old file gets a second name first, so the target's name never
    // goes missing; a file system without hard links renames it instead.
    const std::string old = host_path(backup);
    struct stat bst {};
    const bool had = lstat(old.c_str(), &bst) == 0;
    if (had && S_ISDIR(bst.st_mode)) err = kAccessDenied;
    // link refuses a name that is taken, so the previous backup has to go first.
    if (!err && had && ::unlink(old.c_str()) != 0) err = error_from_errno(errno, true);
    if (!err && ::link(host_.c_str(), old.c_str()) != 0 && ::rename(host_.c_str(), old.c_str()) != 0)
      err = error_from_errno(errno, true);
    if (!err && backed_up) *backed_up = true;
    if (!err && replaced_backup) *replaced_backup = had;
  }
  // rename replaces the target in one step, so others opening the name get either the old file or
  // the new one.
  if (!err && ::rename(tmp_.c_str(), host_.c_str()) != 0) err = error_from_errno(errno, true);
  if (err) {
    held_.close();
    ::unlink(tmp_.c_str());
    tmp_.clear();
    return err;
  }
  tmp_.clear();
  sync_directory(host_);
  // The lock goes with the descriptor and not the name, so it holds across the rename and passes
  // to the caller.
  if (locked && held_.fd_ >= 0) *locked = std::move(held_);
  return kOk;
}

void AtomicFile::discard() {
  // During a locked write both members hold one descriptor; letting go here keeps it from being
  // closed twice. After a commit fd_ is -1 and tmp_ empty, so nothing is closed or deleted.
  if (held_.fd_ == fd_) held_.fd_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tmp_.empty()) ::unlink(tmp_.c_str());
  tmp_.clear();
  direct_ = false;
}

// ---- Wildcards and directory search ---------------------------------------------

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Without this "*" would match just names with no extension, since a pattern without a dot asks
  // for an empty one.
  if (pattern == "*" || pattern == "*.*") return true;
  std::string_view pb, pe, nb, ne;
  split_ext(pattern, &pb, &pe);
  if (name == "." || name == "..") {
    // Splitting at the last dot would take these names apart; kept whole as the base, they match
    // "*." and similar patterns.
    nb = name;
    ne = {};
  } else {
    split_ext(name, &nb, &ne);
  }
  return part_match(pb, nb) && part_match(pe, ne);
}

int Finder::first(std::string_view pattern, uint8_t attr, FindData* out) {
  found_.clear();
  pos_ = 0;
  std::string s = normalise(pattern);
  size_t slash = s.find_last_of('/');
  // The slash stays on, so "\*.TXT" searches "/" and not the current directory.
  std::string dir_part = slash == std::string::npos ? "" : s.substr(0, slash + 1);
  std::string mask = slash == std::string::npos ? s : s.substr(slash + 1);
  if (mask.empty()) mask = "*.*";

  std::string dir = dir_part.empty() ? "." : host_path(dir_part);
  DIR* d = opendir(dir.c_str());
  if (!d) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : error_from_errno(errno);
  const bool at_root = dir == "/";
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    const bool dot_entry = n == "." || n == "..";
    // A DOS root directory has no "." and ".." entries, though the host's has.
    if (dot_entry && at_root) continue;
    if (!wildcard_match(mask, n)) continue;
    struct stat st {};
    if (stat(join(dir, n).c_str(), &st) != 0) continue;  // e.g. a dangling link
    FindData fd;
    fd.name = n;
    if (S_ISDIR(st.st_mode)) fd.attr |= kAttrDirectory;
    else if (!S_ISREG(st.st_mode)) fd.attr |= kAttrSystem;  // devices, pipes, sockets
    if (n[0] == '.' && !dot_entry) fd.attr |= kAttrHidden;
    if (read_only(st)) fd.attr |= kAttrReadOnly;
    // Hidden, system and directory entries only when asked for.
    if (fd.attr & ~attr & (kAttrHidden | kAttrSystem | kAttrDirectory)) continue;
    // DOS sizes have 32 bits, so a file of 5 GiB is reported as 4294967295 bytes.
    fd.size = S_ISREG(st.st_mode) ? static_cast<uint32_t>(std::min<uint64_t>(st.st_size, UINT32_MAX)) : 0;
    dos_stamp(st.st_mtime, &fd.date, &fd.time);
    found_.push_back(std::move(fd));
  }
  closedir(d);
  // Sorting by bytes gives the same order on each file system; the list is a snapshot, so files
  // deleted between calls to next do not upset the search.
  std::sort(found_.begin(), found_.end(), [](const FindData& a, const FindData& b) { return a.name < b.name; });
  return next(out);
}

int Finder::next(FindData* out) {
  // Also the answer of first when nothing matched; it repeats on further calls until first starts
  // a new search.
  if (pos_ >= found_.size()) return 18;
  if (out) *out = found_[pos_];
  ++pos_;
  return kOk;
}

uint64_t disk_free(std::string_view path) {
  std::string host = path.empty() ? "." : host_path(path);
  struct statvfs vfs {};
  if (statvfs(host.c_str(), &vfs) != 0) {
    // A file that does not exist yet: ask about its directory.
    if (statvfs(parent_of(host).c_str(), &vfs) != 0) return 0;
  }
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
  // give 4096000 bytes.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace zynex::platform::dos
