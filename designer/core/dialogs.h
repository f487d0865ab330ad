// Questions and notices of the designer, through the dialog engine, in the
// designer's dialog colours (colour or monochrome).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessora {

class Designer;

// Shows a message that waits for a key (or a click).
void Notice(Designer& d, std::string_view message);
// Asks with a button bar ("BUTTONS= Yes   No"); returns the upper-case hot
// letter of the answer, 27 for Esc or a right-button release.
uint8_t Ask(Designer& d, std::string_view question, std::string_view buttons);
// Shows the message (its lines separated by ";") and reads `text` in an
// entry `width` wide on text line `line` (0-based) of the box, upper-cased
// when asked; false after Esc or ^Q. The box goes again at the end.
bool AskLine(Designer& d, std::string_view message, std::string& text, int width, int line, bool upper);
// Sets the dialog engine's box, button and menu colours for the designer
// (monochrome when asked for or on a monochrome display).
void SetDesignerDialogColors(bool mono);

}  // namespace tessora
