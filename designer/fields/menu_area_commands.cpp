#include "designer/fields/register.h"

namespace tessora {

void RegisterMenuAreaCommands(Designer&) {}

}  // namespace tessora
