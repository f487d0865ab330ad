#include "designer/tools/mouse_modes.h"

#include "designer/core/commands.h"
#include "designer/core/cursor.h"
#include "designer/core/keyreader.h"
#include "designer/core/state.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/image.h"

namespace tessora {

namespace {

// The pointer keeps the cell's attribute and shows the letter in it; the
// attribute is flipped by 77h, or by F7h so that the letter blinks.
constexpr uint16_t kKeepAttr = 0xFF00, kFlip = 0x7700, kFlipBlink = 0xF700;
// Without a mode: the inverting block on colour displays, character 127
// elsewhere.
constexpr uint16_t kKeepCell = 0xFFFF;
constexpr uint8_t kPlainMonoChar = 127;

}  // namespace

char PointerLetter(uint8_t code) {
  switch (code) {
    case kBox: return 'B';
    case kEraseArea: return 'E';
    case kFillColor: return 'F';
    case kNewDataField: return 'G';
    case kHorizontalLine: return 'H';
    case kJoin: return 'J';
    case kMoveArea: return 'M';
    case kPaintArea: return 'P';
    case kReplicate: return 'R';
    case kTextMode: return 'T';
    case kVerticalLine: return 'V';
    case kFillChar: return 'f';
    case kCopyMove: return 'r';
    case kDefineMenu: return 'm';
    case kEraseChars: return 'e';
    case kLineDraw: return 'L';
    case kPaintBackground: return 'p';
    case kSaveSub: return 'S';
    case kCoverArea: return 'W';
    case kLinesNoColor: return 'l';
    case kPaintFields: return 'g';
    case kWordWrap: return 'w';
    default: return 0;
  }
}

void ShowCommandPointer(Designer& d, uint8_t code, bool blink) {
  if (!d.mouse.enabled || d.loop.text_mode_active) return;
  const char letter = PointerLetter(code);
  if (letter != 0) {
    zynex::SetMousePointer(kKeepAttr, static_cast<uint16_t>((blink ? kFlipBlink : kFlip) | static_cast<uint8_t>(letter)));
  } else if (zynex::IsColorDisplay()) {
    zynex::SetMousePointer(kKeepCell, kFlip);
  } else {
    zynex::SetMousePointer(kKeepAttr, static_cast<uint16_t>(kFlip | kPlainMonoChar));
  }
}

void ShowModePointer(Designer& d) { ShowCommandPointer(d, d.mouse.mode, d.mouse.one_shot); }

void SetMouseMode(Designer& d, uint8_t code) {
  MouseModeState& m = d.mouse;
  // The key reader's call while the loop waits only puts the pointer right:
  // the mode was set when its command ran, and may have been armed or
  // cleared from the menu since.
  if (d.loop.idle) {
    ShowModePointer(d);
    return;
  }
  if (code == kEscape || code == kNoCommand) {
    m.mode = kNoCommand;
    m.one_shot = false;
  } else if (IsMouseModeCommand(code)) {
    m.mode = code;
    m.one_shot = false;
  } else if (IsOneShotCommand(code)) {
    // Run by key it is not the mode; its letter shows while it runs.
    if (!(m.one_shot && m.mode == code)) {
      ShowCommandPointer(d, code, false);
      return;
    }
  } else if (m.one_shot) {
    // Another command while a one-shot mode is armed cancels it.
    m.mode = kNoCommand;
    m.one_shot = false;
  }
  ShowModePointer(d);
}

void ArmMouseModeFromMenu(Designer& d, uint8_t code, bool one_shot) {
  MouseModeState& m = d.mouse;
  if (code == kEscape || code == kNoCommand) {
    m.mode = kNoCommand;
    m.one_shot = false;
  } else {
    m.mode = code;
    m.one_shot = one_shot;
  }
  ShowModePointer(d);
}

uint8_t TranslateMouseEvent(Designer& d, uint16_t events, int col, int row) {
  if (events & zynex::kMouseRightPressed) return PlainMouseTranslation(d, events, col, row);
  if (events & zynex::kMouseLeftPressed) {
    if (d.loop.idle && d.mouse.mode != kNoCommand && !d.loop.help_on_display) {
      // The mode's command runs at the pointer with the button held: its
      // area follows the drag.
      MoveCursorTo(d, col, row);
      d.mouse.dragging = true;
      d.keys.last_char = 0;
      return d.mouse.mode;
    }
    return PlainMouseTranslation(d, events, col, row);
  }
  if (events & zynex::kMouseLeftReleased) {
    d.mouse.dragging = false;
    return kMouseClick;
  }
  if (events & zynex::kMouseMoved) {
    if (d.loop.idle && zynex::LeftButtonDown()) MoveCursorTo(d, col, row);
    return kMouseClick;
  }
  return kNoCommand;
}

void InstallMouseModes(Designer& d) {
  d.hooks.mouse_mode = SetMouseMode;
  d.hooks.arm_mouse_mode = ArmMouseModeFromMenu;
  d.hooks.mouse_translate = TranslateMouseEvent;
}

}  // namespace tessora
