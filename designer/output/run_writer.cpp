/*
 * Collects generated lines in memory and puts them on disk in one piece when the output is closed.
 * The first Write opens the output, moving an earlier file to the backup name, and later calls
 * pass lines through a one-line hold so that Continue can still extend the newest one. Flush moves
 * the held line into the buffer, and Close writes the buffer out. Close has to come before a
 * change of extension, because SetExtension just clears the open flag and the next Open empties
 * the buffer. The report string belongs to the caller and must outlive the writer.
 */
#include "designer/output/run_writer.h"

#include <unistd.h>

#include "designer/output/generate.h"
#include "runtime/ground/files.h"

namespace tessora::output {

namespace {

// Whether a file of this name can be written: DOS error 0, or why not. The
// file itself is written whole when it is closed, through a temporary and a
// rename, so a run that is cut short leaves any earlier file as it was.
int CheckWritable(const std::string& name) {
  const std::string host = zynex::HostPath(name);
  if (host.empty() || host.back() == '/') return zynex::kDosPathNotFound;
  if (zynex::IsDirectory(name)) return zynex::kDosAccessDenied;
  const size_t slash = host.find_last_of('/');
  // "a/b.RUN" gives "a", "/b.RUN" gives "/" and "b.RUN" gives ".".
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  if (!zynex::IsDirectory(dir)) return zynex::kDosPathNotFound;
  if (::access(dir.c_str(), W_OK) != 0) return zynex::kDosAccessDenied;
  // A rename needs write access to the directory alone, so without this test a write-protected
  // file would be replaced.
  if (zynex::PathExists(name) && ::access(host.c_str(), W_OK) != 0) return zynex::kDosAccessDenied;
  return zynex::kDosOk;
}

std::string OpenFailure(const std::string& name, int error) {
  return "Could not open the file named: " + name + ";" + "because" + OpenFailureReason(error) + " CENTERTEXT";
}

}  // namespace

RunWriter::RunWriter(std::string stem, std::string eol, std::string& report)
    : stem_(std::move(stem)), eol_(std::move(eol)), report_(report) {}

bool RunWriter::Open() {
  const std::string name = OutputName();
  if (!backup_.empty() && zynex::PathExists(name)) {
    const std::string backup = stem_ + "." + backup_;
    if (zynex::PathExists(backup)) {
      // One backup generation is kept: the older one goes first to free its name for the rename.
      if (const int err = zynex::RemoveFile(backup)) {
        failure = OpenFailure(backup, err);
        return false;
      }
      report_ += ";Erased " + backup;
    }
    if (const int err = zynex::RenamePath(name, backup)) {
      failure = OpenFailure(name, err);
      return false;
    }
    report_ += ";Renamed " + name + " to " + backup;
  }
  if (const int err = CheckWritable(name)) {
    failure = OpenFailure(name, err);
    return false;
  }
  opened_ = true;
  content_.clear();
  return true;
}

void RunWriter::Flush() {
  if (!held_) return;
  if (held_number_) {
    std::string number = std::to_string(*held_number_);
    // Pads on the left: 120 at width 5 becomes "  120", while a number wider than the field stays
    // whole.
    if (number.size() < static_cast<size_t>(held_width_)) number.insert(0, held_width_ - number.size(), ' ');
    content_ += number;
    content_ += ' ';
  }
  content_ += *held_;
  content_ += eol_;
  held_.reset();
  held_number_.reset();
}

bool RunWriter::Write(const std::string& line) {
  if (!opened_ && !Open()) return false;
  Flush();
  written_ = true;
  held_ = line;
  // The number is fixed when the line arrives, so a later change to `numbering` affects following
  // lines. Starting at 100 with step 10, lines get 100, 110, 120.
  if (numbering.next > 0) {
    held_number_ = numbering.next;
    held_width_ = numbering.width;
    numbering.next += numbering.step;
  }
  return true;
}

void RunWriter::Continue(const std::string& text) {
  if (held_) *held_ += " " + text;
}

bool RunWriter::Close() {
  if (!opened_) return true;
  Flush();
  // Cleared before the write, so even after a failure the next Write opens the output afresh.
  opened_ = false;
  const std::string name = OutputName();
  if (const int err = zynex::WriteFileAtomic(name, content_.data(), content_.size())) {
    failure = OpenFailure(name, err);
    content_.clear();
    return false;
  }
  content_.clear();
  files.push_back(name);
  report_ += ";Saved the Run file to " + name;
  return true;
}

bool RunWriter::Finish() {
  // This flag covers the whole run, so a run whose files were closed earlier is not reported as
  // empty.
  if (!written_) {
    report_ += ";No output generated to " + OutputName();
    return true;
  }
  return Close();
}

}  // namespace tessora::output
