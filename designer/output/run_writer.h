// The output side of a generation run: the current output file with its
// extension and backup extension, the held-back line, line numbering, and
// the report lines of opening, backing up and closing files. Output streams
// to a temporary beside its file and replaces the file only when complete.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zynex::platform::dos {
class AtomicFile;
}

namespace tessora::output {

struct LineNumbering {
  int64_t next = 0;   // off when 0
  int64_t step = 10;
  int width = 0;
};

class RunWriter {
 public:
  // Output names are `stem` + "." + extension, `stem` being the screen's
  // directory and base name. `eol` ends every written line.
  RunWriter(std::string stem, std::string eol, std::string& report);
  ~RunWriter();

  // Holds `line` back and writes the line held before it. Opens the output
  // at the first line; returns false (after filling `failure`) when it
  // cannot be opened.
  bool Write(const std::string& line);
  // Appends a space and `text` to the held-back line (no effect without one).
  void Continue(const std::string& text);
  // Writes the held line and closes the open output (reporting it): the
  // lines went to a temporary beside the file as they were written; it is
  // synced, the old file becomes the backup (when there is a backup
  // extension) and the temporary takes the file's name. Returns false when
  // the file could not be written, leaving the old one as it was.
  bool Close();
  // At the end of the run: closes the output, or reports that no line was
  // written at all.
  bool Finish();

  const std::string& extension() const { return ext_; }
  void SetExtension(std::string ext, std::string backup) {
    ext_ = std::move(ext);
    backup_ = std::move(backup);
    opened_ = false;
  }
  std::string OutputName() const { return stem_ + "." + ext_; }
  bool opened() const { return opened_; }

  LineNumbering numbering;
  // The message of the last open or write failure.
  std::string failure;
  std::vector<std::string> files;

 private:
  bool Open();
  void Flush();
  // Hands the buffered text to the file (all of it, or once a chunk is full).
  bool Drain(bool all);

  std::string stem_, eol_;
  std::string& report_;
  std::string ext_ = "RUN", backup_ = "OLD";
  bool opened_ = false;
  bool written_ = false;  // a line was written in this run
  std::optional<std::string> held_;
  // Its number and the numbering width when it was written.
  std::optional<int64_t> held_number_;
  int held_width_ = 0;
  std::string buffer_;
  int write_error_ = 0;  // the first failed write of the open output
  std::unique_ptr<zynex::platform::dos::AtomicFile> file_;
};

}  // namespace tessora::output
