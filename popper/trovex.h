// The popper's job: show one screen from an SQZ file or a screen library,
// run its menu and give the choice back as the exit code.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/console.h"
#include "popper/args.h"

namespace trovex {

using ConsoleFactory = std::function<std::unique_ptr<zynex::platform::Console>(std::string* error)>;

// Runs the popper for parsed options (not the help case) and returns the
// exit code. Messages go to `out`, one per line. The machine is created only
// once the screen is known to exist, with a console from `make_console`; on
// success it stays installed (the caller removes it, which leaves the screen
// visible with the cursor on column 1, row 2).
int Run(const Options& options, const ConsoleFactory& make_console, std::FILE* out);

}  // namespace trovex
