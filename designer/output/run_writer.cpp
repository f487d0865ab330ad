/*
 * Streams the lines of a generation run into output files that replace the old ones only when
 * complete. Write keeps the newest line in `held_` so that Continue can still extend it; the next
 * Write or Close has Flush number it, end it and move it to `buffer_`, which Drain hands to the
 * atomic file. A failed write stays in `write_error_` and comes out through `failure` and a false
 * return.
 */
#include "designer/output/run_writer.h"

#include "designer/output/generate.h"
#include "runtime/ground/files.h"

namespace tessora::output {

namespace {

// Output is handed to the file in pieces of this size, so memory stays flat
// whatever the size of the output.
constexpr size_t kChunk = 64 * 1024;

std::string OpenFailure(const std::string& name, int error) {
  return "Could not open the file named: " + name + ";" + "because" + OpenFailureReason(error) + " CENTERTEXT";
}

}  // namespace

RunWriter::RunWriter(std::string stem, std::string eol, std::string& report)
    : stem_(std::move(stem)), eol_(std::move(eol)), report_(report), file_(std::make_unique<zynex::AtomicFile>()) {}

RunWriter::~RunWriter() = default;

bool RunWriter::Open() {
  const std::string name = OutputName();
  // The new output goes to a temporary beside the file; the old file stays
  // as it is until the new one is complete and synced (Close).
  if (const int err = file_->begin(name)) {
    failure = OpenFailure(name, err);
    return false;
  }
  opened_ = true;
  buffer_.clear();
  return true;
}

bool RunWriter::Drain(bool all) {
  if (buffer_.empty() || (!all && buffer_.size() < kChunk)) return true;
  const int err = file_->write(buffer_.data(), buffer_.size());
  // The buffer is emptied even when the write failed, so it cannot keep growing; only the first
  // error is kept.
  buffer_.clear();
  if (err && !write_error_) write_error_ = err;
  return !write_error_;
}

void RunWriter::Flush() {
  if (!held_) return;
  if (held_number_) {
    std::string number = std::to_string(*held_number_);
    // Right-aligns the number: 10 at width 5 becomes three blanks, "10" and then the separating
    // blank.
    if (number.size() < static_cast<size_t>(held_width_)) number.insert(0, held_width_ - number.size(), ' ');
    buffer_ += number;
    buffer_ += ' ';
  }
  buffer_ += *held_;
  buffer_ += eol_;
  held_.reset();
  held_number_.reset();
  Drain(false);
}

bool RunWriter::Write(const std::string& line) {
  if (!opened_ && !Open()) return false;
  Flush();
  if (write_error_) {
    failure = OpenFailure(OutputName(), write_error_);
    return false;
  }
  written_ = true;
  held_ = line;
  // The number is fixed when the line is held, so a later change to `numbering` touches only the
  // lines after it.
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
  // Flush drains only a full chunk, so the remainder must be forced out before the commit.
  Drain(true);
  opened_ = false;
  const std::string name = OutputName();
  bool backed_up = false, replaced = false;
  const std::string backup = backup_.empty() ? std::string() : stem_ + "." + backup_;
  int err = write_error_;
  write_error_ = 0;
  if (err) {
    file_->discard();
  } else {
    err = file_->commit(backup, &backed_up, &replaced);
  }
  if (err) {
    failure = OpenFailure(name, err);
    return false;
  }
  if (replaced) report_ += ";Erased " + backup;
  if (backed_up) report_ += ";Renamed " + name + " to " + backup;
  files.push_back(name);
  report_ += ";Saved the Run file to " + name;
  return true;
}

bool RunWriter::Finish() {
  // `written_` covers the whole run: with an earlier output already closed, Close simply returns
  // true here.
  if (!written_) {
    report_ += ";No output generated to " + OutputName();
    return true;
  }
  return Close();
}

}  // namespace tessora::output
