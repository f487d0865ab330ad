// Word helpers shared by the parsers of the dialog engine and the file
// picker (internal to runtime/interact): directives are found as whole words
// in an upper-case copy of the text.
#pragma once

#include <string>
#include <string_view>

#include <zynex/runtime/ground/strutil.h>

namespace zynex::dialog_detail {

// Blanks of the message and menu grammar.
inline constexpr std::string_view kBlanks = " \t";
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Position of `word` in `upper` from `from` on, where neither neighbour is a
// letter or digit; npos when absent.
size_t FindWord(const std::string& upper, std::string_view word, size_t from = 0);
// The text without blanks at either end.
inline std::string_view TrimBlanks(std::string_view s) { return TrimView(s, kBlanks); }

}  // namespace zynex::dialog_detail
