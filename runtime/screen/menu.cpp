/*
 * Runs light-bar menus over text that is already on the display. RunMenu and RunStoredMenu both
 * lead to RunOnRect, which has the rectangle scanned for choices and hands the resulting layout to
 * a MenuRun for that one run. MenuRun loops: it waits for a key or mouse event, maps it to an
 * Action, moves the bar, and writes the outcome to the shared MenuState, where callbacks and the
 * caller read it. A rectangle is processed only while menu_flag is set, and the flag is cleared
 * afterwards. PushMenu must come before a nested menu and PopMenu after it, since all menus share
 * that one state.
 */
#include "runtime/screen/menu.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/image.h"
#include "runtime/screen/menu_find.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/popseam.h"
#include "runtime/screen/window.h"
#include "runtime/ground/units.h"

namespace zynex {

namespace {

// What PushMenu keeps of the outer menu.
struct MenuStackRecord {
  uint8_t starting_choice = 1;
  uint8_t choice_char = ' ';
  uint8_t exit_key = 0;
  uint8_t choice_number = 0;
  std::string choice_text;
  bool esc_enable = true;
  MenuCallback move_callback;
  MenuCallback hot_key_callback;
  uint8_t light_bar_attr = 0x70;
};

// Heap cost of one menu stack record.
constexpr size_t kMenuRecordBytes = 140;

// The live state and the saved outer menus sit together, so one assignment resets both.
struct MenuUnit {
  MenuState state;
  std::vector<MenuStackRecord> stack;  // back() is the newest
};

// The object is built on first use, so static initialisers elsewhere can call Menu() without
// depending on link order.
MenuUnit& Unit() {
  static MenuUnit u;
  return u;
}


// One action of the key reader.
struct Action {
  // Prev and Next move the bar and MouseMove places it. MouseSelect, Enter, Esc, Exit and HotKey
  // end the menu, and Char ends it only when the character matches a trigger.
  enum Kind { Nothing, Prev, Next, Enter, Esc, Exit, HotKey, Char, MouseMove, MouseSelect };
  Kind kind = Nothing;
  uint16_t code = 0;  // Exit: exit key; HotKey: scan code; Char: character; Mouse*: zone code
};

// One run of one menu. It needs a layout with at least one choice, because the index arithmetic
// subtracts 1 from count(). Settings are read from the shared state as the run goes on, so a
// callback that changes them affects the running menu.
class MenuRun {
 public:
  MenuRun(MenuState& st, MenuLayout layout) : st_(st), m_(std::move(layout)) {}

  void Run();

 private:
  bool vertical() const { return !m_.horizontal; }
  size_t count() const { return m_.choices.size(); }
  void SetUpZones();
  size_t StartIndex() const;
  void ShowBar(size_t index);
  void HideBar();
  void Store(size_t index);
  void CallKeepingBar(const MenuCallback& cb);
  Action ReadAction();
  Action MapKey(const KeyMouseEvent& ev) const;
  bool ChoiceForZone(uint16_t code, size_t& index) const;

