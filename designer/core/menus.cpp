/*
 * Builds the F10 pull-down menus from the command rows, runs them and turns the choice into a
 * command code or an armed mouse mode. Menus() sorts the rows into menu slots and Numbering()
 * gives the items their numbers; both keep their result until CommandRowsVersion changes.
 * BuildMenus adds what depends on the cursor, mouse and settings at the moment, and must count
 * items exactly as Numbering() does, because RunF10Menu looks the chosen number up there.
 * SetupMenus has to set menus_built first, or RunF10Menu does nothing.
 */
#include "designer/core/menus.h"

#include <array>
#include <string>

#include "designer/core/commands.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/system.h"

namespace tessora {

namespace {

enum Kind : uint8_t { kPlain, kSubmenuEntry, kMouseEntry };

struct Entry {
  const char* name;  // null for an empty row
  std::string key;   // as the item shows it, right-aligned
  uint8_t code;
  const char* help;
  Kind kind = kPlain;
  std::string hot;   // the one-byte keys that choose it
};

struct MenuDef {
  const char* title;
  int bar_col;
  const char* help;
  int width;
  std::vector<Entry> entries;
};

// The menus themselves; their items come from the command rows.
struct MenuHead {
  const char* title;
  int bar_col;
  const char* help;
  int width;
};
// The position in this table is the menu number: Menus() pairs head m with the commands whose row
// names menu m, so the order must follow the menu constants.
constexpr MenuHead kHeads[kMenuCount] = {
    {"File", 2, "File Loading and Saving Commands", 27},
    {"System", 9, "General System Commands", 25},
    {"Screen", 18, "Screen Commands affect a specific area of the screen", 24},
    {"Menus", 30, "Menu construction and maintenance commands", 23},
    {"Lines", 38, "Line Commands draw lines and boxes", 27},
    {"Data", 46, "Work with Data Field areas and xBase databases", 26},
    {"Text", 53, "Text commands control text mainpulation", 30},
    {"Cursor", 60, "Cursor commands affect the cursor position", 23},
    {"Colors", 69, "Set Color Commands affect the current color settings", 27},
};
constexpr MenuHead kMouseHead = {"Mouse Mode Settings", 0, "Set or Clear the current Mouse Mode setting", 29};

bool IsArrow(uint8_t scan) {
  return scan == zynex::kScanUp || scan == zynex::kScanDown || scan == zynex::kScanLeft || scan == zynex::kScanRight;
}

struct Built {
  uint64_t version = 0;
  std::vector<MenuDef> tree;
  MenuDef mouse;
};

// The nine menus and Mouse Mode Settings as the rows place their commands.
const Built& Menus() {
  // Built once per version of the rows. A rebuild replaces the entries, so pointers into the old
  // tree must not be held across a change of the rows.
  static Built b;
  if (b.version == CommandRowsVersion()) return b;
  b.version = CommandRowsVersion();
  b.tree.clear();
  std::vector<std::vector<Entry>> slots(kMenuCount);
  std::vector<Entry> mouse_slots;
  auto put = [](std::vector<Entry>& v, int slot, Entry e) {
    if (slot < 0) return;
    // Slots may arrive out of order: putting slot 5 into a list of two makes six, with rows 2 to 4
    // left empty. When two commands share a slot, the later one stays.
    if (v.size() <= static_cast<size_t>(slot)) v.resize(static_cast<size_t>(slot) + 1, Entry{nullptr, "", kNoCommand, "", kPlain, ""});
    v[static_cast<size_t>(slot)] = std::move(e);
  };
  // Mouse Mode Settings opens from the Cursor menu's first row.
  put(slots[kCursorMenu], 0, {kMouseHead.title, "\x10", kNoCommand, kMouseHead.help, kSubmenuEntry, ""});
  for (const CommandRow& r : CommandRows()) {
    const auto runs = static_cast<uint8_t>(r.menu_runs >= 0 ? r.menu_runs : r.code);
    const std::string hot = HotKeys(r.menu_keys.empty() ? r.keys : r.menu_keys);
    if (r.menu.menu != kNoMenu)
      put(slots[static_cast<size_t>(r.menu.menu)], r.menu.slot,
          {r.menu_name ? r.menu_name : r.name, r.menu_key ? r.menu_key : r.key, runs, r.help, kPlain, hot});
    if (r.mouse_slot >= 0)
      put(mouse_slots, r.mouse_slot, {r.mouse_name ? r.mouse_name : r.name, r.key, runs, r.mouse_help, kMouseEntry, hot});
  }
  for (int m = 0; m < kMenuCount; ++m) {
    const MenuHead& h = kHeads[m];
    b.tree.push_back({h.title, h.bar_col, h.help, h.width, std::move(slots[static_cast<size_t>(m)])});
  }
  std::vector<Entry> mouse;
  // Gaps are squeezed out here, while in the nine menus they stay as empty rows.
  for (Entry& e : mouse_slots)
    if (e.name) mouse.push_back(std::move(e));
  b.mouse = {kMouseHead.title, kMouseHead.bar_col, kMouseHead.help, kMouseHead.width, std::move(mouse)};
  return b;
}

const std::vector<MenuDef>& Tree() { return Menus().tree; }
const MenuDef& MouseModeMenu() { return Menus().mouse; }

std::string Padded(const char* name, const std::string& k, int width) {
  std::string s = name;
  // Edit Data Field with key G in width 26 gets 10 spaces, which puts the key at the right edge.
  // Where the text does not fit, one space remains and the result is wider than the menu.
  const int pad = width - static_cast<int>(s.size() + k.size());
  s.append(static_cast<size_t>(pad > 1 ? pad : 1), ' ');
  return s + k;
}

// Every item by number: the titles 1..9, the entries of each menu in order,
// then the Mouse Mode Settings entries, so that a key shared with a command
// entry belongs to the command.
struct Numbered {
  uint64_t version = 0;
  std::vector<MenuItemDef> items;  // index = number - 1
  std::vector<std::string> texts;
  std::vector<std::string> hot;    // the hot keys of each item
};

const Numbered& Numbering() {
  static Numbered out;
  if (out.version == CommandRowsVersion() && !out.items.empty()) return out;
  out = Numbered{};
  out.version = CommandRowsVersion();
  auto add = [&](const std::string& text, const std::string& hot, uint8_t code, const char* help, bool mouse) {
    out.texts.push_back(text);
    out.items.push_back({nullptr, code, help, mouse});
    out.hot.push_back(hot);
  };
  for (const MenuDef& m : Tree()) add(m.title, "", kNoCommand, m.help, false);
  // Empty rows take no number, and the submenu entry takes one even when the mouse is off. After
  // nine titles the first entry is number 10.
  for (const MenuDef& m : Tree())
    for (const Entry& e : m.entries)
      if (e.name) add(Padded(e.name, e.key, m.width), e.hot, e.code, e.help, false);
  const MenuDef& mm = MouseModeMenu();
  for (const Entry& e : mm.entries) add(Padded(e.name, e.key, mm.width), e.hot, e.code, e.help, true);
  // The text pointers are set after the last push_back: a growing vector moves its strings, and
  // short ones keep their characters inside the object, so earlier pointers could dangle.
  for (size_t i = 0; i < out.items.size(); ++i) out.items[i].text = out.texts[i].c_str();
  return out;
}

}  // namespace

std::string HotKeys(const std::vector<CommandKey>& keys) {
  std::string k;
  auto add = [&](uint8_t c) { k.push_back(static_cast<char>(c)); };
  for (const CommandKey& key : keys) {
    if (!key.shown) continue;
    if (key.ch >= 'A' && key.ch <= 'Z') {
      add(key.ch);
      add(static_cast<uint8_t>(key.ch | 0x20));
    } else if (key.ch != 0) {
      // Esc is the menu's own key: it chooses nothing.
      if (key.ch != 27) add(key.ch);
    } else if (!(key.shifted && IsArrow(key.scan))) {
      // Nor do the Shift-arrows.
      add(zynex::OneByteKey(0, key.scan));
    }
  }
  return k;
}

int MenuItemCount() { return static_cast<int>(Numbering().items.size()); }

// Numbers start at 1. Number 0, which empty rows carry, and numbers past the end give null, which
// RunF10Menu takes as no choice.
const MenuItemDef* MenuItemByNumber(int number) {
  const Numbered& n = Numbering();
  if (number < 1 || number > static_cast<int>(n.items.size())) return nullptr;
  return &n.items[static_cast<size_t>(number - 1)];
}

PullDownMenus BuildMenus(const Designer& d) {
  const Numbered& n = Numbering();
  PullDownMenus p;
  // One element more than there are items, so hot_keys can be indexed by item number; element 0
  // stays empty.
  p.hot_keys.assign(n.items.size() + 1, std::string());
  for (size_t i = 0; i < n.items.size(); ++i) p.hot_keys[i + 1] = n.hot[i];
  const bool on_field_symbol = design::Char(d.screen.cursor_col, d.screen.cursor_row) == kFieldSymbol;
  const bool on_field = d.FieldAt(d.screen.cursor_col, d.screen.cursor_row) >= 0;
  int number = static_cast<int>(Tree().size());
  const MenuDef& mm = MouseModeMenu();
  p.submenus.push_back({mm.title, 0, mm.help, mm.width, {}});
  // The mouse entries are numbered after the named entries of the nine menus, so those are counted
  // first, though the submenu is filled before the menus.
  int mouse_number = number;
  for (const MenuDef& m : Tree())
    for (const Entry& e : m.entries)
      if (e.name) ++mouse_number;
  for (const Entry& e : mm.entries) {
    ++mouse_number;
    p.submenus[0].items.push_back({Padded(e.name, e.key, mm.width), e.help, mouse_number, true, -1});
  }
  for (const MenuDef& m : Tree()) {
    PullMenu pm{m.title, m.bar_col, m.help, m.width, {}};
    for (const Entry& e : m.entries) {
      if (!e.name) {
        pm.items.push_back({std::string(static_cast<size_t>(m.width), ' '), "", 0, false, -1});
        continue;
      }
      // Counted before the skip below: with the mouse disabled the submenu entry is left out but
      // keeps its number, or the later items would run the wrong commands.
      ++number;
      if (e.kind == kSubmenuEntry && !d.mouse.enabled) continue;
      PullItem it{n.texts[static_cast<size_t>(number - 1)], e.help, number, true, -1};
      if (e.kind == kSubmenuEntry) it.submenu = 0;
      // Delete in the Data menu needs a field symbol under the cursor; the same command in another
      // menu would stay enabled.
      if (e.code == kDelete && m.title == std::string("Data")) it.enabled = on_field_symbol;
      if (e.code == kNewDataField && on_field) it.text = Padded("Edit Data Field", "G", m.width);
      pm.items.push_back(it);
    }
    p.menus.push_back(pm);
  }
  const bool mono = d.current.mono_colors;
  p.colors = mono ? PullColors{0x07, 0x70, 0x07, 0x07, 0x07} : PullColors{0x70, 0x07, 0x78, 0x70, 0x70};
  p.help_row = video::Rows();
  p.left_handed = d.settings.left_handed();
  return p;
}

void SetupMenus(Designer& d) {
  // The menus need a few kilobytes; the heap budget says whether they fit.
  constexpr size_t kMenuBytes = 8192;
  if (zynex::HeapLargestBlock() < kMenuBytes) {
    d.loop.menus_built = false;
    Notice(d,
           "There is not enough memory to setup the Tessora?! Menu System.;No menus will appear when you press the "
           "F10 key. CENTERTEXT");
    return;
  }
  d.loop.menus_built = true;
}

// An installed hook takes over completely. Otherwise Esc clears the mode, and one_shot is dropped
// with it so that the flag does not stay set without a mode.
void ArmMouseMode(Designer& d, uint8_t code, bool one_shot) {
  if (d.hooks.arm_mouse_mode) {
    d.hooks.arm_mouse_mode(d, code, one_shot);
    return;
  }
  d.mouse.mode = code == kEscape ? static_cast<uint8_t>(kNoCommand) : code;
  d.mouse.one_shot = one_shot && code != kEscape;
}

// Returns the command to run, or kNoCommand when the menu is not available, is left with Esc or
// has armed a mouse mode.
uint8_t RunF10Menu(Designer& d) {
  if (!d.loop.menus_built || d.loop.help_on_display) return kNoCommand;
  PullDownMenus menus = BuildMenus(d);
  // The mouse mode rests while the menu runs; the pointer comes back where it was.
  const uint8_t mode = d.mouse.mode;
  const bool one_shot = d.mouse.one_shot;
  int px = 1, py = 1;
  if (d.mouse.enabled) {
    zynex::GetMousePosition(px, py);
    d.mouse.mode = kNoCommand;
  }
  const PullResult r = menus.Run(0);
  // Restored before the choice is handled, since ArmMouseMode below may set a new mode that a
  // later restore would overwrite.
  if (d.mouse.enabled) {
    d.mouse.mode = mode;
    d.mouse.one_shot = one_shot;
    zynex::SetMousePosition(px, py);
  }
  video::SetCursor(d.screen.cursor_col, d.screen.cursor_row);
  const MenuItemDef* item = MenuItemByNumber(r.item);
  if (r.how == PullResult::kEscape || !item) return kNoCommand;
  // Entries of Mouse Mode Settings arm their mode by key as well as by click and run no command.
  if (item->mouse_mode_item) {
    ArmMouseMode(d, item->code, IsOneShotCommand(item->code));
    return kNoCommand;
  }
  // A click on a command that can also be a mouse mode arms it instead of running it; chosen by
  // key, the same item returns its code.
  if (r.how == PullResult::kClick && (IsMouseModeCommand(item->code) || IsOneShotCommand(item->code))) {
    ArmMouseMode(d, item->code, IsOneShotCommand(item->code));
    return kNoCommand;
  }
  return item->code;
}

}  // namespace tessora
