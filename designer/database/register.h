// The designer's Data menu commands: Pick a Database (K), List DBF Fields
// (Shift-K), Create/Modify DBFs (Ctrl-K) and Browse DBF Data (Alt-K). The
// current database is open in work area 1 and its full name is kept in
// Designer::current.database.
#pragma once

namespace tessora {

class Designer;

void RegisterDatabaseCommands(Designer& d);

// Set by every command that may have changed the current database; the data
// field dialog reads it (and clears it) to know its field list is stale.
bool DatabaseChanged();
void ClearDatabaseChanged();

}  // namespace tessora
