/*
 * Runs a modal pull-down menu on the text screen. Run saves the screen and hands a Cursor to Loop,
 * which repaints everything from that copy, waits in ReadInput for one key or mouse event, and
 * then either changes the Cursor or returns a result. As each pass starts from the saved cells,
 * closing a list needs no erasing: changing the Cursor is enough. Mouse hits are tested against
 * the boxes worked out while drawing, so the drawing must stay ahead of the input in a pass.
 */
#include "designer/core/pulldown.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/ground/bios.h"
#include "runtime/ground/keys.h"
#include "runtime/screen/draw.h"
#include "runtime/screen/image.h"

namespace tessora {

namespace {

constexpr uint8_t kEnterKey = 13, kEscKey = 27;
using zynex::kScanDown, zynex::kScanF10, zynex::kScanLeft, zynex::kScanRight, zynex::kScanUp;

// With key set, ch and scan hold the key; otherwise events is nonzero and col and row give the
// mouse cell, counted from 1.
struct Input {
  bool key = false;
  uint8_t ch = 0, scan = 0;
  uint16_t events = 0;  // mouse driver events
  int col = 1, row = 1;
};

// Reads one key or mouse event with a handler of our own armed; the
// handler that was there before comes back.
Input ReadInput(bool left_handed) {
  Input in;
  zynex::MouseDriverHook prev = zynex::GetMouseDriverHook();
  zynex::SetMouseDriverHook(0x7F, [&in](uint16_t e, uint8_t, int x, int y) {
    in.events |= e;
    // The division turns driver coordinates into cells of 8 units: x 0 to 7 is column 1, x 8 is
    // column 2.
    in.col = x / 8 + 1;
    in.row = y / 8 + 1;
  });
  // key_available lets one event in, which may be a mouse event: each is
  // read on its own, never two merged.
  while (in.events == 0 && !zynex::BiosKeyAvailable() && in.events == 0) zynex::WaitForInput(-1);
  // The handler holds a reference to the local `in`, so it must be replaced before this function
  // returns.
  zynex::SetMouseDriverHook(std::move(prev));
  if (in.events == 0) {
    // A key is waiting (asking again would let the next event in).
    const zynex::BiosKey k = zynex::ReadBiosKey();
    in.key = true;
    in.ch = k.ch;
    in.scan = k.scan;
    return in;
  }
  if (left_handed) {
    const uint16_t l = in.events & (zynex::kMouseLeftPressed | zynex::kMouseLeftReleased);
    const uint16_t r = in.events & (zynex::kMouseRightPressed | zynex::kMouseRightReleased);
    // Swaps the buttons, so that Loop need only know primary and secondary. This relies on the
    // right button's bits lying two places above the left one's; other events pass unchanged.
    in.events = static_cast<uint16_t>((in.events & ~(l | r)) | (l << 2) | (r >> 2));
  }
  return in;
}

void Write(int col, int row, const std::string& s, uint8_t attr) { zynex::PutCells(col, row, s, attr); }

void FillRow(int row, int left, int right, uint8_t attr) { zynex::FillCells(left, row, right, row, ' ', attr); }

// Where a list box stands: frame corners, items from top + 1.
struct Box {
  int left = 1, top = 2, right = 1, bottom = 2;
};

// The left edge is moved so that the whole frame fits: texts 20 wide need 24 columns, so on an
// 80-column screen left is at most 57. m.width + 4 must not exceed the screen width, or the
// clamp's bounds would cross. Three items with top 2 take rows 3 to 5, with the bottom frame on
// row 6.
Box BoxFor(const PullMenu& m, int left, int top) {
  Box b;
  const int width = m.width + 4;  // frame and a blank on each side
  b.left = std::clamp(left, 1, zynex::kScreenCols - width + 1);
  b.right = b.left + width - 1;
  b.top = top;
  b.bottom = top + static_cast<int>(m.items.size()) + 1;
  return b;
}

bool Selectable(const PullItem& it) { return it.number != 0 && it.enabled; }

// Finds the next selectable item in direction dir, wrapping at the ends. Adding n before the
// second remainder keeps the index from going negative: from 0 with dir -1 and n 5, k is 4. When
// nothing is selectable, or the list is empty, `at` comes back unchanged.
int Step(const PullMenu& m, int at, int dir) {
  const int n = static_cast<int>(m.items.size());
  for (int i = 1; i <= n; ++i) {
    const int k = ((at + dir * i) % n + n) % n;
    if (Selectable(m.items[static_cast<size_t>(k)])) return k;
  }
  return at;
}

}  // namespace

// What is open and highlighted between passes. A submenu is open only while its parent list is
// dropped, and a box is current only while its list is open, so test sub or dropped before using
// one.
struct PullDownMenus::Cursor {
  int menu = 0;        // title on the bar
  bool dropped = false;
  int item = 0;        // in the dropped list
  int sub = -1;        // open submenu, -1 for none
  int sub_item = 0;
  Box box, sub_box;
  std::vector<uint8_t> saved;  // the screen under the menus
};

// A disabled owner is passed over, so a later item sharing the key can still get it. A number
// found in no menu counts as enabled, and entry 0 is skipped because 0 means no item.
int PullDownMenus::HotKeyOwner(uint8_t key) const {
  auto disabled = [&](int number) {
    for (const auto* group : {&menus, &submenus})
      for (const PullMenu& m : *group)
        for (const PullItem& it : m.items)
          if (it.number == number) return !it.enabled;
    return false;
  };
  for (size_t n = 1; n < hot_keys.size(); ++n)
    if (hot_keys[n].find(static_cast<char>(key)) != std::string::npos && !disabled(static_cast<int>(n)))
      return static_cast<int>(n);
  return 0;
}

PullResult PullDownMenus::Run(int start) {
  PullResult none;
  if (menus.empty()) return none;
  auto& d = zynex::Video();
  Cursor c;
  c.menu = std::clamp(start, 0, static_cast<int>(menus.size()) - 1);
  // Two bytes a cell, character and attribute: 25 rows of 80 columns make 4000 bytes.
  const size_t bytes = static_cast<size_t>(d.rows) * zynex::kScreenCols * 2;
  c.saved.assign(d.mem.begin(), d.mem.begin() + static_cast<std::ptrdiff_t>(bytes));
  const uint16_t shape = d.cursor_shape;
  d.cursor_shape = zynex::kCursorOff;
  PullResult r = Loop(c);
  std::memcpy(d.mem.data(), c.saved.data(), bytes);
  d.cursor_shape = shape;
  return r;
}

PullResult PullDownMenus::Loop(Cursor& c) {
  auto& d = zynex::Video();
  const int rows = d.rows;
  for (;;) {
    // Draw: the saved screen, the bar, the open lists and the help row.
    std::memcpy(d.mem.data(), c.saved.data(), c.saved.size());
    FillRow(bar_row, 1, zynex::kScreenCols, colors.normal);
    for (size_t i = 0; i < menus.size(); ++i) {
      const PullMenu& m = menus[i];
      const bool on = static_cast<int>(i) == c.menu;
      Write(m.bar_col - 1, bar_row, " " + m.title + " ", on ? colors.bar : colors.normal);
    }
    const PullMenu& menu = menus[static_cast<size_t>(c.menu)];
    std::string help = menu.help;
    // Also replaces the help text with that of the highlighted item. The submenu is drawn after
    // its parent, so its help wins; an item without help leaves the earlier text standing.
    auto draw_list = [&](const PullMenu& m, const Box& b, int current) {
      for (int r = b.top; r <= b.bottom; ++r) FillRow(r, b.left, b.right, colors.frame);
      zynex::FrameCells(b.left, b.top, b.right, b.bottom, static_cast<uint8_t>(zynex::Line::Single), colors.frame);
      for (size_t i = 0; i < m.items.size(); ++i) {
        const PullItem& it = m.items[i];
        const int row = b.top + 1 + static_cast<int>(i);
        const bool on = static_cast<int>(i) == current;
        const uint8_t attr = on ? colors.bar : it.enabled ? colors.normal : colors.disabled;
        FillRow(row, b.left + 1, b.right - 1, attr);
        Write(b.left + 2, row, it.text, attr);
        if (on && !it.help.empty()) help = it.help;
      }
    };
    if (c.dropped) {
      c.box = BoxFor(menu, menu.bar_col - 2, bar_row + 1);
      draw_list(menu, c.box, c.item);
      if (c.sub >= 0) {
        const PullMenu& sm = submenus[static_cast<size_t>(c.sub)];
        const int width = sm.width + 4;
        int left = c.box.right - 1;
        // With no room on the right, the submenu goes to the left of its parent, ending in the
        // column before the parent's frame.
        if (left + width - 1 > zynex::kScreenCols) left = std::max(1, c.box.left - width);
        int top = c.box.top + 1 + c.item;
        // The submenu starts level with its parent item but is raised to keep its frame off the
        // last screen row: with 25 rows and 10 items, top is at most 13 and the bottom frame lands
        // on row 24.
        top = std::min(top, std::max(bar_row + 1, rows - static_cast<int>(sm.items.size()) - 2));
        c.sub_box = BoxFor(sm, left, top);
        draw_list(sm, c.sub_box, c.sub_item);
      }
    }
    FillRow(help_row, 1, zynex::kScreenCols, colors.help);
    Write(2, help_row, help.substr(0, zynex::kScreenCols - 2), colors.help);

    const Input in = ReadInput(left_handed);
    // The innermost open list takes the keys; null means that only the bar is active.
    PullMenu* list = c.sub >= 0 ? &submenus[static_cast<size_t>(c.sub)] : c.dropped ? &menus[static_cast<size_t>(c.menu)] : nullptr;
    int* at = c.sub >= 0 ? &c.sub_item : &c.item;
    auto open = [&](int m) {
      c.menu = m;
      c.dropped = true;
      c.sub = -1;
      const PullMenu& pm = menus[static_cast<size_t>(m)];
      c.item = Selectable(pm.items.empty() ? PullItem{} : pm.items[0]) ? 0 : Step(pm, 0, 1);
    };
    // True when the item is chosen; an item with a submenu opens it instead.
    auto choose = [&](PullMenu& m, int index) -> bool {
      PullItem& it = m.items[static_cast<size_t>(index)];
      if (!Selectable(it)) return false;
      // Returning false keeps the callers in the loop, so the next pass draws the submenu.
      if (it.submenu >= 0) {
        c.sub = it.submenu;
        const PullMenu& sm = submenus[static_cast<size_t>(c.sub)];
        c.sub_item = sm.items.empty() || Selectable(sm.items[0]) ? 0 : Step(sm, 0, 1);
        return false;
      }
      return true;
    };
    const int n_menus = static_cast<int>(menus.size());
    if (in.key) {
      const uint8_t ch = in.ch, scan = in.scan;
      // Esc goes back one level at a time: submenu, list, then out of the menus.
      if (ch == kEscKey) {
        if (c.sub >= 0) c.sub = -1;
        else if (c.dropped) c.dropped = false;
        else return {};
        continue;
      }
      if (ch == 0 && scan == kScanF10) return {};
      if (ch == 0 && (scan == kScanLeft || scan == kScanRight)) {
        if (scan == kScanLeft && c.sub >= 0) {
          c.sub = -1;
          continue;
        }
        // Going left adds n_menus - 1 instead of subtracting 1, so the sum stays positive: with
        // nine menus, left from 0 gives 8.
        const int next = (c.menu + (scan == kScanLeft ? n_menus - 1 : 1)) % n_menus;
        if (c.dropped) open(next); else c.menu = next;
        continue;
      }
      if (ch == 0 && (scan == kScanUp || scan == kScanDown)) {
        if (!list) {
          open(c.menu);
          // open has highlighted the first selectable item, so one step back wraps to the last
          // one.
          if (scan == kScanUp) c.item = Step(menus[static_cast<size_t>(c.menu)], 0, -1);
        } else {
          *at = Step(*list, *at, scan == kScanUp ? -1 : 1);
        }
        continue;
      }
      if (ch == kEnterKey) {
        if (!list) {
          open(c.menu);
        } else if (choose(*list, *at)) {
          return {PullResult::kEnter, list->items[static_cast<size_t>(*at)].number};
        }
        continue;
      }
      // A key without a character is looked up as 128 plus its scan code, the form used in
      // hot_keys: F1, scan code 59, becomes 187.
      const uint8_t key = ch != 0 ? ch : static_cast<uint8_t>(128 + scan);
      const int owner = HotKeyOwner(key);
      if (owner > 0) return {PullResult::kHotKey, owner};
      continue;
    }
    // Mouse.
    if (in.events & zynex::kMouseRightPressed) return {};
    if (!(in.events & (zynex::kMouseLeftPressed | zynex::kMouseLeftReleased))) continue;
    const bool release = (in.events & zynex::kMouseLeftReleased) != 0;
    if (in.row == bar_row) {
      for (int i = 0; i < n_menus; ++i) {
        const PullMenu& m = menus[static_cast<size_t>(i)];
        if (in.col >= m.bar_col - 1 && in.col <= m.bar_col + static_cast<int>(m.title.size())) {
          // Press and release both arrive here. Leaving an already open list alone keeps the
          // release from resetting its highlighted item, while a click on the title still closes a
          // submenu.
          if (!(c.dropped && c.menu == i && c.sub < 0)) open(i);
        }
      }
      continue;
    }
    auto inside = [&](const Box& b) {
      return in.col > b.left && in.col < b.right && in.row > b.top && in.row < b.bottom;
    };
    // The submenu is tested first because it can overlap its parent and is drawn on top.
    if (c.sub >= 0 && inside(c.sub_box)) {
      c.sub_item = in.row - c.sub_box.top - 1;
      PullMenu& sm = submenus[static_cast<size_t>(c.sub)];
      // A press only moves the highlight; the release makes the choice.
      if (release && choose(sm, c.sub_item))
        return {PullResult::kClick, sm.items[static_cast<size_t>(c.sub_item)].number};
      continue;
    }
    if (c.dropped && inside(c.box)) {
      c.item = in.row - c.box.top - 1;
      // Must come before choose, which may set c.sub again to open this item's submenu.
      c.sub = -1;
      PullMenu& m = menus[static_cast<size_t>(c.menu)];
      if (release && choose(m, c.item))
        return {PullResult::kClick, m.items[static_cast<size_t>(c.item)].number};
      continue;
    }
    if (!release) return {};  // a press outside the menus leaves them
  }
}

}  // namespace tessora
