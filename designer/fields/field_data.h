// Showing the data fields: Show Field Data fills each field with real data
// from the open database or a sample; Toggle Data Areas shows or hides the
// areas the fields take.
#pragma once

#include <optional>
#include <string>

#include "runtime/screen/sqz.h"

namespace tessora {

class Designer;

namespace fields {

// The value of the database field a data field names, in the current record
// of the work area its alias selects (the current one for an empty alias);
// nothing when there is no such database or field. A Date field 10 wide
// shows a four-digit year.
std::optional<std::string> RealFieldValue(const zynex::FieldRecord& f);

// Alt-G: the working screen with every field filled until a key is pressed.
void ShowFieldData(Designer& d);
// Ctrl-G.
void ToggleDataAreas(Designer& d);

}  // namespace fields
}  // namespace tessora
