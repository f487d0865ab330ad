// Field values typed as text, as a user gives them on a command line or a
// program in a table of values: UTF-8 text for character and memo fields,
// numbers and dates in the country's form, T/F/Y/N for logicals. One set of
// rules for dbftool and the modern layer's tables.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zynex::db {

// "NAME (N 8.2)": a field of the selected area as messages name it.
std::string FieldLabel(int n);

// Text of the selected area's file as UTF-8, and UTF-8 text in the file's
// code page (its language driver byte; none recorded reads as 437). False
// with `why` saying which character the code page cannot hold, that the text
// is no valid UTF-8, or that the file's code page is unknown.
std::string FileTextToUtf8(std::string_view file_text);
bool FileTextFromUtf8(std::string_view utf8, std::string& out, std::string& why);

// Puts `value` into field n of the selected area's buffer (nothing is
// written to the file):
//   C      UTF-8 text, no longer than the field (trailing blanks aside)
//   M      UTF-8 text, lines split at line ends, as a new memo text
//   D      YYYY-MM-DD, YYYYMMDD or the country's date form with a four-digit
//          year, or nothing (no date)
//   N, F   an optional sign and "$", digits (thousands separators between
//          digits), the decimal point and digits when the field has decimals;
//          it must fit the field
//   L      T, F, Y or N; "?" leaves it unknown: `*unknown` is set and the
//          caller writes "?" into the stored record (the engine writes T or F)
// False when the value is refused, with `why` ("QTY (N 5): 'abc' is not a
// number (expected ...)"), or when the engine raised an error (`why` empty).
bool PutFieldValue(int n, std::string_view value, std::string& why, bool* unknown = nullptr);

// The logical fields of the current record, other than `except`, that the
// file holds as unknown ("?" or a blank). Writing the record stores T or F
// for them, so a caller puts "?" back with MarkUnknownLogicals afterwards.
std::vector<int> UnknownLogicals(int except = 0);
// Writes "?" into those fields of the current record in the file.
void MarkUnknownLogicals(const std::vector<int>& fields);

}  // namespace zynex::db
