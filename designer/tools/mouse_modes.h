// Mouse modes: the command the primary button runs where it is pressed, the
// pointer letter that shows it, the one-shot commands armed from the F10
// menu, and the translation of mouse events into command codes.
#pragma once

#include <cstdint>

namespace tessora {

class Designer;

// The pointer letter of a mode-setting or one-shot command; 0 for others.
char PointerLetter(uint8_t code);

// The mouse-mode hook the command loop calls with each command code: a
// mode-setting command becomes the mode (Escape clears it), the no-command
// code ends the mode, and a one-shot command shows its letter while it runs.
void SetMouseMode(Designer& d, uint8_t code);
// Arms a mode chosen from the F10 menu; a one-shot mode blinks and lasts
// for one press.
void ArmMouseModeFromMenu(Designer& d, uint8_t code, bool one_shot);
// Turns a recorded mouse event into a command code: a press while the loop
// waits runs the mode's command there, otherwise it moves the cursor.
uint8_t TranslateMouseEvent(Designer& d, uint16_t events, int col, int row);

// Sets the pointer for a command's letter (blinking when asked) or the
// plain pointer for commands without one.
void ShowCommandPointer(Designer& d, uint8_t code, bool blink);
// Sets the pointer for the mode in force.
void ShowModePointer(Designer& d);

// Installs the three hooks above on the designer.
void InstallMouseModes(Designer& d);

}  // namespace tessora
