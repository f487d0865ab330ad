// Working screens: the undo snapshot of the main working screen, Undo, Swap
// Screens between the main working screen and the Scratch Pad, and Zap.
#pragma once

namespace tessora {

class Designer;

// Takes the undo snapshot before a command changes the main working screen
// (nothing on the Scratch Pad).
void TakeSnapshot(Designer& d);
bool HasSnapshot(const Designer& d);
void Undo(Designer& d);
void SwapScreens(Designer& d);
void ZapScreen(Designer& d);
// Alt-I: offers 25 lines and the adapter's larger size.
void ResizeScreen(Designer& d);
// Switches the display to the rows of a size state (1 24-line ... 6 66-line)
// and sets the working rows; false (nothing changed) when the display does
// not reach them.
bool SetScreenSize(Designer& d, int state);
// Moves what lies on the design by `dy` rows with its cells: the data
// fields, the menu area, a sub-screen rectangle that is not the whole screen
// and the cursor (the cells are moved by the caller).
void ShiftDesignPositions(Designer& d, int dy);
// Display rows of a size state.
int RowsForSizeState(int state);

// Copies the design (without the status line, and with the cells under the
// data areas rather than their fill) into a 10,560-byte buffer and back (the
// field symbols and data areas are drawn again over it).
void CopyDesignOut(const Designer& d, unsigned char* cells);
void CopyDesignIn(Designer& d, const unsigned char* cells);

}  // namespace tessora
