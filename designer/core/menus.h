// The F10 menu system: nine pull-down menus listing every command with its
// key and help line, the Mouse Mode Settings submenu, the item hot keys, and
// the mapping of a menu answer to a command code or an armed mouse mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/pulldown.h"

namespace tessora {

class Designer;

// One item of the menu tree as the designer defines it.
struct MenuItemDef {
  const char* text;      // display text, padded, key right-aligned
  uint8_t code;          // command code (97 for titles and the submenu entry)
  const char* help;
  bool mouse_mode_item;  // a Mouse Mode Settings entry: arms `code` as the mode
};

// Builds the menus for a run: with or without the mouse entries, the field
// dependent items as the cursor cell asks.
PullDownMenus BuildMenus(const Designer& d);
// The item's definition by item number (null for none).
const MenuItemDef* MenuItemByNumber(int number);
// The one-byte keys (character, or 128 + scan code) that choose an item
// with these keys, in the open menu.
std::string HotKeys(const std::vector<CommandKey>& keys);
// Number of items (titles, entries, submenu entries).
int MenuItemCount();

// Sets up the menu system at start (the failure message when memory is short).
void SetupMenus(Designer& d);
// Runs the F10 menu and returns the command code, 97 when nothing is to be done.
uint8_t RunF10Menu(Designer& d);
// Arms a mouse mode (one-shot for the one-shot commands).
void ArmMouseMode(Designer& d, uint8_t code, bool one_shot);

}  // namespace tessora
