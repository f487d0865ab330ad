/*
 * Runs both halves on the same designer, data field commands first.
 */
#include "designer/fields/register.h"

namespace tessora {

void RegisterFieldCommands(Designer& d) {
  RegisterDataFieldCommands(d);
  RegisterMenuAreaCommands(d);
}

}  // namespace tessora
