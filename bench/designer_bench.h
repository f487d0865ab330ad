// The designer for benches: started once on a headless 25-line screen (or
// the console given) with the core commands and the folder's commands
// registered.
#pragma once

#include <functional>
#include <memory>

#include "designer/core/app.h"
#include "designer/core/state.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/database/browse/start.h"

namespace bench {

inline tessora::Designer* StartDesigner(const std::function<void(tessora::Designer&)>& register_commands,
                                        std::unique_ptr<zynex::platform::Console> console = nullptr) {
  namespace platform = zynex::platform;
  if (!console) console = std::make_unique<platform::HeadlessConsole>(25, 80);
  platform::install_machine(std::make_unique<platform::Machine>(std::move(console)));
  zynex::ResetRuntime();
  tessora::StartRuntimeUnits();
  auto* designer = new tessora::Designer;
  designer->settings.set_byte(tessora::kOffOpeningScreen, 0);
  tessora::RegisterCoreCommands(*designer);
  register_commands(*designer);
  tessora::StartDesigner(*designer);
  return designer;
}

}  // namespace bench
