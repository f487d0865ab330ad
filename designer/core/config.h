// Configuration: applying the settings area to the current values, Reset
// Defaults, and saving the area to the user's settings file.
#pragma once

#include <string>

#include "designer/core/settings.h"

namespace tessora {

class Designer;

// Current attribute, save format, border colour (set at once), line style,
// status line row (a stored value above 1 is the last screen row); the
// mouse mode is cleared.
void ApplyConfiguration(Designer& d);
// Alt-R: asks, then applies the configuration again.
void ResetDefaults(Designer& d);

// Saves the area to the user's settings file (never into the program).
// Returns the message that says where it went, or the error text.
std::string SaveArea(Designer& d);

}  // namespace tessora
