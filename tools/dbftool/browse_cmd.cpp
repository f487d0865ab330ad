// dbftool browse and dbftool modify: the runtime's full-screen table view and
// structure editor on the controlling terminal.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/browse/start.h"
#include "runtime/database/browse/structure.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "tools/dbftool/commands.h"
#include "tools/dbftool/text.h"

namespace dbftool {

namespace {

namespace platform = zynex::platform;

// The runtime on the controlling terminal for the length of one command.
class Terminal {
 public:
  bool Open() {
    std::string error;
    // The console is made before the runtime starts, so a failure here is a plain stderr message
    // and zynex::Start is never reached.
    std::unique_ptr<platform::Console> console = platform::make_terminal_console(&error);
    if (!console) {
      std::fprintf(stderr, "dbftool: cannot use the terminal%s%s\n", error.empty() ? "" : ": ", error.c_str());
      return false;
    }
    zynex::StartSet units;
    units.data_entry = true;
    zynex::Start(std::move(console), units);
    return true;
  }
  ~Terminal() {
    zynex::Stop();
  }
};

// Joins the arguments from index `from` on with single blanks: {"a.dbf", "x", "y"} from 1 gives "x
// y". With nothing at or after `from` the result is empty.
std::string Joined(const std::vector<std::string>& args, size_t from) {
  std::string text;
  for (size_t i = from; i < args.size(); ++i) text += (text.empty() ? "" : " ") + args[i];
  return text;
}

}  // namespace

int Browse(const std::vector<std::string>& args) {
  if (args.empty()) return kUsage;
  if (!NameFitsUse(args[0])) return 1;
  zynex::db::USE(args[0]);
  if (zynex::ErrorNumber() != 0) return ReportError();
  // An empty table is reported but counts as success, and the terminal is not taken over for it.
  if (zynex::db::RecCount() == 0) {
    std::fprintf(stderr, "dbftool: %s has no records to browse\n", ForTerminal(args[0]).c_str());
    return 0;
  }
  {
    // The inner block ends the Terminal, and with it the runtime's screen, before ReportError
    // writes to stderr.
    Terminal terminal;
    if (!terminal.Open()) return 1;
    zynex::db::BROWSE(Joined(args, 1));
  }
  return zynex::ErrorNumber() != 0 ? ReportError() : 0;
}

int Modify(const std::vector<std::string>& args) {
  if (args.size() != 1) return kUsage;
  if (!NameFitsUse(args[0])) return 1;
  // A copy, because the editor hands its answer back through this variable: empty for no change,
  // otherwise the name printed below.
  std::string name = args[0];
  {
    Terminal terminal;
    if (!terminal.Open()) return 1;
    zynex::db::StructureEditor(name);
  }
  // Errors are checked before the name, so a failed edit returns 1 and is not taken for an
  // unchanged structure.
  if (zynex::ErrorNumber() != 0) return ReportError();
  if (name.empty()) {
    // An answer, not a failure: the status of "nothing matched" in search.
    std::fputs("dbftool: structure left unchanged\n", stderr);
    return 3;
  }
  std::printf("%s\n", ForStdout(name).c_str());
  return 0;
}

}  // namespace dbftool
