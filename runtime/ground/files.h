// DOS-style file services for programs: names with "\" or "/", a drive prefix
// and any case, DOS error numbers, wildcard searches, and the one atomic-write
// path. Each function forwards to the platform's file services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zynex/platform/dosfs.h>

namespace zynex {

// DOS error numbers the file services return.
inline constexpr int kDosOk = platform::dos::kOk;
inline constexpr int kDosFileNotFound = platform::dos::kFileNotFound;
inline constexpr int kDosPathNotFound = platform::dos::kPathNotFound;
inline constexpr int kDosAccessDenied = platform::dos::kAccessDenied;
inline constexpr int kDosGeneralFailure = platform::dos::kGeneralFailure;
inline constexpr int kDosDiskFull = platform::dos::kDiskFull;

// The directory bit of a found entry's attributes.
inline constexpr uint8_t kFileAttrDirectory = platform::dos::kAttrDirectory;

// A file handle with DOS semantics (every call returns a DOS error number),
// its open modes, and find first / next over a wildcard pattern.
using DosFile = platform::dos::File;
using DosFileMode = platform::dos::Mode;
using FileFinder = platform::dos::Finder;
using FoundFile = platform::dos::FindData;

// Reads a whole file, at most `limit` bytes (a larger one is error 8). Only
// a regular file is read unless `regular_only` is false: a FIFO, a device or
// a directory is refused at once (error 5) instead of waiting for a writer or
// reading without end; see NotARegularFile for the message.
inline int ReadWholeFile(std::string_view name, std::vector<uint8_t>* out, size_t limit = 64u << 20,
                         bool regular_only = true) {
  return platform::dos::read_file(name, out, limit, regular_only);
}
// True when `name` exists but is no regular file: what the readers refuse.
inline bool NotARegularFile(std::string_view name) {
  return platform::dos::exists(name) && !platform::dos::is_regular_file(name);
}
inline constexpr char kNotARegularFileText[] = "not a regular file (a FIFO, a device or a directory)";
// Writes a whole file through the atomic-write path: a failure leaves the old
// file as it was.
inline int WriteFileAtomic(std::string_view name, const void* data, size_t n) {
  return platform::dos::write_file_atomic(name, data, n);
}
// The same path for output written piece by piece (see dosfs.h).
using AtomicFile = platform::dos::AtomicFile;

// True when a file or directory of that name exists.
inline bool PathExists(std::string_view name) { return platform::dos::exists(name); }
inline bool IsDirectory(std::string_view name) { return platform::dos::is_directory(name); }
inline int RemoveFile(std::string_view name) { return platform::dos::erase(name); }
inline int RenamePath(std::string_view from, std::string_view to) { return platform::dos::rename(from, to); }
inline int ChangeDirectory(std::string_view name) { return platform::dos::chdir(name); }
inline std::string CurrentDirectory() { return platform::dos::getcwd(); }
// Free bytes on the file system holding `path`.
inline uint64_t DiskFree(std::string_view path) { return platform::dos::disk_free(path); }

// The host path a DOS-style name stands for (existing components matched
// ignoring case).
inline std::string HostPath(std::string_view name) { return platform::dos::host_path(name); }
// A temporary beside the host file `host`, owned by this process.
inline std::string TempFileName(const std::string& host) { return platform::dos::temp_name(host); }

}  // namespace zynex
