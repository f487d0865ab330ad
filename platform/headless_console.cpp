// Headless console: plays a script of key, mouse and resize events against a
// virtual clock that moves only while the program waits.
#include <string>

#include "platform/console.h"
#include "platform/input_decoder.h"
#include "platform/machine.h"

namespace zynex::platform {

namespace {

// Enough for any honest polling loop of a test, few enough to fail in a second.
constexpr uint64_t kMaxIdlePolls = 1000000;

}  // namespace

HeadlessConsole::HeadlessConsole(int rows, int cols) : rows_(rows), cols_(cols) {}

void HeadlessConsole::set_wall_time(const CivilTime& t) {
  wall_set_ = true;
  wall_ = t;
  // Remembers the virtual time of this call, so that wall_time() can add only what has elapsed
  // since.
  wall_at_ = now_;
}

CivilTime HeadlessConsole::wall_time() { return wall_set_ ? advanced(wall_, now_ - wall_at_) : system_time(); }

void HeadlessConsole::key(uint8_t ch, uint8_t scan, uint8_t shift) {
  InputEvent ev;
  ev.kind = InputEvent::Key;
  ev.ch = ch;
  ev.scan = scan;
  ev.shift = shift;
  // The event takes the whole accumulated delay, counted from the event before it; clearing it
  // makes the next event due at once.
  script_.push_back({pending_delay_, ev});
  pending_delay_ = 0;
}

void HeadlessConsole::text(const std::string& s) {
  for (unsigned char c : s) {
    switch (c) {
      case '\r':
      case '\n': key(0x0D, 0x1C); break;
      case '\t': key(0x09, 0x0F); break;
      case '\b': key(0x08, 0x0E); break;
      case 0x1B: key(0x1B, 0x01); break;
      default: {
        // Backspace, Tab, both line ends and Esc were taken by the cases above. Byte 3, for
        // example, becomes 'a' + 2 = 'c' and gets the scan code of C.
        if (c >= 1 && c <= 26) {  // Ctrl-letter
          key(c, ascii_scan(static_cast<uint8_t>('a' + c - 1)).scan, kShiftCtrl);
          break;
        }
        const AsciiScan k = ascii_scan(c);
        key(c, k.scan, k.shifted ? kShiftLeft : 0);
      }
    }
  }
}

void HeadlessConsole::ext(uint8_t scan, uint8_t shift) { key(0, scan, shift); }

void HeadlessConsole::mouse(int col, int row, uint8_t buttons) {
  InputEvent ev;
  ev.kind = InputEvent::Mouse;
  ev.col = col;
  ev.row = row;
  ev.buttons = buttons;
  script_.push_back({pending_delay_, ev});
  pending_delay_ = 0;
}

void HeadlessConsole::click(int col, int row) {
  mouse(col, row, 1);
  mouse(col, row, 0);
}

// Calls add up until an event is queued: 10 and then 20 put the next event 30 ms after its
// predecessor.
void HeadlessConsole::delay_ms(uint64_t ms) { pending_delay_ += ms; }

void HeadlessConsole::resize(int rows, int cols) {
  InputEvent ev;
  ev.kind = InputEvent::Resize;
  ev.row = rows;
  ev.col = cols;
  script_.push_back({pending_delay_, ev});
  pending_delay_ = 0;
}

size_t HeadlessConsole::pending() const { return script_.size() - next_; }

bool HeadlessConsole::input_waiting() {
  // An event still lying in the future does not count as waiting, and asking neither moves the
  // clock nor uses up the event.
  if (!type_ahead || next_ >= script_.size() || script_[next_].delay > 0) return false;
  const InputEvent::Kind k = script_[next_].ev.kind;
  return k == InputEvent::Key || k == InputEvent::Mouse;
}

void HeadlessConsole::present(const Display&) { ++presents; }

bool HeadlessConsole::wait(InputEvent& ev, int timeout_ms) {
  // Only zero-timeout polls that find nothing due are counted, since they leave the clock still
  // and could spin forever.
  if (timeout_ms != 0) {
    idle_polls_ = 0;
  } else if (next_ >= script_.size() || script_[next_].delay > 0) {
    if (++idle_polls_ > kMaxIdlePolls)
      throw ScriptExhausted("the program keeps polling for input but the virtual clock only moves while it waits");
  }
  if (next_ >= script_.size()) {
    if (timeout_ms < 0)
      throw ScriptExhausted("the program waits for input but the script has no more events");
    now_ += static_cast<uint64_t>(timeout_ms);
    return false;
  }
  Step& step = script_[next_];
  // The event lies beyond this timeout, so the wait uses up part of its delay. With a delay of 50
  // and timeouts of 20, two calls return false and leave 30, then 10; the third delivers the event
  // at 50.
  if (timeout_ms >= 0 && step.delay > static_cast<uint64_t>(timeout_ms)) {
    now_ += static_cast<uint64_t>(timeout_ms);
    step.delay -= static_cast<uint64_t>(timeout_ms);
    return false;
  }
  idle_polls_ = 0;
  now_ += step.delay;
  step.delay = 0;
  ev = step.ev;
  ++next_;
  // The new size takes effect only when the event is delivered, not when resize() queues it.
  if (ev.kind == InputEvent::Resize) {
    rows_ = ev.row;
    cols_ = ev.col;
  }
  return true;
}

}  // namespace zynex::platform