  MenuState& st_;
  MenuLayout m_;
  // Zero-based index into the choices; the published choice_number is this plus 1.
  size_t current_ = 0;
  bool bar_on_ = false;
  bool zones_ = false;  // the caller's mouse state is parked and ours is active
  int bar_left_ = 0, bar_right_ = 0, bar_row_ = 0;
  // Character and attribute pairs from under the bar, left to right, valid while bar_on_ is set.
  std::vector<uint8_t> bar_cells_;
};

// Gives each choice a left-button zone whose code ChoiceForZone can turn back into an index: the
// display row in a vertical menu, the 1-based choice number in a horizontal one. Both sides must
// change together.
void MenuRun::SetUpZones() {
  if (!MouseInstalled()) return;
  const size_t depth = Mouse().stack.size();
  PushMouse();
  // Without room to park the caller's zones the menu runs from the keyboard.
  zones_ = Mouse().stack.size() > depth;
  if (!zones_) return;
  for (size_t i = 0; i < count(); ++i) {
    const MenuChoice& c = m_.choices[i];
    if (vertical())
      AddMouseZone(m_.left, c.row, m_.right, c.row, 0, static_cast<uint16_t>(c.row),
                   kMouseLeftPressed | kMouseLeftReleased);
    else
      AddMouseZone(c.first_col, c.row, c.last_col, c.row, 0, static_cast<uint16_t>(i + 1),
                   kMouseLeftPressed | kMouseLeftReleased);
  }
  AddMouseZone(m_.left, m_.top, m_.right, m_.bottom, 0, kZoneCancel, kMouseRightReleased);
  ActivateZones();
}

// Clamps the requested start to the choices found: with 4 choices, a start of 9 gives index 3, and
// 0 or a negative value gives index 0.
size_t MenuRun::StartIndex() const {
  if (st_.starting_choice < 1) return 0;
  return std::min(static_cast<size_t>(st_.starting_choice), count()) - 1;
}

// Moves the bar to a choice. The old bar has to be taken off first because there is only one save
// buffer; otherwise its cells would be lost and stay highlighted.
void MenuRun::ShowBar(size_t index) {
  HideBar();
  const MenuChoice& c = m_.choices[index];
  bar_row_ = c.row;
  if (vertical()) {
    bar_left_ = m_.left;
    bar_right_ = m_.right;
  } else {
    // A horizontal bar reaches one cell past the text on each side, clipped to the rectangle: a
    // choice in columns 5 to 8 gets a bar from 4 to 9.
    bar_left_ = std::max(c.first_col - 1, m_.left);
    bar_right_ = std::min(c.last_col + 1, m_.right);
  }
  const bool invert = st_.light_bar_attr == 0 || ForceMonochrome();
  PointerHidden hidden;
  auto& d = platform::machine().display;
  bar_cells_.clear();
  for (int col = bar_left_; col <= bar_right_; ++col) {
    uint8_t* cell = d.cell(col - 1, bar_row_ - 1);
    bar_cells_.push_back(cell[0]);
    bar_cells_.push_back(cell[1]);
    // Inverting with XOR 0x77 swaps plain colours, so 0x07 becomes 0x70, and leaves bits 3 and 7
    // of the attribute as they were.
    cell[1] = invert ? static_cast<uint8_t>(cell[1] ^ 0x77) : st_.light_bar_attr;
  }
  bar_on_ = true;
}

// Puts back characters as well as attributes, so text that a callback writes under the bar is
// overwritten when the bar moves on. Calling it with no bar shown does nothing.
void MenuRun::HideBar() {
  if (!bar_on_) return;
  PointerHidden hidden;
  auto& d = platform::machine().display;
  size_t at = 0;
  for (int col = bar_left_; col <= bar_right_; ++col, at += 2) {
    uint8_t* cell = d.cell(col - 1, bar_row_ - 1);
    cell[0] = bar_cells_[at];
    cell[1] = bar_cells_[at + 1];
  }
  bar_on_ = false;
}

void MenuRun::Store(size_t index) {
  const MenuChoice& c = m_.choices[index];
  st_.choice_number = static_cast<uint16_t>(index + 1);
  st_.choice_char = c.trigger;
  st_.choice_text = c.text;
}

// A callback may run a menu of its own, and RunMenu overwrites the shared bar attribute; restoring
// it keeps this menu's bar in its own colour.
void MenuRun::CallKeepingBar(const MenuCallback& cb) {
  if (!cb) return;
  const uint8_t bar = st_.light_bar_attr;
  cb();
  st_.light_bar_attr = bar;
}

bool MenuRun::ChoiceForZone(uint16_t code, size_t& index) const {
  if (vertical()) {
    // Rows without a choice are left out of the layout, so a row cannot be turned into an index by
    // subtraction. With choices on rows 5 and 7, code 7 yields index 1.
    for (size_t i = 0; i < count(); ++i) {
      if (m_.choices[i].row == code) {
        index = i;
        return true;
      }
    }
    return false;
  }
  if (code < 1 || code > count()) return false;
  index = code - 1u;
  return true;
}

// Translates one event without changing any state. Keys that mean nothing here, or whose exit is
// disabled, come back as Nothing or as a Char.
Action MenuRun::MapKey(const KeyMouseEvent& ev) const {
  Action a;
  if (ev.is_mouse()) {
    if (ev.code == kZoneCancel) {
      // A right click cancels like Esc, and only while Esc may end the menu.
      if (st_.esc_enable) a.kind = Action::Esc;
    } else {
      a.kind = (ev.buttons & kMouseLeftReleased) ? Action::MouseSelect : Action::MouseMove;
      a.code = ev.code;
    }
    return a;
  }
  const uint8_t ch = ev.ch();
  if (ch == 0) {
    const uint8_t scan = ev.scan();
    // Hot keys are tested before navigation, so a scan code listed there ends the menu even if it
    // is an arrow key.
    if (st_.hot_keys.find(static_cast<char>(scan)) != std::string::npos) {
      a.kind = Action::HotKey;
      a.code = scan;
      return a;
    }
    auto exit = [&](uint8_t key) {
      a.kind = Action::Exit;
      a.code = key;
    };
    if (vertical()) {
      if (scan == kScanUp || scan == kScanShiftTab) a.kind = Action::Prev;
      else if (scan == kScanDown) a.kind = Action::Next;
      else if (st_.side_exit_enable && scan == kScanLeft) exit(kMenuExitLeft);
      else if (st_.side_exit_enable && scan == kScanRight) exit(kMenuExitRight);
    } else {
      if (scan == kScanLeft || scan == kScanShiftTab) a.kind = Action::Prev;
      else if (scan == kScanRight) a.kind = Action::Next;
      else if (st_.arrow_exit_enable) {
        switch (scan) {
          case kScanUp: exit(kMenuExitUp); break;
          case kScanDown: exit(kMenuExitDown); break;
          case kScanPgUp: exit(kMenuExitPgUp); break;
          case kScanPgDn: exit(kMenuExitPgDn); break;
          case kScanHome: exit(kMenuExitHome); break;
          case kScanEnd: exit(kMenuExitEnd); break;
          default: break;
        }
      }
    }
    return a;
  }
  if (ch == 13) {
    a.kind = Action::Enter;
  } else if (ch == 27) {
    if (st_.esc_enable) a.kind = Action::Esc;
  } else if (ch == ' ' || ch == 9) {
    a.kind = Action::Next;
  } else {
    // The WordStar control keys are the exits' own codes; they act only
    // while those exits are enabled.
    const bool side = ch == kMenuExitLeft || ch == kMenuExitRight;
    const bool arrow = ch == kMenuExitUp || ch == kMenuExitDown || ch == kMenuExitPgUp ||
                       ch == kMenuExitPgDn || ch == kMenuExitHome || ch == kMenuExitEnd;
    if (vertical() && side && st_.side_exit_enable) {
      a.kind = Action::Exit;
    } else if (!vertical() && arrow && st_.arrow_exit_enable) {
      a.kind = Action::Exit;
    } else {
      a.kind = Action::Char;
    }
    // The finder stores triggers in upper case, so the typed character is folded the same way: q
    // matches the trigger Q.
    a.code = CountryUpCase(ch);
  }
  return a;
}

// Waits for one event. The timeout clock starts anew on each call, so any event that leaves the
// menu running, mouse events included, restarts the count.
Action MenuRun::ReadAction() {
  auto& m = platform::machine();
  const uint32_t start = TickCount();
  for (;;) {
    // The hook runs ahead of the stop test, so a stop it sets takes effect in the same pass.
    if (st_.key_hook) st_.key_hook();
    if (!st_.numlock_control_off) m.shift_flags &= static_cast<uint8_t>(~platform::kShiftNumLock);
    const uint32_t limit = static_cast<uint32_t>(st_.timeout) * kMenuTicksPerSecond;
    const uint32_t elapsed = TickCount() - start;
    // A timeout reports Esc directly rather than through MapKey, so it ends the menu even when
    // esc_enable is off.
    if (st_.timeout != 0 && elapsed > limit) return Action{Action::Esc, 0};
    if (st_.stop) return Action{};  // a hook asked the menu to end
    if (KeyOrButtonPressed()) break;
    // A hook needs regular calls, hence the shortest wait. Without one, the wait covers the time
    // left plus 1, which is still 1 when elapsed equals limit and lets the next pass see the limit
    // exceeded.
    if (st_.key_hook) WaitForInput(1);
    else if (st_.timeout != 0) WaitForInput(static_cast<int32_t>(limit - elapsed + 1));
    else WaitForInput(-1);
  }
  return MapKey(WaitForKeyOrMouse());
}

void MenuRun::Run() {
  auto& d = platform::machine().display;
  SetUpZones();
  // Cleared before the first callback, so a leftover stop request cannot end this menu while one
  // made by that callback still counts.
  st_.stop = false;
  st_.exit_key = 0;
  current_ = StartIndex();

  const uint16_t old_shape = d.cursor_shape;
  const bool was_hidden = old_shape == platform::kCursorHidden;
  d.cursor_shape = platform::kCursorHidden;

  ShowBar(current_);
  Store(current_);
  CallKeepingBar(st_.move_callback);

  bool escaped = false;
  bool done = false;
  while (!done) {
    Action a = ReadAction();
    bool hot = false;
    switch (a.kind) {
      case Action::MouseMove:
      case Action::MouseSelect: {
        size_t index;
        if (!ChoiceForZone(a.code, index)) break;
        current_ = index;
        ShowBar(current_);
        if (a.kind == Action::MouseSelect) {
          st_.exit_key = kMenuExitEnter;
          done = true;
        }
        break;
      }
      case Action::Next:
        // Both directions wrap: with 3 choices, Next from index 2 goes to 0 and Prev from 0 goes
        // to 2.
        current_ = current_ + 1 < count() ? current_ + 1 : 0;
        ShowBar(current_);
        break;
      case Action::Prev:
        current_ = current_ > 0 ? current_ - 1 : count() - 1;
        ShowBar(current_);
        break;
      case Action::Enter:
        st_.exit_key = kMenuExitEnter;
        done = true;
        break;
      case Action::Exit:
        st_.exit_key = static_cast<uint8_t>(a.code);
        done = true;
        break;
      case Action::HotKey:
        st_.exit_key = static_cast<uint8_t>(a.code);
        hot = true;
        done = true;
        break;
      case Action::Char:
        // If two choices share a trigger, the first in screen order wins. Without a match the menu
        // simply keeps running.
        for (size_t i = 0; i < count(); ++i) {
          if (m_.choices[i].trigger == a.code) {
            current_ = i;
            ShowBar(current_);
            st_.exit_key = static_cast<uint8_t>(a.code);
            done = true;
            break;
          }
        }
        break;
      case Action::Esc:
        st_.exit_key = kMenuExitEsc;
        escaped = true;
        done = true;
        break;
      case Action::Nothing:
        break;
    }
    // Results are stored before any callback runs, so the callback sees the choice now under the
    // bar.
    Store(current_);
    if (st_.stop) done = true;  // set by the key hook while waiting
    // This also fires after input that moved nothing. For a key that ends the menu, the move
    // callback is left to the closing steps below, and the hot-key callback runs here only if
    // there is no move callback.
    if (!done) CallKeepingBar(st_.move_callback);
    else if (hot && !st_.move_callback) CallKeepingBar(st_.hot_key_callback);
    if (st_.stop) done = true;
  }

  // The caller's mouse zones are back in place before the final move callback runs.
  if (zones_) {
    DeactivateZones();
    PopMouse();
  }
  HideBar();
  if (escaped) {
    st_.choice_number = 0;
    st_.choice_char = ' ';
    st_.choice_text.clear();
  } else {
    // After a selection the bar stays on the display, while after Esc the original cells remain.
    // Esc also leaves starting_choice untouched and calls no callback.
    ShowBar(current_);
    Store(current_);
    st_.starting_choice = static_cast<int16_t>(st_.choice_number);
    CallKeepingBar(st_.move_callback);
  }
  uint16_t shape = was_hidden ? platform::kCursorHidden : old_shape;
  if (d.mode == 7 && shape == 0x0607) shape = 0x0C0D;
  d.cursor_shape = shape;
}

// Runs the menu on a rectangle already placed on the display.
void RunOnRect(int left, int top, int right, int bottom) {
  MenuState& st = Menu();
  if (!st.menu_flag) return;
  auto& m = platform::machine();
  // The high four bits of the shift flags hold the lock toggles. They are saved because ReadAction
  // may clear NumLock; afterwards they are merged with the current low four bits, which follow
  // keys held down.
  const uint8_t toggles = m.shift_flags & 0xF0;

  MenuLayout layout;
  ScreenView view{m.display.mem.data(), m.display.mem.size(), m.display.rows};
  const bool found = FindMenuChoices(view, left, top, right, bottom, layout);
  if (found) MenuRun(st, std::move(layout)).Run();

  if (!st.numlock_control_off) m.shift_flags = static_cast<uint8_t>((m.shift_flags & 0x0F) | toggles);
  // Toggles and flag are settled before the error is raised, so they hold however RaiseError
  // leaves this function.
  st.menu_flag = false;
  if (!found) RaiseError(254, "ERROR: No menu choices found.");
}

}  // namespace

MenuState& Menu() { return Unit().state; }

// The budget is released while the stack size is still known: 3 saved menus give back 420 bytes.
// Assigning in place keeps references from Menu() valid.
void ResetMenuState() {
  MenuUnit& u = Unit();
  platform::HeapBudget::instance().release(kMenuRecordBytes * u.stack.size());
  u = MenuUnit{};
}

void RunMenu(int left, int top, int right, int bottom, uint8_t foreground, uint8_t background) {
  MenuState& st = Menu();
  // Foreground 0 on background 7 gives 112, or 0x70, before mapping. A mapped result of 0 selects
  // inversion instead of a fixed colour.
  st.light_bar_attr = MapColor(static_cast<uint8_t>(foreground + 16 * background));
  st.menu_flag = true;
  RunOnRect(left, top, right, bottom);
}

void RunStoredMenu(int left, int top, int right, int bottom, bool shift_up) {
  if (shift_up) {
    --top;
    --bottom;
  }
  RunOnRect(left, top, right, bottom);
}

// The budget is reserved first, so a refusal leaves state and stack unchanged. Hot keys, key hook,
// timeout and the side and arrow exit switches are not saved: the nested menu inherits them, and
// its changes to them outlast PopMenu.
void PushMenu() {
  if (!platform::HeapBudget::instance().reserve(kMenuRecordBytes)) {
    RaiseError(217, "Insufficient Memory [PushMenu]");
    return;
  }
  MenuUnit& u = Unit();
  MenuState& st = u.state;
  MenuStackRecord r;
  r.starting_choice = static_cast<uint8_t>(st.starting_choice);
  r.choice_char = st.choice_char;
  r.exit_key = st.exit_key;
  r.choice_number = static_cast<uint8_t>(st.choice_number);
  r.choice_text = st.choice_text;
  r.esc_enable = st.esc_enable;
  r.move_callback = st.move_callback;
  r.hot_key_callback = st.hot_key_callback;
  r.light_bar_attr = st.light_bar_attr;
  u.stack.push_back(std::move(r));
  st.starting_choice = 1;
  st.move_callback = nullptr;
  st.hot_key_callback = nullptr;
}

void PopMenu() {
  MenuUnit& u = Unit();
  if (u.stack.empty()) {
    RaiseError(218, "Empty Menu Stack [PopMenu]");
    return;
  }
  MenuStackRecord r = std::move(u.stack.back());
  u.stack.pop_back();
  platform::HeapBudget::instance().release(kMenuRecordBytes);
  MenuState& st = u.state;
  // The outer menu reopens on the choice it had reached. A saved 0, left by Esc, is treated by
  // StartIndex as the first choice.
  st.starting_choice = r.choice_number;
  st.choice_number = r.choice_number;
  st.choice_char = r.choice_char;
  st.exit_key = r.exit_key;
  st.choice_text = std::move(r.choice_text);
  st.esc_enable = r.esc_enable;
  st.move_callback = std::move(r.move_callback);
  st.hot_key_callback = std::move(r.hot_key_callback);
  st.light_bar_attr = r.light_bar_attr;
}

size_t MenuDepth() { return Unit().stack.size(); }

void InstallMenuSeam() {
  // The bar attribute arrives already mapped, so it is stored directly; going through RunMenu
  // would map it twice. The rectangle already includes the row shift, so shift_up keeps its
  // default of false.
  PopHooks().run_menu = [](const ImageRect& r, uint8_t bar, const PoppedImage&) {
    MenuState& st = Menu();
    st.light_bar_attr = bar;
    st.menu_flag = true;
    RunStoredMenu(r.left, r.top, r.right, r.bottom);
  };
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetMenuState(UnitFloor::kScreen, 40, ResetMenuState);

}  // namespace zynex
