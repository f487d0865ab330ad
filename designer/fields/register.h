// Registers the data field and menu area commands in the designer's command table.
#pragma once

namespace tessora {

class Designer;

void RegisterFieldCommands(Designer& d);

// The two halves of the folder, each in its own file.
void RegisterDataFieldCommands(Designer& d);
void RegisterMenuAreaCommands(Designer& d);

}  // namespace tessora
