// The emulated PC: BIOS tick count, keyboard buffer, INT 33h-style mouse
// driver with a software text pointer, adapter selection, and the current
// machine that the runtime talks to.
#include "platform/machine.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "platform/services.h"

namespace zynex::platform {

namespace {

// BIOS timer: 1193180 / 65536 ticks per second.
constexpr uint64_t kTickNum = 1193180;
constexpr uint64_t kTickDen = 65536ull * 1000;  // per millisecond

// Milliseconds until `ticks` ticks have passed (rounded up).
int ticks_to_ms(int32_t ticks) {
  uint64_t ms = (static_cast<uint64_t>(ticks) * kTickDen + kTickNum - 1) / kTickNum;
  return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

std::unique_ptr<Machine>& current() {
  static std::unique_ptr<Machine> m;
  return m;
}

}  // namespace

int adapter_line_limit(uint16_t adapter) {
  switch (adapter >> 8) {
    case 4: return 43;
    case 5:
    case 6: return 50;
    default: return 25;
  }
}

void apply_adapter(Display& d, const char* name) {
  struct Entry { std::string_view name; uint16_t adapter; uint8_t mode; };
  static constexpr Entry kAdapters[] = {
      {"mda", kAdapterMDA, 7},          {"hercules", kAdapterHercules, 7},
      {"herculesplus", kAdapterHerculesPlus, 7},
      {"cga", kAdapterCGA, 3},          {"ega", kAdapterEGA, 3},
      {"egamono", kAdapterEGAMono, 7},  {"vga", kAdapterVGA, 3},
      {"vgamono", kAdapterVGAMono, 7},  {"mcga", kAdapterMCGA, 3},
      {"mcgamono", kAdapterMCGAMono, 7},
  };
  std::string lower;
  for (const char* p = name ? name : ""; *p; ++p)
    lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
  Entry chosen = kAdapters[6];  // VGA colour unless another is named
  for (const Entry& e : kAdapters)
    if (e.name == lower) chosen = e;
  d.adapter = chosen.adapter;
  d.mode = chosen.mode;
  d.max_rows = adapter_line_limit(chosen.adapter);
  if (d.rows > d.max_rows) d.rows = 25;
}

Machine::Machine(std::unique_ptr<Console> console) : console_(std::move(console)) {
  if (!console_) throw std::invalid_argument("Machine needs a console");
  mouse.installed = console_->has_mouse();
  mouse.max_y = (kMaxRows - 1) * 8;
  fit_rows();
}

Machine::~Machine() = default;

void Machine::fit_rows() {
  int limit = std::min(adapter_line_limit(display.adapter), console_->rows());
  display.max_rows = std::clamp(limit, 25, kMaxRows);
}

void Machine::select_adapter(const char* name) {
  apply_adapter(display, name);
  fit_rows();
}

uint32_t Machine::ticks() {
  return static_cast<uint32_t>(console_->now_ms() * kTickNum / kTickDen);
}

bool Machine::key_available(KeyStroke* peek) {
  if (keys_.empty()) pump(0);
  if (keys_.empty()) return false;
  if (peek) *peek = keys_.front();
  return true;
}

KeyStroke Machine::read_key() {
  while (keys_.empty()) pump(-1);
  KeyStroke k = keys_.front();
  keys_.pop_front();
  return k;
}

void Machine::flush_keys() { keys_.clear(); }

void Machine::refresh() {
  if (pointer_wanted()) {
    // Put the pointer back if the runtime wrote over it while it was shown.
    if (!pointer_drawn_) {
      draw_pointer(true);
    } else {
      const uint8_t* c = display.cell(pointer_col_, pointer_row_);
      if ((c[0] | c[1] << 8) != drawn_cell_) {
        pointer_drawn_ = false;
        draw_pointer(true);
      }
    }
  }
  console_->present(display);
  last_present_ms_ = console_->now_ms();
}

void Machine::refresh_at_exit() {
  if (pointer_wanted() && !pointer_drawn_) draw_pointer(true);
  console_->present_at_exit(display);
  last_present_ms_ = console_->now_ms();
}

bool Machine::pump(int32_t t, bool resize_ends) {
  const int timeout = t < 0 ? -1 : ticks_to_ms(t);
  const uint64_t start = console_->now_ms();
  // Typed ahead: the frame waits until the program has caught up with the
  // keys, so the terminal gets only what changed in the end; at most a
  // tenth of a second, so a stream of input still shows.
  constexpr uint64_t kMaxDeferMs = 100;
  if (!console_->input_waiting() || start - last_present_ms_ >= kMaxDeferMs) refresh();
  for (;;) {
    int remaining = -1;
    if (timeout >= 0) {
      uint64_t spent = console_->now_ms() - start;
      remaining = spent >= static_cast<uint64_t>(timeout) ? 0 : timeout - static_cast<int>(spent);
    }
    InputEvent ev;
    if (!console_->wait(ev, remaining)) return false;
    deliver(ev);
    if (ev.kind == InputEvent::Key || ev.kind == InputEvent::Mouse) return true;
    // A resize is not input: show the screen again and keep waiting.
    refresh();
    if (resize_ends && ev.kind == InputEvent::Resize) return true;
    if (remaining == 0) return false;
  }
}

void Machine::deliver(const InputEvent& ev) {
  switch (ev.kind) {
    case InputEvent::Key:
      keys_.push_back({ev.ch, ev.scan});
      // Modifier bits follow the key; the lock toggles stay as they are,
      // except that Ins flips the insert state as the BIOS does.
      shift_flags = static_cast<uint8_t>((shift_flags & 0xF0) | (ev.shift & 0x0F));
      if (ev.ch == 0 && ev.scan == 0x52) shift_flags ^= kShiftInsert;
      break;
    case InputEvent::Mouse: {
      const int x = clamp_x(std::clamp(ev.col, 0, kCols - 1) * 8);
      const int y = clamp_y(std::clamp(ev.row, 0, display.rows - 1) * 8);
      uint16_t events = 0;
      if (x != mouse.x || y != mouse.y) events |= kMouseMoved;
      for (int b = 0; b < 3; ++b) {
        const bool was = mouse.button_state & (1 << b);
        const bool now = ev.buttons & (1 << b);
        if (now && !was) events |= static_cast<uint16_t>(kLeftPressed << (2 * b));
        if (!now && was) events |= static_cast<uint16_t>(kLeftReleased << (2 * b));
      }
      if (pointer_drawn_) draw_pointer(false);
      mouse.x = x;
      mouse.y = y;
      mouse.button_state = ev.buttons & 0x07;
      pointer_placed_ = true;
      if (pointer_wanted()) draw_pointer(true);
      const uint16_t wanted = events & mouse.handler_mask;
      if (wanted && mouse.handler) {
        // Copy so a handler that replaces itself does not destroy the running one.
        auto handler = mouse.handler;
        handler(wanted, mouse.button_state, mouse.x, mouse.y);
      }
      break;
    }
    case InputEvent::Resize:
      fit_rows();
      break;
    case InputEvent::None:
      break;
  }
}

int Machine::clamp_x(int x) const {
  x = std::clamp(x, mouse.min_x, std::max(mouse.min_x, mouse.max_x));
  return std::clamp(x, 0, (kCols - 1) * 8);
}

int Machine::clamp_y(int y) const {
  y = std::clamp(y, mouse.min_y, std::max(mouse.min_y, mouse.max_y));
  return std::clamp(y, 0, (std::clamp(display.rows, 1, kMaxRows) - 1) * 8);
}

// The pointer shows while the visibility counter is 0, but only once the user
// has moved or clicked the mouse: before that its position is the driver's
// start position, not where the user points, and a cell drawn there would
// look like part of the screen.
bool Machine::pointer_wanted() const {
  return mouse.installed && mouse.visibility == 0 && pointer_placed_;
}

void Machine::draw_pointer(bool on) {
  if (!on) {
    if (!pointer_drawn_) return;
    uint8_t* c = display.cell(pointer_col_, pointer_row_);
    // Restore only what the pointer changed; a cell the runtime rewrote stays.
    if ((c[0] | c[1] << 8) == drawn_cell_) {
      c[0] = static_cast<uint8_t>(saved_cell_);
      c[1] = static_cast<uint8_t>(saved_cell_ >> 8);
    }
    pointer_drawn_ = false;
    return;
  }
  if (pointer_drawn_) draw_pointer(false);
  pointer_col_ = std::clamp(mouse.x / 8, 0, kCols - 1);
  pointer_row_ = std::clamp(mouse.y / 8, 0, kMaxRows - 1);
  uint8_t* c = display.cell(pointer_col_, pointer_row_);
  saved_cell_ = static_cast<uint16_t>(c[0] | c[1] << 8);
  drawn_cell_ = static_cast<uint16_t>((saved_cell_ & mouse.screen_mask) ^ mouse.cursor_mask);
  c[0] = static_cast<uint8_t>(drawn_cell_);
  c[1] = static_cast<uint8_t>(drawn_cell_ >> 8);
  pointer_drawn_ = true;
}

bool Machine::mouse_reset() {
  draw_pointer(false);
  mouse.installed = console_->has_mouse();
  mouse.buttons = 3;
  mouse.visibility = -1;
  mouse.screen_mask = 0xFFFF;
  mouse.cursor_mask = 0x7700;
  // The vertical range follows the display (as a driver that watches mode
  // changes does) until the runtime sets its own limits.
  mouse.min_y = 0;
  mouse.max_y = (kMaxRows - 1) * 8;
  mouse.min_x = 0;
  mouse.max_x = (kCols - 1) * 8;
  mouse.x = (kCols / 2) * 8;
  mouse.y = (display.rows / 2) * 8;
  mouse.button_state = 0;
  pointer_placed_ = false;
  mouse.handler = nullptr;
  mouse.handler_mask = 0;
  return mouse.installed;
}

void Machine::mouse_show() {
  if (mouse.visibility < 0) ++mouse.visibility;
  if (pointer_wanted() && !pointer_drawn_) draw_pointer(true);
}

void Machine::mouse_hide() {
  draw_pointer(false);
  --mouse.visibility;
}

void Machine::mouse_set_position(int x, int y) {
  const bool shown = pointer_drawn_;
  if (shown) draw_pointer(false);
  mouse.x = clamp_x(x);
  mouse.y = clamp_y(y);
  if (shown) draw_pointer(true);
}

void Machine::mouse_set_text_cursor(uint16_t screen_mask, uint16_t cursor_mask) {
  const bool shown = pointer_drawn_;
  if (shown) draw_pointer(false);
  mouse.screen_mask = screen_mask;
  mouse.cursor_mask = cursor_mask;
  if (shown) draw_pointer(true);
}

void Machine::mouse_set_range(int min_x, int max_x, int min_y, int max_y) {
  mouse.min_x = std::min(min_x, max_x);
  mouse.max_x = std::max(min_x, max_x);
  mouse.min_y = std::min(min_y, max_y);
  mouse.max_y = std::max(min_y, max_y);
  mouse_set_position(mouse.x, mouse.y);
}

void Machine::mouse_set_handler(uint16_t mask, std::function<void(uint16_t, uint8_t, int, int)> handler) {
  mouse.handler_mask = mask;
  mouse.handler = std::move(handler);
}

void Machine::beep() { console_->beep(); }

void Machine::iaa_load() {
  if (!iaa_read(iaa.data())) iaa.fill(0);
}

void Machine::iaa_store() { iaa_write(iaa.data()); }

Machine& machine() {
  if (!current()) {
    // A program error, not a state to recover from: say so and end plainly
    // (no exception to end in std::terminate's abort).
    static const char kMessage[] =
        "zynex: a routine of the runtime was called before the runtime was started: "
        "create a zynex::Session (or call zynex::Start) first\n";
    [[maybe_unused]] const ssize_t written = ::write(2, kMessage, sizeof kMessage - 1);
    std::fflush(nullptr);
    std::_Exit(255);
  }
  return *current();
}

bool has_machine() { return current() != nullptr; }

void install_machine(std::unique_ptr<Machine> m) { current() = std::move(m); }

std::unique_ptr<Machine> remove_machine() { return std::move(current()); }

}  // namespace zynex::platform
