// zybox pick: the file picker.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ground/codepage.h"
#include "runtime/interact/pick.h"
#include "tools/zybox/commands.h"

namespace {

// Runs the file picker on one request string and prints the chosen names, one a line. Single and
// tagged picks both end up in one list, which drives the output and the exit status alike. Names
// are held until the terminal is closed, because the dialog runs on the alternate screen.
constexpr char kHelp[] =
    "Usage: zybox pick [--tag] REQUEST\n"
    "Lists the files matching a mask and lets the user choose one.\n"
    "\n"
    "REQUEST is a file mask (a path with DOS wildcards, e.g. 'screens/*.sqz'; a\n"
    "directory alone lists all its files; put the mask in double quotes when\n"
    "its path holds blanks) followed by any of:\n"
    "  NOEXTENSION     list the names without their extension\n"
    "  ADDDIRECTORIES  also list the subdirectories, as [name]\n"
    "  DIRECTORY, HIDDEN, SYSTEM, READONLY\n"
    "                  list only entries with these attributes (hidden = name\n"
    "                  starting with '.', read-only = not writable)\n"
    "  NORMAL          list the normal files as well\n"
    "  ANYFILE         list everything\n"
    "  SEED=name       start with the bar on this name\n"
    "\n"
    "Keys: arrows, PgUp, PgDn, Home, End; typing a letter jumps to the next\n"
    "name starting with it; Enter or a double click chooses; Esc cancels.\n"
    "\n"
    "  --tag   mark several files with Space or Ins (a check mark shows them)\n"
    "          and end with Enter; prints one name a line\n"
    "\n"
    "Prints the chosen name (with the mask's directory when the mask names\n"
    "one). Exit status 0, or 1 when nothing was chosen.\n";

}  // namespace

int zybox_pick(int argc, char** argv) {
  std::vector<std::string> words;
  bool tag = false;
  // Returning kNotAnOption makes CollectWords keep the argument as a word, so it counts towards
  // the single REQUEST allowed below.
  const auto status = zybox::CollectWords(argc, argv, kHelp, words, [&](int& i) {
    if (std::string_view(argv[i]) != "--tag") return zybox::kNotAnOption;
    tag = true;
    return zybox::kOptionTaken;
  });
  if (status) return *status;
  if (words.empty()) return zybox::Usage("pick: missing REQUEST");
  if (words.size() > 1) return zybox::Usage("pick: too many arguments (quote the request)");

  // From here until CloseTerminal, the error hook that OpenTerminal installs can end the process
  // with the failure status, so the printing below is then never reached.
  if (!zybox::OpenTerminal()) return zybox::kFailureStatus;
  std::vector<std::string> names;
  if (tag) {
    names = zynex::TagFile(words[0]);
  } else {
    std::string name = zynex::PickFile(words[0]);
    // An empty name means no choice; leaving it out keeps the list empty, which gives exit status
    // 1 and no blank output line.
    if (!name.empty()) names.push_back(std::move(name));
  }
  zybox::CloseTerminal();
  for (const std::string& n : names) std::printf("%s\n", zynex::TerminalText(1, n).c_str());
  std::fflush(stdout);
  return names.empty() ? 1 : 0;
}
