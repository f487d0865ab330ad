// JSON text that the tools write: strings escaped so that they read back as
// given and no control character reaches a terminal that shows them.
#pragma once

#include <string>
#include <string_view>

namespace zynex {

// Appends `text` (UTF-8) as a JSON string in quotes: the quote and the backslash
// escaped, line ends and tabs as \n, \r and \t, every other C0 control, DEL
// and the C1 controls (U+0080 to U+009F) as \u00XX; every other byte as it is.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace zynex
