// The modern layer's start-up and errors: a Session owns the runtime for its
// lifetime, and while it lives the modern layer reports library errors as
// zynex::Error exceptions instead of halting the program.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <zynex/platform/console.h>

namespace zynex {

// A library error: the error number (ErrorMessage gives its text) and the
// context naming the routine, e.g. "[PushWindow]". what() holds both.
class Error : public std::runtime_error {
 public:
  Error(int number, std::string context);
  int number() const noexcept { return number_; }
  const std::string& context() const noexcept { return context_; }

 private:
  int number_;
  std::string context_;
};

// The headless console: no terminal, scripted input, video memory only.
struct Headless {
  int cols = 80;
  int rows = 25;
};

// Starts the runtime with every unit (display, output, DBF engine, data entry,
// memo files, dialogs, virtual files) and stops it again: the destructor
// closes the open databases with their header updates and gives the terminal
// back, during stack unwinding too. One Session at a time.
class Session {
 public:
  // On the controlling terminal; throws Error when there is none.
  Session();
  // On the headless console, for tests and batch jobs.
  explicit Session(Headless headless);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The headless console of Session(Headless{...}), to script keys and
  // mouse events; null on a terminal.
  platform::HeadlessConsole* headless() const { return headless_; }

  // True while a Session lives.
  static bool Active();

 private:
  void Begin(std::unique_ptr<platform::Console> console);
  platform::HeadlessConsole* headless_ = nullptr;
};

namespace modern_detail {

// Wraps the library calls of one modern-layer operation: while a Session
// lives, halting is off and Check() turns an error raised since the start
// into zynex::Error; without a Session the routines halt as usual.
class Calls {
 public:
  Calls();
  ~Calls();
  Calls(const Calls&) = delete;
  Calls& operator=(const Calls&) = delete;
  // Throws the pending library error (and clears it) inside a Session.
  void Check();

 private:
  bool saved_halt_;
  bool active_;
};

// Counts the starts and ends of Sessions, so an object that holds runtime
// state (a Table's work area) can tell it outlived the Session it began in.
unsigned SessionGeneration();

// Throws Error(number, context) inside a Session; halts with the error
// panel through RaiseError without one.
[[noreturn]] void Fail(int number, const std::string& context);

}  // namespace modern_detail

}  // namespace zynex
