#include "designer/output/register.h"

#include <memory>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/state.h"
#include "designer/output/file_commands.h"
#include "designer/output/template_commands.h"
#include "designer/tools/tools.h"

namespace tessora {

void RegisterOutputCommands(Designer& d) {
  using namespace output;
  // Save Sub-Screen marks its rectangle with the area definition.
  auto tools = std::make_shared<Tools>();
  d.commands.Register(kSaveFull, SaveFullScreen);
  d.commands.Register(kSaveSub, [tools](Designer& dd) { SaveSubScreen(dd, *tools); });
  d.commands.Register(kChangeFileName, ChangeFileName);
  d.commands.Register(kChangeDir, ChangeDirectory);
  d.commands.Register(kLoadSqz, [](Designer& dd) { LoadSqzFile(dd, dd.loop.load_name); });

  d.commands.Register(kCoordSystem, [](Designer& dd) {
    dd.current.coord_system = PickCoordinateSystem(dd.current.coord_system);
  });
  // The main loop asks for the template and the coordinate system after a
  // change to R.
  d.commands.Register(kSaveFormat, [](Designer& dd) { dd.current.save_format = PickSaveFormat(dd.current.save_format); });
  d.commands.Register(kLoadTemplate, [](Designer& dd) {
    LoadTemplateFile(dd.current.template_name, [&dd](const std::string& text) {
      if (!text.empty())
        ShowHelpLine(dd, text);
      else
        RemoveHelpLine(dd);
    });
  });
}

}  // namespace tessora
