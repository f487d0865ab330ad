// What the browse files share: the columns, the screen layout and the view
// of one running browse. Internal to the browse unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zynex/runtime/database/browse/browse.h>

namespace zynex::db::browse_detail {

struct Column {
  int field = 0;      // field number in the work area
  int width = 0;      // cells the column takes (without its separator)
  char type = 'C';
  std::string name;
};

// The columns of a command's FIELDS list (or every field). False with the
// error raised when a name is not a field of the selected area.
bool BuildColumns(const BrowseOptions& opt, std::vector<Column>* out);

// Screen rows (1-based, 0 = none) for a set of options on a display.
struct Layout {
  int key_row = 0, prompt_row = 0, head_row = 0, first_row = 0, last_row = 0, status_row = 0;
  int rows() const { return last_row - first_row + 1; }
};
Layout LayoutFor(const BrowseOptions& opt, int display_rows);

// The key line for the options (shortened "=Quit " when the full one does
// not fit in 80 columns).
std::string KeyLine(const BrowseOptions& opt);

// Colours.
inline constexpr uint8_t kNormalAttr = 0x07, kHeadAttr = 0x0F, kBarAttr = 0x70, kLineAttr = 0x70,
                         kRowAttr = 0x0F;
inline constexpr uint8_t kSeparator = 179;

// One running browse.
struct View {
  std::string command;
  BrowseOptions opt;
  std::vector<Column> cols;
  Layout lay;
  int lock = 0;           // leading columns that never scroll
  int cur_col = 0;        // index into cols
  int first_scroll = 0;   // first scrolled column shown (>= lock)
  int32_t cur = 0;        // the current record
  int cur_row = 0;        // its row in the table (0-based)
  std::vector<int32_t> shown;  // record of each table row drawn
  bool read_only = false;
  std::string file_label;
  std::string notice;     // shown on the prompt row until the next key

  bool may_modify() const { return !opt.no_modify && !read_only; }
  // Columns on screen, in screen order, with their first screen column.
  struct Placed {
    int index;
    int col;
    int width;  // may be cut at the right edge
  };
  std::vector<Placed> Placement() const;
  // Scrolls sideways so that the current column is on screen.
  void RevealCurrent();
  // Draws everything from the current record (the rows above it follow
  // cur_row as far as the file allows).
  void Draw();
  void DrawStatus();
  void DrawKeyLine();
};

}  // namespace zynex::db::browse_detail
