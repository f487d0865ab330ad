#include "designer/tools/register.h"

#include <memory>

#include "designer/core/state.h"
#include "designer/tools/tools.h"

namespace tessora {

void RegisterToolCommands(Designer& d) {
  auto tools = std::make_shared<Tools>();
  d.hooks.pending_action = [tools](const Designer&) { return tools->pending; };
}

}  // namespace tessora
