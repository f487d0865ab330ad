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

// Copies the design (without the status line) into a 10,560-byte buffer
// and back.
void CopyDesignOut(const Designer& d, unsigned char* cells);
void CopyDesignIn(Designer& d, const unsigned char* cells);

}  // namespace tessora
