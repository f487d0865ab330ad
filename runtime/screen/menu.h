// Moving-bar menus. The choices are the text already on the screen inside a
// rectangle: a light bar marks the current choice, the arrow keys move it,
// Enter or a choice's trigger character selects it, and the outcome is left in
// the menu state for the caller. A rectangle of one row is a horizontal menu,
// a taller one a vertical menu with one choice per row. PushMenu / PopMenu let
// a program nest menus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zynex {

using MenuCallback = std::function<void()>;

// Exit key codes besides Enter (13), Esc (27), a trigger character or a hot
// key's scan code.
enum : uint8_t {
  kMenuExitLeft = 19,   // vertical menu, Left (Ctrl-S)
  kMenuExitRight = 4,   // vertical menu, Right (Ctrl-D)
  kMenuExitUp = 5,      // horizontal menu, Up (Ctrl-E)
  kMenuExitDown = 24,   // horizontal menu, Down (Ctrl-X)
  kMenuExitPgUp = 18,   // horizontal menu, PgUp (Ctrl-R)
  kMenuExitPgDn = 3,    // horizontal menu, PgDn (Ctrl-C)
  kMenuExitHome = 1,    // horizontal menu, Home (Ctrl-A)
  kMenuExitEnd = 26,    // horizontal menu, End (Ctrl-Z)
  kMenuExitEnter = 13,
  kMenuExitEsc = 27,
};

// Library-wide menu state: the results of the last menu and the settings of
// the next one.
struct MenuState {
  // Results.
  uint16_t choice_number = 0;      // selected choice (1-based), 0 after Esc
  uint8_t choice_char = ' ';       // its trigger character, space after Esc
  std::string choice_text;         // its text in upper case (at most 80), empty after Esc
  uint8_t exit_key = 0;            // key that ended the menu
  // Settings.
  int16_t starting_choice = 1;     // the bar starts here; set to the selection when a menu ends
  bool esc_enable = true;          // Esc ends the menu
  bool side_exit_enable = true;    // Left / Right end a vertical menu
  bool arrow_exit_enable = true;   // Up, Down, PgUp, PgDn, Home, End end a horizontal menu
  bool numlock_control_off = true; // leave NumLock alone (enhanced keyboards)
  uint8_t timeout = 0;             // seconds without a key that end the menu as Esc; 0 none
  std::string hot_keys;            // extended scan codes (as characters) that end the menu
  MenuCallback key_hook;           // called on every poll while waiting for a key
  MenuCallback move_callback;      // after each key that leaves the menu running, and after a selection
  MenuCallback hot_key_callback;   // after a hot key when no move callback is set
  bool stop = false;               // a callback sets it to end the menu
  uint8_t light_bar_attr = 0x70;   // 0: invert the cells (XOR 77h) instead
  bool menu_flag = false;          // a menu is requested; cleared when it ends
};

MenuState& Menu();
// Start-up values (the menu stack is emptied as well).
void ResetMenuState();

// Runs the menu on a display rectangle (1-based, inclusive): light-bar
// attribute := foreground + 16 x background (through the colour map table).
// Error 254 "ERROR: No menu choices found." when the rectangle has none.
void RunMenu(int left, int top, int right, int bottom, uint8_t foreground, uint8_t background);
// Runs the menu with the current light-bar attribute when the menu flag is
// set (a popped image sets it). `shift_up` moves the rectangle one row up, for
// images drawn one row above their stored rows.
void RunStoredMenu(int left, int top, int right, int bottom, bool shift_up = false);

// Saves the menu state on the menu stack and starts a nested menu on its
// first choice with no callbacks. Error 217 "Insufficient Memory [PushMenu]".
void PushMenu();
// Restores the saved state; the starting choice and the choice number become
// the outer menu's choice. Error 218 "Empty Menu Stack [PopMenu]".
void PopMenu();
size_t MenuDepth();

// Installs the menu runner into the pop seam (done by InitScreenDisplay too).
void InstallMenuSeam();

}  // namespace zynex
