/*
 * Walks a borrowed text once with one cursor, a record per Next call, so the text must outlive the
 * reader. Line feeds inside quoted fields count too, which keeps reported line numbers true. A
 * stored error message also blocks all later calls.
 */
#include "tools/dbftool/csv.h"

namespace dbftool {

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
}

bool CsvReader::Next(std::vector<std::string>& fields) {
  fields.clear();
  if (!error_.empty() || at_ >= text_.size()) return false;
  record_line_ = line_;
  const size_t n = text_.size();
  std::string field;
  for (;;) {
    field.clear();
    if (at_ < n && text_[at_] == '"') {
      const size_t opened = line_;
      ++at_;
      for (;;) {
        const size_t q = text_.find('"', at_);
        if (q == std::string_view::npos) {
          error_ = "line " + std::to_string(opened) + ": a quoted field is not closed";
          return false;
        }
        const std::string_view part = text_.substr(at_, q - at_);
        for (const char c : part) line_ += c == '\n';
        field += part;
        at_ = q + 1;
        // A doubled quote stands for one: "a""b" stops after a, adds a quote and goes on at b.
        if (at_ < n && text_[at_] == '"') {
          field += '"';
          ++at_;
          continue;
        }
        break;
      }
      if (at_ < n && text_[at_] != ',' && text_[at_] != '\n' && !(text_[at_] == '\r' && at_ + 1 < n && text_[at_ + 1] == '\n') &&
          !(text_[at_] == '\r' && at_ + 1 == n)) {
        error_ = "line " + std::to_string(line_) + ": text after a quoted field's closing quote";
        return false;
      }
    } else {
      size_t end = at_;
      while (end < n && text_[end] != ',' && text_[end] != '\n') ++end;
      std::string_view part = text_.substr(at_, end - at_);
      // Only a CR that ends the record is dropped; one in mid-field stays in the value.
      if (!part.empty() && part.back() == '\r' && (end == n || text_[end] == '\n')) part.remove_suffix(1);
      if (part.find('"') != std::string_view::npos) {
        error_ = "line " + std::to_string(line_) + ": a quote inside a field that is not quoted";
        return false;
      }
      field = part;
      at_ = end;
    }
    fields.push_back(field);
    if (at_ >= n) return true;
    if (text_[at_] == ',') {
      ++at_;
      // After a comma another field must follow, so a text ending in "a," yields a and an empty
      // field.
      continue;
    }
    if (text_[at_] == '\r') ++at_;
    if (at_ < n && text_[at_] == '\n') ++at_, ++line_;
    return true;
  }
}

}  // namespace dbftool
