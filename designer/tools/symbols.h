// The data field symbols as the drawing tools see them: blanked before a
// box is drawn and drawn again after every area command.
#pragma once

namespace tessora {

class Designer;

// Spaces over every field symbol on screen, keeping the attribute.
void BlankFieldSymbols(Designer& d);
// Draws each field's symbol in its own colours (and the data areas, through
// the fields folder's hook when it is installed).
void RedrawFieldSymbols(Designer& d);

}  // namespace tessora
