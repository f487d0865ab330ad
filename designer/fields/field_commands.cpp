#include "designer/fields/register.h"

namespace tessora {

void RegisterDataFieldCommands(Designer&) {}

}  // namespace tessora
