// The Non-ASCII Chart (N) and the character chart it runs, Choose character,
// which Customize also uses for the data area fill character.
#pragma once

#include <cstdint>

namespace tessora {

class Designer;

// The full-screen chart of the characters the keyboard cannot type (the
// left group) and the box-drawing characters (the right group). Starts on
// `preselected` when the left group holds it. With `restricted` only the
// left group can be chosen. Returns the chosen character, 0 after Esc.
uint8_t ChooseCharacter(Designer& d, uint8_t preselected, bool restricted);

// Puts a character chosen from the chart at the cursor in the current
// attribute; never over a field symbol, and never the field symbol itself.
void NonAsciiChart(Designer& d);

void RegisterChartCommands(Designer& d);

}  // namespace tessora
