// Message boxes: drawing, the button bar, waiting for the answer, and the
// boxes left open between calls. Also the dialog unit's state and setters.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"
#include "runtime/ground/units.h"

namespace zynex {

using namespace dialog_detail;

namespace {

// The one copy of the dialog state. Other files of the unit reach it through Dialogs(), so
// settings, open-box records and the help context are shared by message boxes and menus alike.
DialogState g_dialogs;

// Zone codes of a box: any release on a box without buttons (a blank key),
// and the buttons (this base + index).
constexpr uint16_t kZoneBox = 0x0020;
// Button k gets code 0x0100 + k, so the second button is 0x0101; ButtonAnswer subtracts the base
// to get the index back.
constexpr uint16_t kZoneButton = 0x0100;
// The scrolling prompt moves on at least this often.
constexpr uint32_t kScrollTicks = 3;

// Working data of one MessageBox call. The layout stays as computed, while `selected` and
// `prompt_shift` change during the wait and are picked up by the next DrawButtons or DrawPrompt.
struct Box {
  MessageLayout layout;
  MessageOptions options;
  size_t selected = 0;
  size_t prompt_shift = 0;
};

// Writes a line, following its colour control characters.
void DrawLine(int col, int row, const std::string& line, uint8_t base, uint8_t highlight, int last_col) {
  PointerHidden hidden;
  uint8_t attr = base;
  for (char c : line) {
    const uint8_t b = static_cast<uint8_t>(c);
    // A control character changes the attribute but takes no column, so it must skip the ++col
    // below; otherwise the text after it would move right.
    if (b <= 5) {
      attr = ApplyColourCode(base, attr, b, highlight);
      continue;
    }
    // Past the last column only the write is skipped.
    if (col <= last_col) PutCell(col, row, b, attr);
    ++col;
  }
}

void DrawButtons(const Box& box, const MessageBoxSettings& s) {
  const MessageLayout& L = box.layout;
  // Besides saving work, this guards the L.buttons[box.selected] access in the shadow part.
  if (L.buttons.empty()) return;
  const uint8_t text = Attr(s.text_fg, s.text_bg);
  const int last = L.left + L.width;  // last interior column
  PointerHidden hidden;
  // The fill covers the row below too, because moving the selection must wipe the shadow of the
  // button selected before.
  FillCells(L.left - 1, L.button_row, last, L.button_row + 1, ' ', text);
  for (size_t k = 0; k < L.buttons.size(); ++k) {
    const ButtonPlace& b = L.buttons[k];
    const uint8_t attr = k == box.selected ? Attr(s.selected_fg, s.selected_bg) : Attr(s.button_fg, s.button_bg);
    PutCells(b.col, L.button_row, " " + b.word + " ", attr, last);
  }
  // Only the selected button has a shadow. For "Yes" at column 10 the width is 5 and `end` is 15:
  // a lower half block goes to column 15 beside the button, and upper half blocks go to columns 11
  // to 15 below it.
  if (s.button_shadows) {
    const ButtonPlace& b = L.buttons[box.selected];
    const uint8_t shadow = Attr(0, s.text_bg);
    const int end = b.col + b.width;  // first column after the button
    if (end <= last) PutCell(end, L.button_row, 220, shadow);
    for (int col = b.col + 1; col <= end && col <= last; ++col) PutCell(col, L.button_row + 1, 223, shadow);
  }
}

void DrawPrompt(const Box& box, const MessageBoxSettings& s) {
  const MessageLayout& L = box.layout;
  if (L.prompt_col == 0) return;
  std::string p = kPressAnyKey;
  // Shift 1 moves the leading blank to the end; the modulo brings the 18-character prompt back to
  // its start after 18 steps. Kinds that do not scroll keep shift 0.
  std::rotate(p.begin(), p.begin() + static_cast<long>(box.prompt_shift % p.size()), p.end());
  // With the default frame colours 0 on 7, the exchange gives 15 on 0. The masks make the new
  // foreground bright and keep the background within 0..7, so the top attribute bit stays clear.
  const uint8_t attr = box.options.kind == BoxKind::PromptInverse
                           ? Attr(static_cast<uint8_t>(s.frame_bg | 0x08), s.frame_fg & 0x07)
                           : Attr(s.frame_fg, s.frame_bg);
  // Stopping one column short of frame_right keeps the corner of the frame intact.
  PutCells(L.prompt_col, L.bottom, p, attr, L.frame_right - 1);
}

// The order matters: the frame and fill come first because lines and buttons lie on the interior
// and the prompt lies on the bottom frame row.
void DrawBoxOnScreen(const Box& box, const MessageBoxSettings& s) {
  const MessageLayout& L = box.layout;
  const uint8_t text = Attr(s.text_fg, s.text_bg);
  PointerHidden hidden;
  DrawBox(L.frame_left, L.top, L.frame_right, L.bottom, s.frame_style, Attr(s.frame_fg, s.frame_bg), text);
  DrawShadow(L.frame_left, L.top, L.frame_right, L.bottom);
  for (size_t i = 0; i < L.lines.size(); ++i)
    DrawLine(L.line_cols[i], L.top + 1 + static_cast<int>(i), L.lines[i], text, s.highlight_fg, L.left + L.width);
  DrawButtons(box, s);
  DrawPrompt(box, s);
}

// One key or click on a button box; a value ends the box.
std::optional<uint8_t> ButtonAnswer(Box& box, const MessageBoxSettings& s, const KeyMouseEvent& ev) {
  const auto& buttons = box.layout.buttons;
  const size_t n = buttons.size();
  auto select = [&](size_t k) {
    box.selected = k;
    DrawButtons(box, s);
  };
  if (ev.is_mouse()) {
    if (ev.code == kZoneCancel) return 27;
    // The range check keeps the index computed below inside `buttons`.
    if (ev.code < kZoneButton || ev.code >= kZoneButton + n) return std::nullopt;
    const size_t k = ev.code - kZoneButton;
    // Pressing only moves the selection; the release answers, with the button under the pointer at
    // that moment, which need not be the one pressed.
    if (ev.buttons & kMouseLeftPressed) select(k);
    if (ev.buttons & kMouseLeftReleased) return buttons[k].hot;
    return std::nullopt;
  }
  const uint8_t ch = ev.ch();
  if (ch == 0) {
    // Moving left adds n - 1 instead of subtracting 1, so the unsigned index cannot go below zero:
    // with three buttons, 0 becomes (0 + 2) % 3 = 2.
    if (ev.scan() == kScanRight) select((box.selected + 1) % n);
    else if (ev.scan() == kScanLeft || ev.scan() == kScanShiftTab) select((box.selected + n - 1) % n);
    return std::nullopt;
  }
  if (ch == '\t' || ch == ' ') {
    select((box.selected + 1) % n);
    return std::nullopt;
  }
  if (ch == 13) return buttons[box.selected].hot;
  if (ch == 27) return 27;
  // Hot letters are stored in upper case, so the typed key is folded before comparing. Buttons
  // with the same first letter give the same answer.
  const uint8_t up = CountryUpCase(ch);
  for (const ButtonPlace& b : buttons)
    if (b.hot == up) return up;
  return std::nullopt;
}

// One key or click on a box without buttons.
std::optional<uint8_t> PlainAnswer(const Box& box, const KeyMouseEvent& ev) {
  // Only ordinary keys are upper-cased: 128 + scan code is no letter.
  const uint8_t key = ev.is_mouse() ? ' ' : ev.ch() != 0 ? CountryUpCase(ev.ch()) : ev.key_byte();
  // A click counts as a blank, so a key list without a blank ignores clicks. Esc has no special
  // role here either: it ends a Keys box only when listed.
  if (box.options.kind == BoxKind::Keys && box.options.keys.find(static_cast<char>(key)) == std::string::npos)
    return std::nullopt;
  return key;
}

// Returns the answer, or 0 on a timeout. Each pass checks the timeout, then the scrolling, then
// pending input, and sleeps only when none of them has work.
uint8_t WaitForAnswer(Box& box, const MessageBoxSettings& s, int timeout) {
  const MessageLayout& L = box.layout;
  const bool buttons = box.options.kind == BoxKind::Buttons;
  ZoneScope zones;
  if (buttons) {
    for (size_t k = 0; k < L.buttons.size(); ++k) {
      const ButtonPlace& b = L.buttons[k];
      AddMouseZone(b.col, L.button_row, b.col + b.width - 1, L.button_row, 0,
                   static_cast<uint16_t>(kZoneButton + k), kMouseLeftPressed | kMouseLeftReleased);
    }
    AddMouseZone(L.frame_left, L.top, L.frame_right, L.bottom, 0, kZoneCancel, kMouseRightReleased);
  } else {
    AddMouseZone(L.frame_left, L.top, L.frame_right, L.bottom, 0, kZoneBox, kMouseReleasedBits);
  }
  zones.Activate();
  HelpScope help(kHelpDialog);

  const bool scroll = box.options.kind == BoxKind::PromptScroll;
  // Multiplying before dividing by 10 keeps the fraction of a tick rate that is not whole per
  // second. Without a timeout the limit is 0, hence the separate `timeout > 0` tests.
  const uint32_t limit = static_cast<uint32_t>(timeout) * kBoxTicksPerTenSeconds / 10u;
  const uint32_t start = TickCount();
  uint32_t scrolled = start;
  for (;;) {
    const uint32_t now = TickCount();
    // Unsigned subtraction stays right when the 32-bit count wraps: from 0xFFFFFFFE to 3 is 5
    // ticks. `start` is never moved, so keys that do not answer do not prolong the box.
    if (timeout > 0 && now - start >= limit) return 0;
    if (scroll && now - scrolled >= kScrollTicks) {
      ++box.prompt_shift;
      DrawPrompt(box, s);
      scrolled = now;
    }
    if (KeyOrButtonPressed()) {
      const KeyMouseEvent ev = WaitForKeyOrMouse();
      const std::optional<uint8_t> answer = buttons ? ButtonAnswer(box, s, ev) : PlainAnswer(box, ev);
      if (answer) return *answer;
      continue;
    }
    // -1 stands for no deadline. Otherwise the nearer one wins: with 1 tick left to the timeout
    // and 2 to the next scroll step, the wait is 1. Both differences are positive because the
    // checks above have already handled anything due.
    int32_t wait = -1;
    if (timeout > 0) wait = static_cast<int32_t>(limit - (now - start));
    if (scroll) {
      const int32_t next = static_cast<int32_t>(kScrollTicks - (now - scrolled));
      wait = wait < 0 ? next : std::min(wait, next);
    }
    WaitForInput(wait);
  }
}

// Takes the newest box of `open` off the screen when it is still the top of
// the window stack; records whose window is already gone are dropped.
void RemoveOpen(std::vector<size_t>& open) {
  while (!open.empty() && open.back() > WindowDepth()) open.pop_back();
  // PopWindow takes only the top window, so a record is used only when it equals the depth. With
  // record 3 and depth 4 another window lies above: nothing is removed and the record stays.
  if (open.empty() || open.back() != WindowDepth()) return;
  open.pop_back();
  PopWindow();
}

}  // namespace

DialogState& Dialogs() { return g_dialogs; }
// Records of open boxes are forgotten without popping their windows.
void ResetDialogState() { g_dialogs = DialogState{}; }

uint8_t HelpContext() { return g_dialogs.help_context; }
void SetDbaseCoordinates(bool on) { g_dialogs.dbase_coordinates = on; }
bool DbaseCoordinates() { return g_dialogs.dbase_coordinates; }

void SetMessageColors(uint8_t frame_fg, uint8_t frame_bg, uint8_t text_fg, uint8_t text_bg) {
  MessageBoxSettings& s = g_dialogs.box;
  s.frame_fg = frame_fg;
  s.frame_bg = frame_bg;
  s.text_fg = text_fg;
  s.text_bg = text_bg;
}

void SetButtonColors(uint8_t button_fg, uint8_t button_bg, uint8_t selected_fg, uint8_t selected_bg) {
  MessageBoxSettings& s = g_dialogs.box;
  s.button_fg = button_fg;
  s.button_bg = button_bg;
  s.selected_fg = selected_fg;
  s.selected_bg = selected_bg;
}

// The centre value is excluded because adding 1 to it would turn it into an ordinary row, 256.
void SetMessageTop(int row) {
  // A row alone: in the dBASE form only its base differs.
  if (g_dialogs.dbase_coordinates && row != kDialogCentre) ++row;
  g_dialogs.box.top_row = row;
}

void SetButtonShadows(bool on) { g_dialogs.box.button_shadows = on; }
void SetHighlightColor(uint8_t fg) { g_dialogs.box.highlight_fg = fg; }
void SetKeepBoxes(bool on) { g_dialogs.box.keep_boxes = on; }
void RemoveLastBox() { RemoveOpen(g_dialogs.open_boxes); }
size_t BoxesOpen() { return g_dialogs.open_boxes.size(); }
void RemoveMenuBox() { RemoveOpen(g_dialogs.open_menus); }
size_t MenusOpen() { return g_dialogs.open_menus.size(); }

uint8_t MessageBox(std::string_view message, std::string_view options) {
  DialogState& st = g_dialogs;
  // This comes before the test for an empty message, so an empty message still takes down the box
  // left open last.
  if (!st.box.keep_boxes) RemoveLastBox();
  if (message.empty()) return 0;

  Box box;
  box.options = ParseOptions(options);
  const MessageText text = ParseMessage(message);
  box.layout = LayoutMessage(text, box.options, DisplayRows(), st.box.top_row, st.box.button_shadows);
  const MessageLayout& L = box.layout;

  const size_t depth = WindowDepth();
  // The two extra columns and the extra row save what the shadow will cover: a frame ending at
  // column 60, row 15 needs a window to column 62, row 16.
  PushWindow(L.frame_left, L.top, L.frame_right + 2, L.bottom + 1);
  if (WindowDepth() == depth) return 0;  // no memory: the window stack has reported it

  // For a box that waits, the destructor runs after PopWindow, so the saved cursor shape and
  // position are put back last.
  CursorKeeper cursor;
  DrawBoxOnScreen(box, st.box);
  // Boxes left open never reach WaitForAnswer, so a TIMEOUT in their message has no effect. The
  // recorded depth is what RemoveOpen later compares.
  if (box.options.kind == BoxKind::LeaveOpen || box.options.kind == BoxKind::LeaveOpenHidden) {
    st.open_boxes.push_back(WindowDepth());
    if (box.options.kind == BoxKind::LeaveOpen) cursor.Restore();
    else cursor.Keep();
    platform::machine().refresh();
    return 0;
  }
  const uint8_t answer = WaitForAnswer(box, st.box, text.timeout);
  PopWindow();
  return answer;
}

// Reset by ResetRuntime() whenever this unit is linked in.
[[maybe_unused]] const UnitReset kResetDialogState(UnitFloor::kInteract, 10, ResetDialogState);

}  // namespace zynex
