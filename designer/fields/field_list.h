// Review Field List (Alt-O): the list of the screen's data fields in a pick
// list, jumping to a field, and printing the list to the printer or a file.
#pragma once

#include <string>
#include <vector>

#include "runtime/screen/sqz.h"

namespace tessora {

class Designer;

namespace fields {

struct FieldsState;

// A field's line: column and row (0-based under the dBase coordinate system),
// GET or SAY, alias, variable name and picture.
std::string FieldListLine(const Designer& d, const zynex::FieldRecord& f);
// Every line of the list: the file, the count, the heading, the fields, an
// empty line and the print line.
std::vector<std::string> FieldListLines(const Designer& d);

void ReviewFieldList(Designer& d, FieldsState& st);
// Asks for the destination and prints lines 1 to count + 4 and a form feed.
void PrintFieldList(Designer& d, FieldsState& st);

}  // namespace fields
}  // namespace tessora
