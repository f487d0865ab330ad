// The menu area of the working screen: what counts as menu text, switching
// the area off, where a message box goes so that it leaves the area in
// sight, Test Menu's report and the empty-menu check that saving calls.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/screen/image.h"

namespace tessora {

class Designer;
struct ScreenState;

// True when some cell of the screen's menu area holds menu text, a character
// that can be a choice's trigger (zynex::IsTriggerChar; the design row under
// a status line on screen counts, not the status line).
bool MenuAreaHasText(const Designer& d);

// Clears every menu setting of the screen (flag, corners, light bar).
void SwitchMenuOff(ScreenState& s);

// Top row for a message box kept clear of `area` with a room of `room` rows
// on a screen of `last_row` rows: 1 when the area starts below the room, 19
// when it ends above the last `room` rows, else the dialog's own place.
int MessageTopAwayFrom(const zynex::ImageRect& area, int last_row, int room);

// The light bar first proposed for a cell of attribute `under`: its
// foreground (bits 0-2) and background (bits 4-6) exchanged, 70h for 0.
constexpr uint8_t ProposedBarAttr(uint8_t under) {
  const uint8_t a = static_cast<uint8_t>(((under >> 4) & 0x07) | ((under & 0x07) << 4));
  return a ? a : 0x70;
}

// Test Menu's name for the key that ended the menu.
std::string MenuKeyName(uint8_t key);

// Test Menu's report of the menu variables.
struct MenuOutcome {
  int choice = 0;
  uint8_t choice_char = ' ';
  int seed = 1;
  uint8_t key = 0;
  std::string text;
};
std::string MenuReport(const MenuOutcome& m);

// Saving's check: when the screen's menu lies inside `saved` and has no menu
// text, asks whether to save all the same. Returns whether saving goes on.
bool EmptyMenuCheck(Designer& d, const zynex::ImageRect& saved);

}  // namespace tessora
