// Library-wide error state and the halt panel. Every runtime routine reports
// failure through RaiseError; with halting on the program stops with the
// error panel, with halting off the caller tests ErrorNumber().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zynex {

struct ErrorState {
  int16_t number = 0;        // 0: no error pending
  std::string context;       // names the failing routine, at most 255 characters
  bool halt = true;          // raising an error halts the program
  bool wait = false;         // the halt panel waits for a key
  void (*hook)() = nullptr;  // replaces the halt panel when set
  // The first error raised since the state was reset: ClearError keeps it,
  // so a program can tell that a step failed although a later routine
  // cleared the error number.
  int16_t first_number = 0;
  std::string first_context;
};

// A fresh error state, with room for a context already taken.
ErrorState NewErrorState();
// The one error state of the library; ResetErrorState gives a fresh one.
// Inline: every navigation step clears it.
inline ErrorState& Errors() {
  static ErrorState s = NewErrorState();
  return s;
}
void ResetErrorState();

// Stores number and context; with halting on, runs HaltOnError.
void RaiseError(int number, std::string_view context);
// Shows the halt panel and ends the program with the low eight bits of the
// error number. Returns only when the number is 0 or a hook is set.
void HaltOnError();
// The message for an error number.
const char* ErrorMessage(int number);

void SetHaltOn();
void SetHaltOff();
inline int ErrorNumber() { return Errors().number; }
inline void ClearError() {
  ErrorState& e = Errors();
  e.number = 0;
  e.context.clear();
}

// Halting is off while this lives and as it was afterwards, so that a call
// that may fail returns and the caller looks at the error number.
class HaltOff {
 public:
  HaltOff() : saved_(Errors().halt) { Errors().halt = false; }
  ~HaltOff() { Errors().halt = saved_; }
  HaltOff(const HaltOff&) = delete;
  HaltOff& operator=(const HaltOff&) = delete;

 private:
  bool saved_;
};

// Raised with halting on under a test harness instead of ending the process,
// when a test asks for it (see SetHaltThrows).
struct HaltException {
  int number;
};
// Tests switch this on so a halt throws HaltException after drawing the panel.
void SetHaltThrows(bool on);

}  // namespace zynex
