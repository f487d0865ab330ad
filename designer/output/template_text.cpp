/*
 * Locates directives in a template line and brings their text into one comparable form. Find looks
 * for the two delimiters through Next and returns offsets into the caller's line, from which the
 * caller cuts the text that NormaliseDirective takes. The delimiters are fixed at construction, so
 * one object serves any number of lines.
 */
#include "designer/output/template_text.h"

#include "runtime/ground/codepage.h"
#include "runtime/ground/strutil.h"

namespace tessora::output {

namespace {

// An empty result means there is no second form; Next tests for that, because an empty string
// would match at every position.
std::string Utf8Form(uint8_t c) {
  return c < 0x80 ? std::string() : zynex::Cp437ToUtf8(std::string(1, static_cast<char>(c)));
}

}  // namespace

Delimiters::Delimiters(uint8_t begin, uint8_t end)
    : begin_(begin), end_(end), begin_utf8_(Utf8Form(begin)), end_utf8_(Utf8Form(end)) {}

std::optional<Delimiters::Match> Delimiters::Next(std::string_view line, size_t from, uint8_t c,
                                                  const std::string& utf8) const {
  for (size_t i = from; i < line.size(); ++i) {
    // Tried before the single byte so that the match covers the whole glyph: for 174 the form is
    // the two bytes C2 AB, and len becomes 2.
    if (!utf8.empty() && line.compare(i, utf8.size(), utf8) == 0) return Match{i, utf8.size()};
    if (static_cast<uint8_t>(line[i]) == c) return Match{i, 1};
  }
  return std::nullopt;
}

std::optional<Delimiters::Directive> Delimiters::Find(std::string_view line, size_t from) const {
  const auto open = Next(line, from, begin_, begin_utf8_);
  if (!open) return std::nullopt;
  std::optional<Match> close;
  if (same()) {
    close = Next(line, open->pos + open->len, end_, end_utf8_);
  } else {
    // Searched from `from`, not from the begin delimiter, so an earlier end delimiter wins: with <
    // and >, "a> <b>" has close at 1 and open at 3 and yields nothing.
    close = Next(line, from, end_, end_utf8_);
    if (close && close->pos < open->pos) return std::nullopt;
  }
  if (!close) return std::nullopt;
  return Directive{open->pos, open->pos + open->len, close->pos, close->pos + close->len};
}

std::string NormaliseDirective(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (c == ' ') {
      space = true;
      continue;
    }
    // A space is written only once another character follows, which drops trailing runs; " if  a "
    // becomes "IF A".
    if (space && !out.empty()) out.push_back(' ');
    space = false;
    out.push_back(zynex::AsciiUpper(c));
  }
  return out;
}

}  // namespace tessora::output
