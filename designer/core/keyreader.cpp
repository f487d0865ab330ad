#include "designer/core/keyreader.h"

#include <array>
#include <string>
#include <vector>

#include "designer/core/commands.h"
#include "designer/core/compose.h"
#include "designer/core/cursor.h"
#include "designer/core/help.h"
#include "designer/core/infoscreens.h"
#include "designer/core/menus.h"
#include "designer/core/state.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"

namespace tessora {

namespace {

using zynex::kScanDel, zynex::kScanF10, zynex::kScanIns;

constexpr int kNeededCols = 80, kNeededRows = 25;

bool TerminalTooSmall() {
  return zynex::TerminalCols() < kNeededCols || zynex::TerminalRows() < kNeededRows;
}

// A terminal smaller than the screen shows a notice in its visible corner
// instead of a cut screen, until it is made large enough or a key is
// pressed (the key only dismisses the notice).
void WaitForRoom(Designer& d) {
  if (!TerminalTooSmall()) {
    d.loop.small_terminal_accepted = false;
    return;
  }
  if (d.loop.small_terminal_accepted) return;
  zynex::VideoDisplay& video = zynex::Video();
  std::vector<uint8_t> saved(video.mem.begin(), video.mem.end());
  const uint16_t shape = video.cursor_shape;
  video.cursor_shape = zynex::kCursorOff;
  while (TerminalTooSmall()) {
    const int cols = zynex::TerminalCols(), rows = zynex::TerminalRows();
    const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
    const std::string lines[] = {"Tessora needs a terminal of at least 80x25;",
                                 "this one is " + size + ".",
                                 "Make it larger, or press a key",
                                 "to go on with a cut screen."};
    for (int r = 0; r < 4; ++r) {
      std::string text = lines[r];
      text.resize(44, ' ');
      for (int c = 0; c < 44; ++c) {
        uint8_t* cell = video.cell(c, r);
        cell[0] = static_cast<uint8_t>(text[static_cast<size_t>(c)]);
        cell[1] = 0x4F;
      }
    }
    if (zynex::BiosKeyAvailable()) {
      zynex::ReadBiosKey();
      d.loop.small_terminal_accepted = true;
      break;
    }
    // The poll for a key may have let a resize in: show the new size.
    if (zynex::TerminalCols() != cols || zynex::TerminalRows() != rows) continue;
    zynex::WaitForInputOrResize(-1);
  }
  std::copy(saved.begin(), saved.end(), video.mem.begin());
  video.cursor_shape = shape;
}

// Waits until a key is available or the mouse handler recorded an event.
void WaitForKeyOrMouse(Designer& d) {
  for (;;) {
    // Also after a resize in the wait: a terminal made too small shows the
    // notice, not a cut screen.
    WaitForRoom(d);
    if (d.mouse.events != 0) return;
    if (zynex::BiosKeyAvailable()) return;
    // key_available may have let a mouse event or a resize in.
    if (d.mouse.events != 0) return;
    if (TerminalTooSmall() && !d.loop.small_terminal_accepted) continue;
    zynex::WaitForInputOrResize(-1);
    // A terminal of another size shows another window of a tall design.
    Compose(d);
  }
}

// Waits up to `ms` milliseconds for a key; true when one is waiting.
bool KeyWithin(int ms) {
  if (zynex::BiosKeyAvailable()) return true;
  const uint64_t end = zynex::ClockMs() + static_cast<uint64_t>(ms);
  while (zynex::ClockMs() < end) {
    // One tick is about 55 ms; the BIOS clock is the only timer there is.
    zynex::WaitForInput(1);
    if (zynex::BiosKeyAvailable()) return true;
  }
  return false;
}

// The control keys that have a command of their own.
bool IsControlKey(uint8_t ch) { return ch < 32 && CodeForChar(ch) != kNoCommand; }

// A left release makes a double click when the previous left release was on
// the same cell within the double-click interval: each cell counts as a zone.
void NoteLeftRelease(MouseModeState& m) {
  if (m.col != m.release_col || m.row != m.release_row) m.last_release = {};
  m.release_col = m.col;
  m.release_row = m.row;
  m.double_click = zynex::NoteRelease(m.last_release);
}

// The prefix for terminals that cannot send a function key: Esc then a digit
// is F1..F9 (0 is F10), Esc then a shifted digit is Shift with that key.
void FunctionKeyAfterEscape(uint8_t& ch, uint8_t& scan, bool& shift) {
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  int n = -1;
  if (ch >= '0' && ch <= '9') {
    n = ch - '0';
  } else if (ch != 0) {
    for (int i = 0; i < 10; ++i)
      if (kShiftedDigits[i] == static_cast<char>(ch)) n = i, shift = true;
  }
  if (n < 0) return;
  const int number = n == 0 ? 10 : n;
  scan = static_cast<uint8_t>((shift ? zynex::kScanShiftF1 : zynex::kScanF1) + number - 1);
  ch = 0;
}

bool ShiftHeld() { return (zynex::ShiftFlags() & (zynex::kShiftFlagLeft | zynex::kShiftFlagRight)) != 0; }

}  // namespace

uint8_t PlainMouseTranslation(Designer& d, uint16_t events, int col, int row) {
  if (events & zynex::kMouseRightPressed) {
    if (d.loop.help_on_display) return kEscape;
    return RunF10Menu(d);
  }
  if (events & zynex::kMouseLeftPressed) {
    MoveCursorTo(d, col, row);
    return kMouseClick;
  }
  if (events & (zynex::kMouseMoved | zynex::kMouseLeftReleased)) return kMouseClick;
  return kNoCommand;
}

namespace {

// The key reader's view of the command rows: code by character and by scan
// code, with and without Shift held, and the Shift variant of each code.
struct KeyMap {
  uint64_t version = 0;
  std::array<uint8_t, 256> by_char{}, by_scan{}, shifted_char{}, shifted_scan{};
  std::array<uint8_t, kRoutineSlots> variant{};
};

const KeyMap& Map() {
  static KeyMap m;
  if (m.version == CommandRowsVersion()) return m;
  m.version = CommandRowsVersion();
  for (auto* t : {&m.by_char, &m.by_scan, &m.shifted_char, &m.shifted_scan}) t->fill(kNoCommand);
  for (const CommandRow& r : CommandRows())
    for (const CommandKey& k : r.keys) {
      auto& table = k.ch ? (k.shifted ? m.shifted_char : m.by_char) : (k.shifted ? m.shifted_scan : m.by_scan);
      uint8_t& slot = table[k.ch ? k.ch : k.scan];
      if (slot == kNoCommand) slot = static_cast<uint8_t>(r.code);
    }
  for (size_t c = 0; c < m.variant.size(); ++c) m.variant[c] = static_cast<uint8_t>(c);
  for (size_t b = 0; b < 256; ++b) {
    if (m.shifted_char[b] != kNoCommand && m.by_char[b] != kNoCommand) m.variant[m.by_char[b]] = m.shifted_char[b];
    if (m.shifted_scan[b] != kNoCommand && m.by_scan[b] != kNoCommand) m.variant[m.by_scan[b]] = m.shifted_scan[b];
  }
  return m;
}

}  // namespace

uint8_t CodeForChar(uint8_t ch) {
  // Letters count in either case; Shift is told by the Shift key.
  const auto up = static_cast<uint8_t>(zynex::AsciiUpper(static_cast<char>(ch)));
  return Map().by_char[up >= 'A' && up <= 'Z' ? up : ch];
}

uint8_t CodeForScan(uint8_t scan) {
  // F10 is kept for the menu.
  return scan == kScanF10 ? static_cast<uint8_t>(kNoCommand) : Map().by_scan[scan];
}

uint8_t ShiftVariant(uint8_t code) { return code < kRoutineSlots ? Map().variant[code] : code; }

void ArmMouseHandler(Designer& d) {
  if (!d.mouse.enabled) return;
  Designer* dp = &d;
  zynex::SetMouseDriverHook(0x7F, [dp](uint16_t events, uint8_t, int x, int y) {
    uint16_t e = events;
    if (dp->settings.left_handed()) {
      // The two buttons exchange their roles.
      const uint16_t left = e & (zynex::kMouseLeftPressed | zynex::kMouseLeftReleased);
      const uint16_t right = e & (zynex::kMouseRightPressed | zynex::kMouseRightReleased);
      e = static_cast<uint16_t>((e & ~(left | right)) | (left << 2) | (right >> 2));
    }
    dp->mouse.events |= e;
    dp->mouse.col = x / 8 + 1;
    // On the view of the design a row is a design row (the view may be scrolled).
    dp->mouse.row = y / 8 + 1 + (dp->view.panels == 0 ? dp->view.top - 1 : 0);
    if (e & zynex::kMouseLeftReleased) NoteLeftRelease(dp->mouse);
  });
}

void WaitForKeyOrButton() {
  uint16_t pressed = 0;
  zynex::MouseDriverHook prev = zynex::GetMouseDriverHook();
  zynex::SetMouseDriverHook(zynex::kMouseLeftPressed | zynex::kMouseRightPressed,
                      [&pressed](uint16_t e, uint8_t, int, int) { pressed |= e; });
  while (!zynex::BiosKeyAvailable() && pressed == 0) zynex::WaitForInput(-1);
  if (pressed == 0) zynex::ReadBiosKey();
  zynex::SetMouseDriverHook(std::move(prev));
}

void DisarmMouseHandler() {
  if (zynex::MachineRunning()) zynex::SetMouseDriverHook(0, nullptr);
}

uint8_t NextCommand(Designer& d) {
  uint8_t code = kNoCommand;
  bool shift = false;
  do {
    uint8_t ch = 0, scan = 0;
    bool have_key = false, from_pending = false;
    d.mouse.double_click = false;
    if (d.keys.pending) {
      ch = d.keys.pending_ch;
      scan = d.keys.pending_scan;
      d.keys.pending = false;
      have_key = from_pending = true;
    } else {
      d.mouse.events = 0;
      Compose(d);
      ArmMouseHandler(d);
      WaitForKeyOrMouse(d);
      DisarmMouseHandler();
      // A recorded mouse event came first; asking for a key again would let
      // the next event in with the handler off.
      if (d.mouse.events == 0) {
        const zynex::BiosKey k = zynex::ReadBiosKey();
        ch = k.ch;
        scan = k.scan;
        have_key = true;
      }
    }
    shift = ShiftHeld();
    if (have_key && !from_pending) {
      const bool prefixed = d.keys.after_escape && !d.loop.text_mode_active;
      d.keys.after_escape = ch == 0x1B;
      if (prefixed) FunctionKeyAfterEscape(ch, scan, shift);
    } else if (!have_key) {
      d.keys.after_escape = false;
    }
    if (have_key && ch != 0) {
      d.keys.last_char = ch;
      code = CodeForChar(ch);
      if (!IsControlKey(ch)) {
        // Typed text: Text Mode takes it, or a second key soon after the
        // first starts Text Mode with both.
        if (d.loop.text_mode_active) return kNoCommand;
        const uint8_t delay = d.settings.type_ahead_ms();
        if (delay != 0 && !from_pending && KeyWithin(delay)) {
          const zynex::BiosKey k = zynex::ReadBiosKey();
          d.keys.pending = true;
          d.keys.pending_ch = k.ch;
          d.keys.pending_scan = k.scan;
          code = kTextMode;
          shift = false;
        }
      }
    } else if (have_key) {
      d.keys.last_char = (scan == kScanIns || scan == kScanDel) ? 1 : 0;
      code = scan == kScanF10 ? RunF10Menu(d) : CodeForScan(scan);
    } else {
      const uint16_t events = d.mouse.events;
      d.mouse.events = 0;
      code = d.hooks.mouse_translate ? d.hooks.mouse_translate(d, events, d.mouse.col, d.mouse.row)
                                     : PlainMouseTranslation(d, events, d.mouse.col, d.mouse.row);
      shift = false;
    }
    if (code == kHelp) {
      if (d.loop.help_on_display) return kHelp;
      ShowHelp(d);
      code = kNoCommand;
    } else if (code == kStatusScreen) {
      ShowStatusScreen(d);
      code = kNoCommand;
    } else if (code == kMiscInfo) {
      ShowMiscInfo(d);
      code = kNoCommand;
    }
    if (d.loop.help_on_display) break;
  } while (code == kNoCommand);
  if (IsMouseModeCommand(d.loop.previous)) d.MouseModeHook(d.loop.previous);
  d.keys.shift_held = shift;
  if (shift) code = ShiftVariant(code);
  return code;
}

}  // namespace tessora
