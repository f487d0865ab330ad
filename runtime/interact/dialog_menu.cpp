// String menus: a box built from one string, run by the moving-bar menu over
// its item rows.
#include <algorithm>
#include <string>
#include <utility>

#include "platform/machine.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/interact/dialog_words.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/menu_find.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"

namespace zynex {

using namespace dialog_detail;

namespace {

// StringMenu searches the display memory for choices afterwards, so the cells written here decide
// what can be picked. Items are written whole in the normal colour first and their hot letters are
// then written over them.
void DrawMenu(const MenuSpec& parsed, const StringMenuLayout& L, const StringMenuSettings& s) {
  const uint8_t normal = Attr(s.normal_fg, s.normal_bg);
  const uint8_t hot = Attr(s.hot_fg, s.hot_bg);
  PointerHidden hidden;
  if (L.framed) {
    DrawBox(L.box_left, L.box_top, L.box_right, L.box_bottom, s.frame_style, normal, normal);
    DrawShadow(L.box_left, L.box_top, L.box_right, L.box_bottom);
  } else {
    FillCells(L.box_left, L.box_top, L.box_right, L.box_bottom, ' ', normal);
  }
  if (L.heading_row != 0) PutCells(L.heading_col, L.heading_row, L.heading, normal, L.item_right);
  for (size_t i = 0; i < parsed.items.size(); ++i) {
    const MenuItemText& item = parsed.items[i];
    const int row = L.item_top + static_cast<int>(i);
    const int col = L.item_cols[i];
    PutCells(col, row, item.text, normal, L.item_right);
    for (int pos : item.hot)
      if (col + pos <= L.item_right) PutCell(col + pos, row, static_cast<uint8_t>(item.text[static_cast<size_t>(pos)]), hot);
  }
}

// The moving-bar menu counts only rows that hold a choice; callers count items.
// An item the menu does not have opens on the first, never on the last: the
// last item of a confirmation menu is often the one that destroys.
int16_t StartingChoiceFor(const MenuLayout& found, const StringMenuLayout& L, const MenuSpec& parsed, int item) {
  // A one-line menu has a single item holding several choices, so there the choices found are
  // counted instead.
  const size_t items = parsed.one_line ? found.choices.size() : parsed.items.size();
  if (item < 1 || static_cast<size_t>(item) > items) item = 1;
  if (parsed.one_line) return static_cast<int16_t>(item);
  // Turns an item into the number of the first choice on its row or below, relying on choices
  // being in row order. If item 2 of 4 holds no choice, item 3 is choice 2, and asking for item 2
  // opens there too.
  const int row = L.item_top + item - 1;
  int16_t n = 0;
  for (const MenuChoice& c : found.choices) {
    ++n;
    if (c.row >= row) return n;
  }
  return n;
}

}  // namespace

const StringMenuResult& MenuResult() { return Dialogs().result; }

void SetMenuPosition(int col, int row, uint8_t frame_style, std::string_view heading) {
  // Conversion comes first, so a dBASE 0 has already become 1; the zero tests below then catch
  // only plain coordinates.
  FromDbase(col, row);
  StringMenuSettings& s = Dialogs().menu;
  s.col = col == 0 ? 1 : col;
  s.row = row == 0 ? 1 : row;
  s.frame_style = frame_style;
  s.heading = std::string(heading.substr(0, 80));
}

void SetMenuColors(uint8_t normal_fg, uint8_t normal_bg, uint8_t bar_fg, uint8_t bar_bg) {
  StringMenuSettings& s = Dialogs().menu;
  s.normal_fg = normal_fg;
  s.normal_bg = normal_bg;
  s.bar_fg = bar_fg;
  s.bar_bg = bar_bg;
}

void SetHotLetterColors(uint8_t fg, uint8_t bg) {
  Dialogs().menu.hot_fg = fg;
  Dialogs().menu.hot_bg = bg;
}

void SetMenuSeparator(char separator) { Dialogs().menu.separator = separator; }
void SetMenuMargin(int margin) { Dialogs().menu.margin = std::clamp(margin, 0, 40); }
// Stored unchecked; StartingChoiceFor checks it once the menu's items are known.
void SetMenuInitialChoice(int item) { Dialogs().menu.initial_choice = item; }

void StringMenu(std::string_view menu) {
  DialogState& st = Dialogs();
  // Cleared before anything can fail, so each early return below leaves choice 0 and not the
  // previous menu's answer.
  st.result = StringMenuResult{};
  // The initial choice serves the one menu its caller set it for; every other
  // menu opens on its first item.
  const int initial = std::exchange(st.menu.initial_choice, 1);
  const MenuSpec parsed = ParseMenuString(menu, st.menu.separator);
  // The heading set by SetMenuPosition shows only when the string has a bare HEADING; a quoted
  // text replaces it, and without the directive there is none.
  const std::string heading =
      parsed.heading_given ? (parsed.heading_has_text ? parsed.heading : st.menu.heading) : std::string();

  StringMenuLayout L;
  int limit = 0;
  switch (LayoutStringMenu(parsed, heading, st.menu, DisplayRows(), L, &limit)) {
    case MenuLayoutError::TooMany:
      RaiseError(220, "Menu string has too many choices.  (Max allowed = " + std::to_string(limit) + ") " +
                          std::string(menu) + " [(Menu) DIALOG]");
      return;
    case MenuLayoutError::TooWide:
      RaiseError(220, "Menu too wide for screen: " + std::string(menu) + " [(Menu) DIALOG]");
      return;
    case MenuLayoutError::None:
      break;
  }

  const size_t depth = WindowDepth();
  // Only a framed box has a shadow, so only then are the extra columns and row saved.
  PushWindow(L.box_left, L.box_top, L.box_right + (L.framed ? 2 : 0), L.box_bottom + (L.framed ? 1 : 0));
  if (WindowDepth() == depth) return;  // reported by the window stack
  DrawMenu(parsed, L, st.menu);

  auto& d = platform::machine().display;
  const ScreenView view{d.mem.data(), d.mem.size(), d.rows};
  MenuLayout found;
  // Must follow DrawMenu, since it reads the choices from the screen cells.
  const bool any = FindMenuChoices(view, L.item_left, L.item_top, L.item_right, L.item_bottom, found);
  MenuState& menu_state = Menu();
  // Has to be set before RunMenu, and as a choice number, not an item number.
  if (any) menu_state.starting_choice = StartingChoiceFor(found, L, parsed, initial);
  RunMenu(L.item_left, L.item_top, L.item_right, L.item_bottom, st.menu.bar_fg, st.menu.bar_bg);

  const size_t picked = menu_state.choice_number;
  // `picked` counts from 1; 0 or a number beyond the choices found leaves the cleared result.
  if (any && picked >= 1 && picked <= found.choices.size()) {
    const MenuChoice& c = found.choices[picked - 1];
    if (parsed.one_line) {
      const std::string& text = parsed.items.front().text;
      // Screen columns become positions in the text: with the text at column 20 and a choice in
      // columns 26 to 29, `from` is 6 and `to` is 10, giving four characters.
      const int from = c.first_col - L.item_cols.front();
      const int to = std::min(c.last_col - L.item_cols.front() + 1, static_cast<int>(text.size()));
      st.result.choice = static_cast<uint16_t>(picked);
      st.result.key = menu_state.choice_char;
      if (from >= 0 && to > from) st.result.text = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    } else {
      // The row gives the item, because rows without a choice make the two counts differ: with
      // item_top 10, a choice on row 12 is item 3 even if it was only the second choice.
      const size_t item = static_cast<size_t>(c.row - L.item_top);
      if (item < parsed.items.size()) {
        st.result.choice = static_cast<uint16_t>(item + 1);
        st.result.key = parsed.items[item].hot_char != 0 ? parsed.items[item].hot_char : menu_state.choice_char;
        st.result.text = std::string(TrimBlanks(parsed.items[item].text));
      }
    }
  }

  // A menu that stays is recorded by its depth for RemoveMenuBox. Unlike MessageBox, the next
  // StringMenu call does not remove it.
  if (parsed.stay_on) st.open_menus.push_back(WindowDepth());
  else PopWindow();
}

}  // namespace zynex
