// The opening screen: a built-in screen dissolved onto the display cell by
// cell in random order, shown for a few seconds and dissolved out again.
#pragma once

#include <cstdint>
#include <span>

namespace tessora {

class Designer;

// The built-in opening screen image (SQZ), colour or monochrome.
std::span<const uint8_t> OpeningImage(bool mono);
// The next uncopied cell from a drawn index: the index itself, else the
// next higher one not yet copied (wrapping around).
int NextUncopied(const bool* copied, int cells, int drawn);
// Shows the opening screen; any key or button press cuts it short. The
// screen is cleared afterwards and waiting keys are dropped.
void ShowOpeningScreen(Designer& d);

}  // namespace tessora
