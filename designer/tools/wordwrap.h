// Word Wrap (Ctrl-W): the text of a source rectangle re-flowed into a
// destination rectangle.
#pragma once

#include <cstdint>
#include <vector>

namespace tessora {

class Designer;
struct Tools;

// One cell of the work line: character and attribute.
struct TextCell {
  uint8_t ch = ' ', attr = 0x07;
  bool operator==(const TextCell&) const = default;
};
using TextLine = std::vector<TextCell>;

// The source rows joined into one line (a space between two rows whose
// touching ends are both non-blank), runs of blanks made one, the leading
// blank taken off.
TextLine GatherText(const std::vector<TextLine>& rows);
// Cuts the work line into rows of `width` cells at word boundaries (a word
// longer than the width is cut at the width), at most `max_rows` rows; the
// cells that did not fit stay in `line`.
std::vector<TextLine> WrapText(TextLine& line, int width, int max_rows);

void WordWrap(Designer& d, Tools& t);

}  // namespace tessora
