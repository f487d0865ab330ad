// DOS file name rules the designer applies to the names users type, so that
// a screen or template name means the same file on every system.
#pragma once

#include <string_view>

namespace tessora::output {

// One name: no blank or any of * + ? > < , / | [ ] ; ", at most one "." and
// not in the first position, ":" only as the second character, and none of
// COM1, COM2, AUX, CLOCK$.
bool ValidDosName(std::string_view name);
// A path: an optional drive, then names separated by "\" or "/", each valid
// by ValidDosName ("." and ".." allowed).
bool ValidDosPath(std::string_view path);

}  // namespace tessora::output
