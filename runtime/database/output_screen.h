// Plain teletype output to the text screen and the one-key questions that
// the output channel and the bulk operations ask there. Internal to the
// database unit.
#pragma once

#include <string_view>

namespace zynex::screen_tty {

// Writes text at the cursor with attribute 07h: "\n" ends the line, "\r"
// returns to column 1, "\a" rings the bell, "\b" steps back; the screen
// scrolls up below its last row.
void Write(std::string_view text);
// Starts a new line unless the cursor is already in column 1.
void FreshLine();
// Writes the question and reads keys until Y or N (either case) is pressed;
// ends the line and returns true for Y.
bool AskYesNo(std::string_view question);
// Cursor position (0-based) and moving it.
int CursorCol();
int CursorRow();
void MoveTo(int col, int row);

}  // namespace zynex::screen_tty
