// Key-to-command mapping: the key reader turns one key or mouse action into a
// command code, with the Shift variants, Auto Text Mode and the F10 menu.
#pragma once

#include <cstdint>

namespace tessora {

class Designer;

// Code of an ordinary character by the command rows' keys (letters in either
// case); 97 for a character no row has.
uint8_t CodeForChar(uint8_t ch);
// Code of an extended key by its scan code; 97 for keys without a command
// (F10 is kept for the menu and also gives 97 here).
uint8_t CodeForScan(uint8_t scan);
// The Shift variant of a code (the row whose key is the same key with Shift
// held: F, K, L, R, Alt-L and the arrows), else the code.
uint8_t ShiftVariant(uint8_t code);

// Next command: reads keys and mouse events until one gives a code other
// than 97 and returns it (while the help screens are shown, after one pass;
// inside Text Mode an ordinary character returns 97 at once).
uint8_t NextCommand(Designer& d);

// Waits for a key (read and dropped) or a mouse button press, with the
// designer's mouse handler set aside meanwhile.
void WaitForKeyOrButton();
// The plain translation of a recorded mouse event: a primary press moves
// the cursor there (98), movement and release give 98, a secondary press
// opens the F10 menu (Esc while the help screens show). The mouse modes
// build on it.
uint8_t PlainMouseTranslation(Designer& d, uint16_t events, int col, int row);

// Arms the designer's mouse handler (all driver events) and takes it off.
void ArmMouseHandler(Designer& d);
void DisarmMouseHandler();

}  // namespace tessora
