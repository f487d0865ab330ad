// Mouse zones: screen rectangles that turn button events into key codes, read
// through the key reader (KeyOrButtonPressed, WaitForKeyOrMouse). Also the
// mouse state stack (PushMouse/PopMouse), the counted pointer and the pointer
// position. Without a mouse driver every operation here is a no-op.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <zynex/runtime/ground/keys.h>

namespace zynex {

// Button transition bits (the driver's event-mask layout), and the bit the
// driver sets for a move.
enum : uint8_t {
  kMouseMoved = 0x01,
  kMouseLeftPressed = 0x02, kMouseLeftReleased = 0x04,
  kMouseRightPressed = 0x08, kMouseRightReleased = 0x10,
  kMouseMiddlePressed = 0x20, kMouseMiddleReleased = 0x40,
  kMousePressedBits = 0x2A, kMouseReleasedBits = 0x54, kMouseAllButtons = 0x7E,
};

// Button state bits (MouseButtons).
enum : uint8_t { kButtonLeft = 0x01, kButtonRight = 0x02, kButtonMiddle = 0x04 };

// Zone key code the dialogs and the designer use for "cancel", as Esc.
inline constexpr uint16_t kZoneCancel = 0x8001;

// Driver event handler: (event mask, button state, x, y) with x, y in pixels.
using MouseHandler = std::function<void(uint16_t, uint8_t, int, int)>;

// When a place (a zone, a screen cell) last had a release, for telling a
// double click.
struct ReleaseTime {
  uint32_t tick = 0;
  bool set = false;  // tick holds a release
};
// Notes a release at the current tick; true when it came within the
// double-click interval of the release `last` held.
bool NoteRelease(ReleaseTime& last);

struct MouseZone {
  uint8_t left = 0, top = 0, right = 0, bottom = 0;  // 1-based, inclusive
  uint8_t tag = 0;                                   // for the caller; not matched
  uint16_t code = 0;                                 // delivered in the event
  uint8_t mask = 0;                                  // transition bits accepted
  ReleaseTime last_release;                          // the previous accepted release
};

struct MouseStackEntry {
  bool active = false;
  std::vector<MouseZone> zones;
  MouseHandler prev_handler;
  uint16_t prev_mask = 0;
  int col = 1, row = 1;  // pointer position
};

struct MouseState {
  // Options.
  bool enabled = true;            // mouse option; off: the mouse counts as absent
  bool centring = true;           // move the pointer into the zones on activation
  uint8_t double_click_ticks = 5; // double-click interval in BIOS ticks
  bool left_handed = false;       // exchange left and right buttons

  // Driver.
  bool installed = false;
  int buttons = 0;
  int visibility = -1;            // 0 visible, negative hidden depth, never above 0

  // Zones: oldest first (matching walks from the back, newest first).
  std::vector<MouseZone> zones;
  bool active = false;
  MouseHandler prev_handler;      // installed before the zones became active
  uint16_t prev_mask = 0;
  int saved_col = 1, saved_row = 1;  // pointer position before activation
  bool was_down[3] = {false, false, false};  // left, right, middle at the previous event
  KeyMouseEvent pending;          // empty while its code is 0

  std::vector<MouseStackEntry> stack;
};

MouseState& Mouse();
// Fresh state. Does not touch the driver; InitKeyboardLayer resets it too.
void ResetMouseState();

// True when a driver answered at start-up and the mouse option is on.
bool MouseInstalled();

// Adds a zone (newest first). Does nothing without a mouse or when fewer than
// 16 bytes of memory are free.
void AddMouseZone(int left, int top, int right, int bottom, uint8_t tag, uint16_t code,
                  uint8_t mask);
// Starts delivering zone events (needs a mouse, inactive zones and at least one zone).
void ActivateZones();
// Stops delivering zone events and frees every zone of the current list.
void DeactivateZones();
bool ZonesActive();

// Parks the caller's mouse state and starts an empty, inactive zone list.
// Error 217 "Insufficient memory[PushMouse]" when memory is short.
void PushMouse();
// Takes the parked state back (activating its zones if they were active).
// Error 218 "Empty mouse stack [PopMouse]" when nothing was pushed. Callers
// deactivate their own zones first.
void PopMouse();

// Parks the caller's mouse state and zones for its lifetime; the owner adds
// its own zones and activates them. Only a state it could park is taken
// back (PushMouse fails when memory is short).
class ZoneScope {
 public:
  ZoneScope();
  ~ZoneScope();
  void Activate() { ActivateZones(); }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  bool parked_ = false;
};

// The pending zone event (code 0: none) and clearing it.
bool MouseEventPending();
const KeyMouseEvent& PendingMouseEvent();
void ClearMouseEvent();

// Counted pointer visibility, like the driver's own counter.
void ShowMouse();
void HideMouse();

// Pointer position in 1-based cells.
void SetMousePosition(int col, int row);
void GetMousePosition(int& col, int& row);
// Buttons held now (kButtonLeft/Right/Middle), after the left-handed exchange.
uint8_t MouseButtons();
bool LeftButtonDown();

// Confines the pointer to the first `rows` screen rows (the designer does
// this at start).
void LimitMouseRows(int rows);

// Confines the pointer to a rectangle of cells (1-based, inclusive) and
// reads the rectangle back, so a caller can put the previous one back.
struct MouseRange {
  int left = 1, top = 1, right = 80, bottom = 66;
};
void SetMouseRange(const MouseRange& r);
MouseRange GetMouseRange();

// The software text pointer: each cell under it becomes (cell AND screen
// mask) XOR cursor mask, character in the low byte, attribute in the high.
void SetMousePointer(uint16_t screen_mask, uint16_t cursor_mask);
void GetMousePointer(uint16_t& screen_mask, uint16_t& cursor_mask);

}  // namespace zynex
