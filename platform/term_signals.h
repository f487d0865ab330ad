// Puts the terminal back when the program is stopped or killed by a signal
// while the terminal console holds it, and wakes the console on a resize or
// after the program is continued.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <string_view>

namespace zynex::platform {

struct TermGuard {
  static constexpr size_t kMaxSequence = 256;
  int fd = -1;                 // the terminal
  termios saved{};             // modes found at start
  termios raw{};               // modes while the console runs
  char leave[kMaxSequence] = {};  // switches every mode off again
  size_t leave_len = 0;
  char enter[kMaxSequence] = {};  // switches them on again after a stop
  size_t enter_len = 0;
  int wake_read = -1, wake_write = -1;  // self-pipe: 'W' resized, 'C' continued
  volatile sig_atomic_t active = 0;     // the console holds the terminal
  // With end_at_read, SIGTERM, SIGHUP and SIGINT are only recorded here and
  // woken on ('E'): the console ends the program at its next read, after
  // the program's ending hook. A second such signal ends it at once.
  bool end_at_read = false;
  volatile sig_atomic_t end_signal = 0;
  bool installed = false;
};

TermGuard& term_guard();
// Sets the handlers for fatal signals, stop, continue and resize, and opens
// the wake pipe. False when the pipe cannot be made.
bool install_term_signals();
// Puts the handlers found at install back and closes the pipe.
void remove_term_signals();
// Sets the two sequences (cut to kMaxSequence bytes).
void set_term_sequences(std::string_view leave, std::string_view enter);

}  // namespace zynex::platform
