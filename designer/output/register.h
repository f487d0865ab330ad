// The designer's output commands in its command table.
#pragma once

namespace tessora {

class Designer;

// Registers the output folder's commands. The engine, `tessora --generate`
// (generate_cli.h) and the settings commands (template_commands.h) stand on
// their own; the save and load commands that call them register here.
void RegisterOutputCommands(Designer& d);

}  // namespace tessora
