// BROWSE: the full-screen table view of the selected work area, one record
// per row and one field per column, with a key line at the top and a status
// line at the bottom. The command text is a list of option words:
//
//   FIELDS [A, B C]  the columns, by field name and in order (names are
//                    separated by commas or blanks; "FIELDS[" works too)
//   PLAIN            NOMENU, NOSTATUS, NOMODIFY and NOPROMPT together
//   NOMENU           no key line          NOSTATUS   no status line
//   FREEZE name      only that field may be edited
//   NOMODIFY         no editing, appending, deleting, recalling or packing
//   NOAPPEND, NOPACK, NODELETE           forbid one operation each
//   NOFOLLOW         recorded (no index is ever open)
//   NOPROMPT         no questions and no "not permitted" notices
//   COMMAND          F7 may change the command text
//   LOCK n           the first n columns stay when the table scrolls sideways
//   FIRSTFIELD=name  the column current at the start
//
// Keys: arrows, PgUp/PgDn, Home/End, Ctrl-Left/Right; F2 edit, F3 append,
// F4 pack, F5 go to, F6 find (no index: always refused), F7 command, F8
// search, Ctrl-U delete/recall; Enter or Esc leave. A procedure attached to a
// Shift, Ctrl or Alt function key with SetKeyProc runs with the browse
// suspended and may start a BROWSE of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zynex::db {

// The option words of a browse command text.
struct BrowseOptions {
  bool has_fields = false;          // a FIELDS list was given
  std::vector<std::string> fields;  // its names, upper case, in order
  bool no_menu = false, no_status = false, no_modify = false, no_prompt = false;
  bool no_append = false, no_pack = false, no_delete = false, no_follow = false;
  bool command = false;
  std::string freeze;               // FREEZE name ("" none)
  int lock = 0;                     // LOCK n as written (checked against the columns later)
  std::string first_field;          // FIRSTFIELD= name ("" none)
};
// Reads the option words of a command text (any case). Never fails: words
// it does not know are ignored.
BrowseOptions ParseBrowseCommand(std::string_view text);

// Runs the browse on the selected work area until Enter or Esc and leaves
// the area on the last current record. Returns at once, showing nothing,
// when no database is in use, the file has no records or the area is at its
// end. Errors go through the library error state: a FIELDS name that is not
// a field, a virtual file without fields (1100), a file without fields.
void BROWSE(std::string_view command);

// Nested browses: the depth of the innermost one (0 outside any browse).
size_t BrowseDepth();
// Ends the browse level `depth` (as BrowseDepth gave it when it began); a
// depth that is not the innermost raises 220 "Mis-matched PopBrowse".
void PopBrowse(size_t depth);

// The last search text of F8 (kept across browses).
const std::string& BrowseSearchText();
// Fresh state: no browse running, no search text.
void ResetBrowse();

}  // namespace zynex::db
