// The data field dialog: a form of fourteen entries run by the data entry
// engine on one field's record, with the database field picker and the type
// pick list on F10.
#pragma once

#include <string>

#include "runtime/screen/sqz.h"

namespace tessora {

class Designer;

namespace fields {

// Runs the form on `rec`; true when the record is to be kept. Abandoning
// leaves `rec` exactly as it came. `editing` is false for a new field (the
// field picker then opens at once when a database is in use).
bool RunFieldDialog(Designer& d, zynex::FieldRecord& rec, bool editing);

// The type pick list with `current` preselected; the chosen code ("0 " for
// the user-defined line), or "" after Escape.
std::string PickFieldType(const std::string& current);

// The field picker of the current database: fills name, alias, type, length
// and decimals from the chosen DBF field. False when nothing was chosen.
bool PickDatabaseField(Designer& d, zynex::FieldRecord& rec);

// True when the two records differ in more than trailing blanks.
bool RecordChanged(const zynex::FieldRecord& a, const zynex::FieldRecord& b);

}  // namespace fields
}  // namespace tessora
