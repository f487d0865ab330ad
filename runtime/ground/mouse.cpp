/*
 * Matches the driver's button events against rectangles of screen cells and leaves the result in
 * one pending slot for a reader to collect. Zones are added first, then ActivateZones saves the
 * driver's handler and hooks in zone_handler; DeactivateZones undoes this and drops the list.
 * PushMouse and PopMouse nest this cycle, so a caller can run its own zones on top of another's.
 * The functions share g_mouse, and pixels become 1-based cells at the driver boundary.
 */
#include "runtime/ground/mouse.h"

#include <algorithm>
#include <utility>

#include "platform/machine.h"
#include "platform/services.h"
#include "runtime/ground/errors.h"

namespace zynex {

namespace {

MouseState g_mouse;

// What one zone or one stack entry costs on the heap.
constexpr size_t kEntryBytes = 16;

constexpr uint16_t kAllEvents = 0x7F;

bool have_mouse() { return g_mouse.enabled && g_mouse.installed; }

bool memory_for_entry() { return platform::HeapBudget::instance().free_bytes() >= kEntryBytes; }

// Driver button bits with the left-handed exchange applied.
uint8_t exchanged(uint8_t state) {
  state &= 0x07;
  if (!g_mouse.left_handed) return state;
  return static_cast<uint8_t>((state & kButtonMiddle) | ((state & kButtonLeft) << 1) |
                              ((state & kButtonRight) >> 1));
}

// Pixels 0 to 7 are cell 1 and 8 to 15 cell 2; the way back gives a cell's first pixel, so cell 80
// becomes 632 and reads back as 80.
int pixel_to_cell(int p) { return p / 8 + 1; }
int cell_to_pixel(int c) { return (c - 1) * 8; }

bool zone_contains(const MouseZone& z, int col, int row) {
  return col >= z.left && col <= z.right && row >= z.top && row <= z.bottom;
}

// Transition bits of one driver event: a pressed bit for every button held
// now, a released bit for every button that was down at the previous event.
uint8_t transition_bits(uint8_t buttons) {
  uint8_t bits = 0;
  for (int b = 0; b < 3; ++b) {
    const bool down = buttons & (1 << b);
    // Each button owns two neighbouring bits, hence the shift by 2 * b. With left still held while
    // right goes up, the result is 0x02 | 0x10 = 0x12.
    if (down) bits |= static_cast<uint8_t>(kMouseLeftPressed << (2 * b));
    else if (g_mouse.was_down[b]) bits |= static_cast<uint8_t>(kMouseLeftReleased << (2 * b));
  }
  return bits;
}

void record_zone_event(MouseZone& z, int col, int row, uint8_t bits) {
  auto& m = platform::machine();
  KeyMouseEvent ev;
  ev.mouse = 1;
  ev.col_scan = static_cast<uint8_t>(col);
  ev.row_char = static_cast<uint8_t>(row);
  ev.buttons = bits;
  ev.code = z.code;
  ev.shift = m.shift_flags;
  // A release made while another button is held carries a pressed bit, so it neither counts as a
  // double click nor updates last_release.
  if ((bits & kMousePressedBits) == 0 && NoteRelease(z.last_release)) ev.double_click = 1;
  g_mouse.pending = ev;
}

// Called by the driver for every event while the zones are active. It only
// records the event; the key reader picks it up.
void zone_handler(uint16_t, uint8_t state, int x, int y) {
  auto& drv = platform::machine().mouse;
  drv.handler_mask = 0;  // never re-entered while it works
  const uint8_t buttons = exchanged(state);
  const int col = pixel_to_cell(x), row = pixel_to_cell(y);
  const uint8_t bits = transition_bits(buttons);
  if (bits != 0) {
    // The newest zone wins where rectangles overlap. Its mask must accept every bit: a zone taking
    // just left releases (0x04) ignores 0x12, and an older zone below may still match.
    for (auto it = g_mouse.zones.rbegin(); it != g_mouse.zones.rend(); ++it) {
      if (zone_contains(*it, col, row) && (it->mask & bits) == bits) {
        record_zone_event(*it, col, row, bits);
        break;
      }
    }
  }
  for (int b = 0; b < 3; ++b) g_mouse.was_down[b] = buttons & (1 << b);
  drv.handler_mask = kAllEvents;
}

// Without this, a button let go while no zones were active would show up as a release in the next
// set of zones.
void forget_buttons() { std::fill(std::begin(g_mouse.was_down), std::end(g_mouse.was_down), false); }

}  // namespace

bool NoteRelease(ReleaseTime& last) {
  const uint32_t now = platform::machine().ticks();
  // Unsigned subtraction keeps the interval right when the 32-bit count wraps. With the default of
  // 5, releases at ticks 100 and 105 make a double click, 100 and 106 do not.
  const bool twice = last.set && now - last.tick <= g_mouse.double_click_ticks;
  last = {now, true};
  return twice;
}

ZoneScope::ZoneScope() {
  const size_t depth = g_mouse.stack.size();
  PushMouse();
  // PushMouse reports failure through RaiseError rather than a result, so a grown stack is the
  // sign that a state was parked.
  parked_ = g_mouse.stack.size() > depth;
}

ZoneScope::~ZoneScope() {
  if (!parked_ || !platform::has_machine()) return;
  DeactivateZones();
  PopMouse();
}

MouseState& Mouse() { return g_mouse; }
void ResetMouseState() { g_mouse = MouseState{}; }

bool MouseInstalled() { return have_mouse(); }

void AddMouseZone(int left, int top, int right, int bottom, uint8_t tag, uint16_t code, uint8_t mask) {
  if (!have_mouse() || !memory_for_entry()) return;
  auto byte = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  MouseZone z;
  z.left = byte(left);
  z.top = byte(top);
  z.right = byte(right);
  z.bottom = byte(bottom);
  z.tag = tag;
  z.code = code;
  z.mask = mask;
  g_mouse.zones.push_back(z);
}

void ActivateZones() {
  if (!have_mouse() || g_mouse.active || g_mouse.zones.empty()) return;
  auto& m = platform::machine();
  g_mouse.pending = KeyMouseEvent{};
  if (g_mouse.centring) {
    GetMousePosition(g_mouse.saved_col, g_mouse.saved_row);
    const MouseZone& oldest = g_mouse.zones.front();
    SetMousePosition((oldest.left + oldest.right) / 2, (oldest.top + oldest.bottom) / 2);
  }
  ShowMouse();
  g_mouse.prev_handler = m.mouse.handler;
  g_mouse.prev_mask = m.mouse.handler_mask;
  m.mouse_set_handler(kAllEvents, zone_handler);
  g_mouse.active = true;
}

void DeactivateZones() {
  if (g_mouse.active) {
    HideMouse();
    platform::machine().mouse_set_handler(g_mouse.prev_mask, std::move(g_mouse.prev_handler));
    g_mouse.prev_handler = nullptr;
    g_mouse.prev_mask = 0;
    if (g_mouse.centring) SetMousePosition(g_mouse.saved_col, g_mouse.saved_row);
  }
  g_mouse.zones.clear();
  g_mouse.active = false;
  forget_buttons();
}

bool ZonesActive() { return g_mouse.active; }

void PushMouse() {
  if (!have_mouse()) return;
  if (!memory_for_entry()) {
    RaiseError(217, "Insufficient memory[PushMouse]");
    return;
  }
  MouseStackEntry e;
  e.active = g_mouse.active;
  e.zones = std::move(g_mouse.zones);
  // Copied, not moved: DeactivateZones below still needs the handler to give it back to the
  // driver.
  e.prev_handler = g_mouse.prev_handler;
  e.prev_mask = g_mouse.prev_mask;
  // Taken before DeactivateZones, which with centring on moves the pointer back to where it was
  // before activation.
  GetMousePosition(e.col, e.row);
  g_mouse.stack.push_back(std::move(e));
  g_mouse.zones.clear();
  DeactivateZones();
}

void PopMouse() {
  if (!have_mouse()) return;
  if (g_mouse.stack.empty()) {
    RaiseError(218, "Empty mouse stack [PopMouse]");
    return;
  }
  // Zones the caller left behind would otherwise be lost with their handler.
  DeactivateZones();
  MouseStackEntry e = std::move(g_mouse.stack.back());
  g_mouse.stack.pop_back();
  g_mouse.zones = std::move(e.zones);
  g_mouse.prev_handler = std::move(e.prev_handler);
  g_mouse.prev_mask = e.prev_mask;
  // ActivateZones saves the driver's current handler again and may centre the pointer, so the
  // parked position is put back after it.
  if (e.active) ActivateZones();
  if (g_mouse.centring) SetMousePosition(e.col, e.row);
}

bool MouseEventPending() { return g_mouse.pending.code != 0; }
const KeyMouseEvent& PendingMouseEvent() { return g_mouse.pending; }
void ClearMouseEvent() { g_mouse.pending = KeyMouseEvent{}; }

void ShowMouse() {
  // Calls beyond visible are dropped, so one HideMouse is enough to hide the pointer again. From
  // -2 it takes two calls to reach 0.
  if (!have_mouse() || g_mouse.visibility >= 0) return;
  ++g_mouse.visibility;
  platform::machine().mouse_show();
}

void HideMouse() {
  if (!have_mouse()) return;
  --g_mouse.visibility;
  platform::machine().mouse_hide();
}

void SetMousePosition(int col, int row) {
  if (!have_mouse()) return;
  platform::machine().mouse_set_position(cell_to_pixel(col), cell_to_pixel(row));
}

void GetMousePosition(int& col, int& row) {
  if (!have_mouse()) {
    col = row = 1;
    return;
  }
  const auto& drv = platform::machine().mouse;
  col = pixel_to_cell(drv.x);
  row = pixel_to_cell(drv.y);
}

uint8_t MouseButtons() {
  if (!have_mouse()) return 0;
  return exchanged(platform::machine().mouse.button_state);
}

bool LeftButtonDown() { return (MouseButtons() & kButtonLeft) != 0; }

void LimitMouseRows(int rows) {
  if (!have_mouse()) return;
  auto& drv = platform::machine().mouse;
  drv.min_y = 0;
  // The limit is the first pixel of the last row: 25 rows give 192, and 0 or fewer rows count as
  // one.
  drv.max_y = (std::max(rows, 1) - 1) * 8;
  platform::machine().mouse_set_position(drv.x, drv.y);
}

void SetMouseRange(const MouseRange& r) {
  if (!have_mouse()) return;
  platform::machine().mouse_set_range(cell_to_pixel(r.left), cell_to_pixel(r.right), cell_to_pixel(r.top),
                                      cell_to_pixel(r.bottom));
}

MouseRange GetMouseRange() {
  MouseRange r;
  if (!have_mouse()) return r;
  const auto& drv = platform::machine().mouse;
  r.left = pixel_to_cell(drv.min_x);
  r.right = pixel_to_cell(drv.max_x);
  r.top = pixel_to_cell(drv.min_y);
  r.bottom = pixel_to_cell(drv.max_y);
  return r;
}

void SetMousePointer(uint16_t screen_mask, uint16_t cursor_mask) {
  if (!have_mouse()) return;
  platform::machine().mouse_set_text_cursor(screen_mask, cursor_mask);
}

void GetMousePointer(uint16_t& screen_mask, uint16_t& cursor_mask) {
  // Set first, so both outputs hold usable values without a mouse: under these masks attribute
  // 0x07 turns into 0x70 and the character stays.
  screen_mask = 0xFFFF;
  cursor_mask = 0x7700;
  if (!have_mouse()) return;
  const auto& drv = platform::machine().mouse;
  screen_mask = drv.screen_mask;
  cursor_mask = drv.cursor_mask;
}

}  // namespace zynex
