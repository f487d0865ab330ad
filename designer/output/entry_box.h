// A one-field entry laid over a message box: the box shows the prompt text,
// the field sits on one of its lines, and the box goes when the entry ends.
#pragma once

#include <string>
#include <string_view>

namespace tessora::output {

struct EntryBox {
  std::string message;        // the box's text (";" separates its lines)
  int line = 0;               // line of the text the field is on (0 first)
  int offset = 0;             // columns from the start of that line
  int width = 8;              // characters the field holds
  std::string_view picture;   // "" for none
  bool clear_on_key = false;  // the first character typed replaces the whole value
};

// Edits `value` in the field (Esc allowed). False after Esc, `value` then
// as it was.
bool EditInBox(const EntryBox& box, std::string& value);

}  // namespace tessora::output
