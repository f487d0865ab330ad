// Pull-down menus: a menu bar of titles, each opening a framed list of items
// below it, with a help row for the item under the bar, submenus, disabled
// items, hot keys and the mouse (primary button selects, secondary leaves).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessora {

struct PullItem {
  std::string text;      // as shown, already padded
  std::string help;      // one screen row at most
  int number = 0;        // item number; 0 for an empty row
  bool enabled = true;
  int submenu = -1;      // index into PullDownMenus::submenus, -1 for none
};

struct PullMenu {
  std::string title;
  int bar_col = 1;       // column of the title on the bar
  std::string help;      // shown while the title is chosen but not opened
  int width = 0;         // width of the item texts
  std::vector<PullItem> items;
};

struct PullColors {
  uint8_t normal = 0x70, bar = 0x07, disabled = 0x78, frame = 0x70, help = 0x70;
};

struct PullResult {
  enum How : uint8_t { kEscape, kEnter, kClick, kHotKey };
  How how = kEscape;
  int item = 0;          // item number chosen (0 after Esc)
};

class PullDownMenus {
 public:
  std::vector<PullMenu> menus;      // on the bar
  std::vector<PullMenu> submenus;   // opened from an item
  // One entry per item number (index = number): the one-byte keys that end
  // the menu and choose that item.
  std::vector<std::string> hot_keys;
  PullColors colors;
  int bar_row = 1;
  int help_row = 25;
  bool left_handed = false;

  // The item owning a one-byte key (first in item-number order), 0 for none.
  int HotKeyOwner(uint8_t key) const;
  // Runs the menus, starting on menu `start` (its list open); draws over the
  // screen and puts back what was under it.
  PullResult Run(int start = 0);

 private:
  struct Cursor;
  PullResult Loop(Cursor& c);
};

}  // namespace tessora
