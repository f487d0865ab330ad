// Registers the drawing tools' commands in the designer's command table.
#pragma once

namespace tessora {

class Designer;

void RegisterToolCommands(Designer& d);

}  // namespace tessora
