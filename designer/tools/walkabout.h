// Walkabout Character (W): the cell under the cursor is copied along the
// cursor's path until W or Esc.
#pragma once

namespace tessora {

class Designer;
struct Tools;

void Walkabout(Designer& d, Tools& t);

}  // namespace tessora
