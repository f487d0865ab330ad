// Text helpers of dbftool: the terminal speaks UTF-8, DBF files hold code
// page 437; CSV quoting.
#pragma once

#include <string>
#include <string_view>

namespace dbftool {

// Code page 437 bytes to UTF-8 (printable characters only: control codes
// stay as they are).
std::string ToUtf8(std::string_view cp437);
// Text for the terminal that may mix host names (UTF-8 already) and code
// page 437 bytes from a file: kept when it is valid UTF-8, else converted.
std::string ForTerminal(std::string_view text);
// UTF-8 to code page 437; characters the code page lacks become "?".
std::string FromUtf8(std::string_view utf8);
// One CSV field (RFC 4180): quoted when it holds a comma, quote or line end.
std::string CsvField(std::string_view text);

}  // namespace dbftool
