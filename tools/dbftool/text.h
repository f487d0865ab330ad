// Text helpers of dbftool: the terminal speaks UTF-8, a DBF file holds its
// text in the code page its language driver byte names; CSV quoting.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/ground/codepage.h"

namespace dbftool {

// Takes the code page of the file just opened from its language driver byte
// (0: none recorded, read as 437). A byte without a table here reads as 437
// and refuses text to be written.
void UseCodePageOf(uint8_t driver);
// The code page in use; 0 when the file's byte names none known here.
int CodePage();
// Text from the file as UTF-8 (control codes stay as they are).
std::string ToUtf8(std::string_view file_text);
// Text from the command line in the file's code page; false with `why`
// saying which character it cannot hold.
bool FromUtf8(std::string_view utf8, std::string& out, std::string& why);
// Text for standard error that may mix host names (UTF-8 already) and bytes
// from a file: kept when it is valid UTF-8, else converted; its control
// characters shown as glyphs when standard error is a terminal.
std::string ForTerminal(std::string_view text);
// Text (UTF-8) for standard output: when that is a terminal, its control
// characters as glyphs; a file or pipe gets it as it is.
std::string ForStdout(std::string_view text, zynex::TextLayout layout = zynex::TextLayout::kLine);
// One CSV field (RFC 4180): quoted when it holds a comma, quote or line end.
std::string CsvField(std::string_view text);

}  // namespace dbftool
