// The five help screens, written from the command table: the keys of every
// command, menu by menu, and a page on the mouse, the menus and typing.
#pragma once

#include <string>
#include <vector>

namespace tessora {

class Designer;

inline constexpr int kHelpPages = 5;

// The text rows of a help page (1..5), 80 columns each, code page 437.
std::vector<std::string> HelpPageRows(int page);
// Draws a page over the whole 25-row screen.
void DrawHelpPage(const Designer& d, int page);
// Shows the help screens until Esc; any other key shows the next page.
void ShowHelp(Designer& d);

}  // namespace tessora
