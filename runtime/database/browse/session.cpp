/*
 * Starts and stops the runtime for one Session and turns library errors into exceptions. Calls and
 * Fail look at g_active to choose between throwing and the library's own halting.
 */
#include "runtime/database/browse/session.h"

#include <utility>

#include "platform/machine.h"
#include "runtime/database/browse/start.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"

namespace zynex {

namespace {

bool g_active = false;
unsigned g_generation = 0;

std::string ErrorText(int number, const std::string& context) {
  std::string text = "error " + std::to_string(number) + ": " + ErrorMessage(number);
  if (!context.empty()) text += " " + context;
  return text;
}

}  // namespace

// The base class is built first, so ErrorText reads `context` before it is moved into the member.
Error::Error(int number, std::string context)
    : std::runtime_error(ErrorText(number, context)), number_(number), context_(std::move(context)) {}

Session::Session() {
  if (g_active || platform::has_machine()) throw Error(220, "[Session] the runtime is already started");
  std::string why;
  auto console = platform::make_terminal_console({}, &why);
  if (!console) throw Error(31, "[Session] no terminal: " + why);
  Begin(std::move(console));
}

Session::Session(Headless headless) {
  if (g_active || platform::has_machine()) throw Error(220, "[Session] the runtime is already started");
  auto console = std::make_unique<platform::HeadlessConsole>(headless.rows, headless.cols);
  // Begin takes ownership of the console; this pointer only borrows it.
  headless_ = console.get();
  Begin(std::move(console));
}

void Session::Begin(std::unique_ptr<platform::Console> console) {
  StartSet all;
  all.display = all.output = all.dbf = all.data_entry = all.memo = all.dialogs = all.virtual_files = true;
  Start(std::move(console), all);
  // The Session counts as active only once Start has returned.
  g_active = true;
  ++g_generation;
}

Session::~Session() {
  // Cleared first, so a Calls made during shutdown is inactive and cannot throw out of the
  // destructor.
  g_active = false;
  ++g_generation;
  if (!platform::has_machine()) return;
  {
    HaltOff off;
    db::ExitDbfEngine();
  }
  ResetRuntime();
  Stop();
}

bool Session::Active() { return g_active; }

namespace modern_detail {

// The old halt setting is saved, so nested Calls put back what the outer one had set. An error
// pending from before is cleared and never reported as this operation's.
Calls::Calls() : saved_halt_(Errors().halt), active_(Session::Active()) {
  if (!active_) return;
  Errors().halt = false;
  ClearError();
}

Calls::~Calls() {
  if (active_) Errors().halt = saved_halt_;
}

void Calls::Check() {
  if (!active_ || ErrorNumber() == 0) return;
  // Number and context are copied before ClearError resets the error state.
  const int number = ErrorNumber();
  std::string context = Errors().context;
  ClearError();
  throw Error(number, std::move(context));
}

unsigned SessionGeneration() { return g_generation; }

void Fail(int number, const std::string& context) {
  if (Session::Active()) throw Error(number, context);
  RaiseError(number, context);
  // Halting was off (or a hook returned): the caller cannot go on.
  throw Error(number, context);
}

}  // namespace modern_detail

}  // namespace zynex
