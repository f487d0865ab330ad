// Reads CSV text (RFC 4180): records of fields separated by commas, ended by
// CRLF or LF; a field in double quotes may hold commas, line ends and quotes
// written twice. A UTF-8 byte order mark before the first field is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dbftool {

class CsvReader {
 public:
  explicit CsvReader(std::string_view text);
  // The next record's fields; false at the end of the text or on malformed
  // input (then error() says what and where). An empty line is a record of
  // one empty field.
  bool Next(std::vector<std::string>& fields);
  // The line the last record returned started on (1 for the first).
  size_t Line() const { return record_line_; }
  // Bytes read so far.
  size_t Position() const { return at_; }
  const std::string& error() const { return error_; }

 private:
  std::string_view text_;
  size_t at_ = 0, line_ = 1, record_line_ = 0;
  std::string error_;
};

}  // namespace dbftool
