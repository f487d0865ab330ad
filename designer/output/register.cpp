#include "designer/output/register.h"

namespace tessora {

// No command of this folder takes a key of its own yet: the settings
// commands are reached through the designer's configuration and save code.
void RegisterOutputCommands(Designer&) {}

}  // namespace tessora
