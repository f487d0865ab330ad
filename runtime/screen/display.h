// Start-up of the screen display units: the window stack and display options
// and the moving-bar menus take over the display steps of popping an image.
#pragma once

namespace zynex {

// Installs the window and menu units into the pop seam. Programs call it once
// at start, after the keyboard layer; tests after each fresh machine.
void InitScreenDisplay();

}  // namespace zynex
