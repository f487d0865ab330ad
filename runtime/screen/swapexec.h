// The swapping executor: runs another program (or the command interpreter)
// while this one waits, and gives the screen back as it was afterwards. The
// designer's DOS shell and the library manager's runs of the designer both go
// through SwapExec.
//
// What it does, in order:
//   1. hides the mouse pointer and copies the display (cells, rows, cursor
//      position and shape, border, blink mode) aside;
//   2. writes the caller's inter-application mark, when one is given;
//   3. hands the terminal back (the screen found at program start shows
//      again), prints the caller's banner there, and runs the child with
//      Ctrl-C belonging to it;
//   4. takes the terminal again, writes the mark's "after" text, reloads the
//      inter-application area (the child may have left a hand-back name),
//      puts the display back cell for cell and shows the pointer again.
//
// Swapping memory out has no meaning on Linux: the swap file name and the
// "no EMS/XMS" switch (/N) are accepted and have no effect; the result codes
// keep their DOS meaning so callers show the same messages.
//
// The inter-application area (0040:00F0 to 00FF, a small file shared by the
// process tree, see platform/services.h) holds two length-prefixed fields:
// the hand-back name at 00F0 (up to 12 characters: the file the designer
// saved last when started with /V; the library manager's "QM" while it is
// shelled out) and the designer's running signature "TZ" at 00FD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zynex {

// Results of SwapExec (DOS exec results).
enum : int {
  kExecOk = 0,           // the child ran; its exit status is in SwapExecResult
  kExecNotFound = 2,     // the program (or the command interpreter) does not exist
  kExecAccessDenied = 5, // it exists but could not be started
  kExecNoMemory = -1,    // no memory for the child (not told apart on Linux: 5)
  kExecCannotSwap = -5,  // the swap destination could not be written (never on Linux)
};

// A length-prefixed text written into the inter-application area while the
// child runs, and the text written there when it has ended.
struct InterAppMark {
  int offset = 0;        // from 0040:00F0 (0 hand-back field, 13 signature field)
  std::string during;
  std::string after;
};

struct SwapExecOptions {
  std::string swap_file;  // accepted, no effect
  bool use_ems = true;    // /N clears it; no effect
  // Printed on the terminal once it has been handed back, before the child
  // starts ("Type EXIT to return to ..."); nothing when empty.
  std::string banner;
  std::optional<InterAppMark> mark;
};

struct SwapExecResult {
  int code = kExecOk;     // one of the results above
  int exit_status = 0;    // the child's exit code (128 + signal after a signal)
};

// Runs `program` with the blank-separated `args`. An empty `program` runs the
// command interpreter (COMSPEC, else SHELL, else /bin/sh): interactively when
// `args` is empty, else with `args` as its command line. A program named
// without a directory is looked for along PATH; its arguments are passed as
// they are, no shell sees them.
SwapExecResult SwapExec(const std::string& program, const std::string& args, const SwapExecOptions& options = {});

// The program a name stands for: a name holding "/" when it is an executable
// file, else the first executable of that name along PATH; "" when none.
std::string FindProgram(std::string_view name);

// --- Inter-application area fields -------------------------------------------

inline constexpr int kInterAppHandBack = 0;   // 0040:00F0, up to 12 characters
inline constexpr int kInterAppSignature = 13; // 0040:00FD, 2 characters
inline constexpr size_t kInterAppHandBackMax = 12;

// The length-prefixed text at `offset`, bounded by its field (the hand-back
// field ends where the signature starts, the signature field at the end).
std::string ReadInterApp(int offset);
// Writes a length-prefixed text at `offset`, cut to what fits in its field.
void WriteInterApp(int offset, std::string_view text);

// The designer's running signature "TZ" stands in the area.
bool DesignerRunning();

}  // namespace zynex
