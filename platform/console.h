// A console shows video memory and delivers input. The terminal console drives
// a real terminal; the headless console plays a script for tests.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <zynex/platform/clock.h>

namespace zynex::platform {

struct Display;

struct InputEvent {
  enum Kind : uint8_t { None, Key, Mouse, Resize };
  Kind kind = None;
  // Key: BIOS character and scan code (ch 0 for an extended key) and the
  // shift flags that went with it.
  uint8_t ch = 0, scan = 0, shift = 0;
  // A key release (only where the decoder was asked for them).
  bool released = false;
  // Mouse: pointer cell (0-based) and the buttons held now (bit 0 left,
  // bit 1 right, bit 2 middle).
  int col = 0, row = 0;
  uint8_t buttons = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // Makes the screen show `d` (cells, cursor, border, blink mode).
  virtual void present(const Display& d) = 0;
  // `d` is the last frame before the program ends: a console that keeps
  // the screen on exit may send it with the end, in one write.
  virtual void present_at_exit(const Display& d) { present(d); }
  // Waits at most `timeout_ms` (negative: forever) for the next event.
  virtual bool wait(InputEvent& ev, int timeout_ms) = 0;
  // Milliseconds on this console's clock (virtual for the headless one).
  virtual uint64_t now_ms() = 0;
  // The local date and time (virtual for the headless one once set).
  virtual CivilTime wall_time() { return system_time(); }
  virtual void beep() = 0;
  virtual bool has_mouse() const = 0;
  // A key or mouse event is already there to be read: a frame shown now
  // would be replaced before anyone saw it.
  virtual bool input_waiting() { return false; }
  // Rows and columns the console can show.
  virtual int rows() const = 0;
  virtual int cols() const = 0;
  // Hands the terminal back (for a child program) and takes it again.
  virtual void suspend() {}
  virtual void resume() {}
  // When on, ending the console leaves the last frame visible on the normal
  // screen with the cursor where the display has it (instead of restoring
  // the screen that was there before).
  virtual void set_keep_screen_on_exit(bool) {}
};

// Thrown by the headless console when a program waits for input forever and
// the script has nothing more to give, or polls (time-out 0) so long without
// anything arriving that it could only be spinning for good: the virtual
// clock does not move while a program polls.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Headless console: scripted input, virtual clock, nothing drawn anywhere.
class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(int rows = 50, int cols = 80);

  // Script building.
  void key(uint8_t ch, uint8_t scan = 0, uint8_t shift = 0);
  void text(const std::string& s);              // one key per character
  void ext(uint8_t scan, uint8_t shift = 0);    // extended key
  void mouse(int col, int row, uint8_t buttons); // 0-based cell
  void click(int col, int row);                  // left press + release
  void delay_ms(uint64_t ms);                    // clock moves before the next event
  void resize(int rows, int cols);
  size_t pending() const;

  // Records.
  int beeps = 0;
  int presents = 0;
  // When set, events scripted without a delay count as typed ahead (see
  // input_waiting), so the machine holds frames back as it does on a
  // terminal; off, every wait shows its frame, which tests record.
  bool type_ahead = false;

  void present(const Display& d) override;
  bool wait(InputEvent& ev, int timeout_ms) override;
  uint64_t now_ms() override { return now_; }
  // Until set, the system's time; once set, it moves on with the virtual clock.
  void set_wall_time(const CivilTime& t);
  CivilTime wall_time() override;
  void beep() override { ++beeps; }
  bool has_mouse() const override { return mouse_; }
  bool input_waiting() override;
  int rows() const override { return rows_; }
  int cols() const override { return cols_; }
  void set_mouse(bool on) { mouse_ = on; }

 private:
  struct Step { uint64_t delay; InputEvent ev; };
  std::vector<Step> script_;
  size_t next_ = 0;
  uint64_t now_ = 0;
  uint64_t pending_delay_ = 0;
  uint64_t idle_polls_ = 0;   // zero time-out polls in a row that found nothing
  bool wall_set_ = false;
  CivilTime wall_;            // the wall time when the virtual clock read wall_at_
  uint64_t wall_at_ = 0;
  int rows_, cols_;
  bool mouse_ = true;
};

// Terminal console over the controlling terminal (/dev/tty), so standard
// output stays free for the program's own messages. Returns null (and the
// reason in `error`) when no usable terminal can be opened.
struct TerminalOptions {
  bool alternate_screen = true;  // draw on the alternate screen
  bool mouse = true;             // report the mouse when the terminal can
};
std::unique_ptr<Console> make_terminal_console(std::string* error = nullptr);
std::unique_ptr<Console> make_terminal_console(const TerminalOptions& options,
                                               std::string* error = nullptr);

// Puts the terminal of the live terminal console back as it was found (every
// mode off, cooked input). With `keep_screen` the last frame stays visible on
// the normal screen, cursor where the display has it; used by the halt path
// before it ends the program. Does nothing when no terminal console is live.
void restore_terminal(bool keep_screen);

// Called before the terminal console ends the program for SIGTERM, SIGHUP
// or SIGINT, or because the terminal went away, so that the program can
// keep its user's work; returns a line for standard error once the terminal
// is given back ("" for none). While a hook is set those signals end the
// program at the console's next read instead of at once.
using EndingHook = std::string (*)(int signal);
void set_ending_hook(EndingHook hook);

}  // namespace zynex::platform
