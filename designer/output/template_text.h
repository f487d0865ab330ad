// Text rules of the template language that the engine and its tests share:
// finding a directive between the delimiters and normalising its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessora::output {

// The delimiter pair of a run. A delimiter above 127 also matches its UTF-8
// form (the code page 437 glyph), so templates saved by a UTF-8 editor work.
class Delimiters {
 public:
  Delimiters(uint8_t begin, uint8_t end);
  bool same() const { return begin_ == end_; }

  struct Directive {
    size_t begin = 0;       // position of the begin delimiter
    size_t text_begin = 0;  // the text between the delimiters
    size_t text_end = 0;
    size_t after = 0;       // first position after the end delimiter
  };
  // The first directive at or after `from`: in same-character mode the text
  // between the first two delimiters; otherwise the text between the first
  // begin delimiter and the first end delimiter, when the begin comes first.
  std::optional<Directive> Find(std::string_view line, size_t from = 0) const;

 private:
  struct Match {
    size_t pos, len;
  };
  std::optional<Match> Next(std::string_view line, size_t from, uint8_t c, const std::string& utf8) const;

  uint8_t begin_, end_;
  std::string begin_utf8_, end_utf8_;
};

// Directive text as keywords compare it: runs of spaces made one, leading and
// trailing spaces removed, letters upper-cased.
std::string NormaliseDirective(std::string_view text);

}  // namespace tessora::output
