// Direct text output of the library manager: the browser's top line, the
// information and exit panels, and the text copies of screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pellora {

// Writes code page 437 text at a 1-based column and row, cut at column 80.
void PutText(int col, int row, std::string_view text, uint8_t attr);
// Blanks the whole display with `attr` and puts the cursor top left.
void ClearDisplay(uint8_t attr = 0x07);
// The 80 characters of a display row (1-based).
std::string RowText(int row);
// Display rows in use.
int DisplayRows();

}  // namespace pellora
