// The designer's Data menu commands: Pick a Database (K), List DBF Fields
// (Shift-K), Create/Modify DBFs (Ctrl-K) and Browse DBF Data (Alt-K). The
// current database is open in work area 1 and its full name is kept in
// Designer::current.database.
#pragma once

namespace tessora {

class Designer;

void RegisterDatabaseCommands(Designer& d);

}  // namespace tessora
