/*
 * Fills the designer's command table, tying each tool's code to the routine that runs it. One
 * Tools object is made here and captured by the closures, so state one tool leaves there is seen
 * by the next. Paint, colour, chart and text commands are added by their own register functions,
 * and the mouse modes are installed at the end.
 */
#include "designer/tools/register.h"

#include <memory>

#include "designer/core/commands.h"
#include "designer/core/state.h"
#include "designer/tools/charts.h"
#include "designer/tools/colors.h"
#include "designer/tools/float.h"
#include "designer/tools/lines.h"
#include "designer/tools/mouse_modes.h"
#include "designer/tools/paint.h"
#include "designer/tools/text.h"
#include "designer/tools/tools.h"
#include "designer/tools/walkabout.h"
#include "designer/tools/wordwrap.h"

namespace tessora {

void RegisterToolCommands(Designer& d) {
  // No one else holds this object once the function returns: the shared pointers captured in the
  // commands keep it alive.
  auto tools = std::make_shared<Tools>();
  d.commands.Register(kLineStyle, SelectLineStyle);
  d.commands.Register(kBox, [tools](Designer& dd) { DrawBox(dd, *tools); });
  d.commands.Register(kHorizontalLine, [tools](Designer& dd) { DrawStraightLine(dd, *tools, true); });
  d.commands.Register(kVerticalLine, [tools](Designer& dd) { DrawStraightLine(dd, *tools, false); });
  d.commands.Register(kJoin, [tools](Designer& dd) { JoinIntersections(dd, *tools); });
  // LineDraw serves two commands; the flag is false for kLinesNoColor.
  d.commands.Register(kLineDraw, [tools](Designer& dd) { LineDraw(dd, *tools, true); });
  d.commands.Register(kLinesNoColor, [tools](Designer& dd) { LineDraw(dd, *tools, false); });
  RegisterAreaPaintCommands(d, tools);
  RegisterColorCommands(d);
  RegisterChartCommands(d);
  d.commands.Register(kWalkabout, [tools](Designer& dd) { Walkabout(dd, *tools); });
  RegisterTextCommands(d, tools);
  d.commands.Register(kWordWrap, [tools](Designer& dd) { WordWrap(dd, *tools); });
  d.commands.Register(kMoveArea, [tools](Designer& dd) { MoveArea(dd, *tools); });
  d.commands.Register(kReplicate, [tools](Designer& dd) { ReplicateArea(dd, *tools); });
  d.commands.Register(kCopyMove, [tools](Designer& dd) { CopyMoveArea(dd, *tools); });
  // Escape at the loop only clears the mouse mode (through the hook).
  d.commands.Register(kEscape, [](Designer&) {});
  InstallMouseModes(d);
}

}  // namespace tessora
