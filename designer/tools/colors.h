// The colour commands: Foreground, Background and Border Color (F3, F4, F5)
// in menu or toggle mode, Foreground Bright/Dim (F6), Bright or Blink Mode
// (F7), Bright/Blink On/Off (F8), the Color Chart (A), Current Color (Alt-A)
// and Mono Emulation (Alt-M).
//
// The current attribute (ScreenState::attr) is the only colour state: its
// low nibble is the foreground, bits 4..6 the background, bit 3 the
// Foreground bright flag and bit 7 the Bright/Blink flag, so Undo, Zap and
// loading a screen bring the flags back with the attribute.
#pragma once

#include <cstdint>
#include <string>

namespace tessora {

class Designer;

// "Yellow on Blue": the name of an attribute's foreground and background.
std::string CombinationName(uint8_t attr);

// The toggle steps, never reaching black on black: foreground 0..15 and
// background 0..7, up or down with wrapping.
uint8_t StepForeground(uint8_t fg, uint8_t bg, bool down);
uint8_t StepBackground(uint8_t bg, uint8_t fg, bool down);
// The attribute of the reserved row in the 24-line screen type: blanks on
// the border colour, light grey on it (70h for a light grey border).
uint8_t BorderRowAttr(uint8_t border);

// Sends a border colour to the display (drawn as the terminal's margin) and
// refills the reserved row of the 24-line screen type.
void SetBorderColor(Designer& d, uint8_t border);

void ForegroundColor(Designer& d);
void BackgroundColor(Designer& d);
void BorderColor(Designer& d);
void ForegroundBrightDim(Designer& d);
void BrightOrBlinkMode(Designer& d);
void BrightBlinkOnOff(Designer& d);
void CurrentColor(Designer& d);
void MonoEmulation(Designer& d);
void ColorChart(Designer& d);

void RegisterColorCommands(Designer& d);

}  // namespace tessora
