// Pick lists and the file picker. A pick list is a framed, scrolling list
// from which the user chooses one item by keys or mouse; the caller gives the
// number of items and a function returning the text of item n (1-based).
//
// Keys: Up/Down one item, PgUp/PgDn one window, Home/End, Enter chooses,
// Esc cancels, Left/Right end the list when that option is on, a printable
// key searches forward for an item starting with it (keys typed within a
// second continue the search). Mouse: a click moves the bar, a double click
// chooses, holding the button on the top or bottom frame line scrolls, a
// right-button release anywhere cancels.
//
// Tagging (TagItems, TagFile): Space or Ins marks or unmarks the item under
// the bar (shown with a check mark, character 251, in the column left of the
// text) and moves the bar down; a double click toggles too. Enter ends the
// list with the marked items, or with the item under the bar when none is
// marked; Esc ends it with none.
//
// The file picker takes a request: a file mask (drive, path and wildcards; put
// it in double quotes when its path holds blanks; a directory alone means
// all its files) followed by directives, each anywhere in the rest:
// NOEXTENSION, READONLY, HIDDEN, SYSTEM, DIRECTORY, ANYFILE, NORMAL,
// SEED=name, ADDDIRECTORIES.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zynex {

// Results of PickList besides 1..count.
enum : int { kPickEsc = 0, kPickLeft = -1, kPickRight = -2, kPickNoMemory = -3 };

struct PickWindow {
  int top = 2, bottom = 20, left = 10, right = 34;  // frame included, 1-based
  uint8_t normal_fg = 0, normal_bg = 7, bar_fg = 15, bar_bg = 0;
  uint8_t frame_style = 1;  // bit 7: a drop shadow
  std::string heading;      // at most 80 characters, centred in the top frame line
};

struct PickOptions {
  bool letter_search = true;
  bool arrows_exit = false;  // Left / Right end the list with -1 / -2
  int initial_item = 1;
};

// The DOS find record of the file chosen last.
struct FileSearchRecord {
  std::string name;  // as on disk
  uint32_t size = 0;
  uint16_t date = 0, time = 0;  // DOS packed
  uint8_t attr = 0;
};

struct PickState {
  PickWindow window;
  PickOptions options;
  FileSearchRecord found;
};
PickState& Picks();
void ResetPickState();

using PickItemText = std::function<std::string(int)>;
// Told the number of marked items each time a mark changes.
using PickMarksChanged = std::function<void(int marked)>;

// 1..count: the chosen item; 0 Esc or right-button release; -1 / -2 Left /
// Right (when the arrows end the list); -3 no memory for the window.
int PickList(const PickItemText& item, int count);
// The marked items (1-based, in list order); empty after Esc. `marked`
// lists the items that start marked; `changed`, when given, hears of every
// mark made or taken away while the list runs.
std::vector<int> TagItems(const PickItemText& item, int count, const std::vector<int>& marked = {},
                          const PickMarksChanged& changed = {});
// As TagItems, with the marked items in the order they were marked.
std::vector<int> TagItemsInOrder(const PickItemText& item, int count);

// Window and colours. The corners may come in either order (and in the dBASE
// form when that option is on); a heading wider than the window widens it up
// to column 79.
void SetPickWindow(std::string_view heading, uint8_t frame_style, int col1, int row1, int col2, int row2);
void SetPickColors(uint8_t normal_fg, uint8_t normal_bg, uint8_t bar_fg, uint8_t bar_bg);
void SetPickLetterSearch(bool on);
void SetPickArrowsExit(bool on);
void SetPickInitialItem(int item);

// The parsed file picker request.
struct PickSpec {
  std::string mask;        // as given (case kept)
  uint8_t attr = 0;        // READONLY 1, HIDDEN 2, SYSTEM 4, DIRECTORY 16; ANYFILE 63
  bool any_file = false;
  bool normal = false;
  bool no_extension = false;
  bool add_directories = false;
  std::string seed;        // at most 79 characters
};
PickSpec ParsePickSpec(std::string_view request);

// The chosen file (with the mask's directory unless that is the current
// directory and the mask named none), or "" when nothing was chosen. Error
// 217 "[PickFile]" when the list does not fit in memory.
std::string PickFile(std::string_view request);
// The marked files; error 217 "[TagFile]" when the list does not fit.
std::vector<std::string> TagFile(std::string_view request);
const FileSearchRecord& PickedFile();

}  // namespace zynex
