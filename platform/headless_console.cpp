// Headless console: plays a script of key, mouse and resize events against a
// virtual clock that moves only while the program waits.
#include <string>

#include "platform/console.h"
#include "platform/machine.h"

namespace zynex::platform {

namespace {

// Enough for any honest polling loop of a test, few enough to fail in a second.
constexpr uint64_t kMaxIdlePolls = 1000000;

// PC scan codes (US layout) of the printable ASCII characters 0x20..0x7E,
// and whether the character needs Shift.
struct AsciiKey { uint8_t scan; bool shift; };

AsciiKey ascii_key(unsigned char c) {
  static const char* const kRows[] = {
      // Unshifted and shifted characters that share one scan code.
      "1!", "2@", "3#", "4$", "5%", "6^", "7&", "8*", "9(", "0)", "-_", "=+",
  };
  static const uint8_t kRowScans[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D};
  static const char kPunct[] = "[{]};:'\"`~\\|,<.>/?";
  static const uint8_t kPunctScans[] = {0x1A, 0x1A, 0x1B, 0x1B, 0x27, 0x27, 0x28, 0x28, 0x29,
                                        0x29, 0x2B, 0x2B, 0x33, 0x33, 0x34, 0x34, 0x35, 0x35};
  static const uint8_t kLetterScans[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (c >= 'a' && c <= 'z') return {kLetterScans[c - 'a'], false};
  if (c >= 'A' && c <= 'Z') return {kLetterScans[c - 'A'], true};
  if (c == ' ') return {0x39, false};
  for (size_t i = 0; i < sizeof kRowScans; ++i) {
    if (kRows[i][0] == c) return {kRowScans[i], false};
    if (kRows[i][1] == c) return {kRowScans[i], true};
  }
  for (size_t i = 0; i + 1 < sizeof kPunct; ++i)
    if (static_cast<unsigned char>(kPunct[i]) == c) return {kPunctScans[i], (i % 2) == 1};
  return {0, false};
}

}  // namespace

HeadlessConsole::HeadlessConsole(int rows, int cols) : rows_(rows), cols_(cols) {}

void HeadlessConsole::key(uint8_t ch, uint8_t scan, uint8_t shift) {
  InputEvent ev;
  ev.kind = InputEvent::Key;
  ev.ch = ch;
  ev.scan = scan;
  ev.shift = shift;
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
        if (c >= 1 && c <= 26) {  // Ctrl-letter
          key(c, ascii_key(static_cast<unsigned char>('a' + c - 1)).scan, kShiftCtrl);
          break;
        }
        AsciiKey k = ascii_key(c);
        key(c, k.scan, k.shift ? kShiftLeft : 0);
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

void HeadlessConsole::present(const Display&) { ++presents; }

bool HeadlessConsole::wait(InputEvent& ev, int timeout_ms) {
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
  if (ev.kind == InputEvent::Resize) {
    rows_ = ev.row;
    cols_ = ev.col;
  }
  return true;
}

}  // namespace zynex::platform
