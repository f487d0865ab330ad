// File helpers of the engine: FlushFile, FileExists, ValidFileName,
// EraseFile and RenameFile.
#include "runtime/database/dbf_internal.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/strutil.h"

namespace zynex::db {

namespace dos = platform::dos;

namespace {

// Directory part of a name, separator included ("" when none).
std::string DirectoryOf(std::string_view name) {
  // Both separators count, so "a/b\C.DBF" gives "a/b\", and "C.DBF" gives "".
  size_t p = name.find_last_of("/\\");
  return p == std::string_view::npos ? std::string() : std::string(name.substr(0, p + 1));
}

}  // namespace

bool FlushFile(WorkArea& wa) {
  if (int e = wa.file.commit()) {
    RaiseError(e, "Unable to flush file [FlushFile]");
    return false;
  }
  return true;
}

// With no area selected Current raises 215; a virtual file is passed over without an error.
void FlushFile() {
  if (WorkArea* wa = Current("FlushFile"); wa && !wa->is_virtual) FlushFile(*wa);
}

bool FileExists(std::string_view name) {
  dos::Finder finder;
  dos::FindData fd;
  return finder.first(name, dos::kAttrHidden | dos::kAttrSystem | dos::kAttrReadOnly, &fd) == 0;
}

// When nothing exists under the name, the answer comes from creating the file and erasing it
// again, so the call touches the disk.
bool ValidFileName(std::string_view raw) {
  std::string name = Trim(raw);
  if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  if (name.empty() || name.find(' ') != std::string::npos) return false;
  if (dos::exists(name)) return !dos::is_directory(name);
  // A missing directory is created for the test and removed again.
  std::string dir = DirectoryOf(name);
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  bool made_dir = false;
  if (!dir.empty() && dir != "/" && dir != "\\" && !dos::is_directory(dir)) {
    if (dos::mkdir(dir) != 0) return false;
    made_dir = true;
  }
  bool valid = false;
  {
    dos::File f;
    if (f.create(name) == 0) {
      valid = f.close() == 0;
      // The erase stands before && so that the test file is removed even when closing it failed.
      valid = dos::erase(name) == 0 && valid;
    }
  }
  if (made_dir) dos::rmdir(dir);
  return valid;
}

void EraseFile(std::string_view name) {
  DbfEngine& e = Engine();
  e.erase_failures.clear();
  const std::string pattern(name);
  // A plain name raises its own error number and leaves the failure list empty; only patterns fill
  // it.
  if (pattern.find_first_of("*?") == std::string::npos) {
    if (int err = dos::erase(pattern)) RaiseError(err, "Error erasing " + pattern);
    return;
  }
  std::string dir = DirectoryOf(pattern);
  if (!dir.empty() && !dos::is_directory(dir)) {
    RaiseError(3, " [EraseFile(" + pattern + ")]");
    return;
  }
  dos::Finder finder;
  dos::FindData fd;
  int failures = 0;
  for (int r = finder.first(pattern, dos::kAttrArchive, &fd); r == 0; r = finder.next(&fd)) {
    if (fd.attr & (dos::kAttrDirectory | dos::kAttrVolume | dos::kAttrHidden | dos::kAttrSystem)) continue;
    // A failure is noted and the loop goes on; one error 5 after it gives the number of files
    // left.
    if (dos::erase(dir + fd.name) != 0) {
      ++failures;
      e.erase_failures.push_back(fd.name);
    }
  }
  if (failures)
    RaiseError(5, "Could not erase " + std::to_string(failures) + " files like " + pattern);
}

// The list is the engine's own, not a copy: the next EraseFile empties it.
const std::vector<std::string>& EraseFailures() { return Engine().erase_failures; }

void RenameFile(std::string_view old_name, std::string_view new_name) {
  if (int e = dos::rename(old_name, new_name))
    RaiseError(e, "Error renaming " + std::string(old_name) + " to " + std::string(new_name));
}

}  // namespace zynex::db
