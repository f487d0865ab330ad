// zybox: message boxes, string menus, file pickers and data entry fields for
// shell scripts, drawn on the terminal; the answer goes to standard output
// and the exit status.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/zybox/commands.h"

namespace {

// Picks a subcommand from the first argument and passes the rest on; what the subcommand returns
// becomes the exit status of the process. Help and version requests are answered without opening
// the terminal. A missing or unknown command goes through zybox::Usage, which writes to standard
// error and supplies the status to return.
constexpr char kHelp[] =
    "Usage: zybox COMMAND [ARGUMENTS]\n"
    "Shows a dialog on the terminal and hands the answer back to the shell.\n"
    "\n"
    "Commands:\n"
    "  msg MESSAGE [OPTIONS]     message box; exit status 0 when it is closed,\n"
    "                            with buttons or keys the answer's character code\n"
    "                            (0 after a time-out)\n"
    "  yesno MESSAGE             Yes/No question; exit status 0 Yes, 1 No\n"
    "  menu [--initial N] MENU   string menu; prints the hot letter, a tab and\n"
    "                            the item; the exit status is the item number\n"
    "                            (0 when nothing was chosen)\n"
    "  pick [--tag] REQUEST      file picker; prints the chosen file name(s);\n"
    "                            exit status 0, or 1 when nothing was chosen\n"
    "  get [OPTIONS] PROMPT      one data entry field (see 'zybox get --help')\n"
    "\n"
    "'zybox COMMAND --help' describes each command. Esc gives 27 in msg and\n"
    "yesno, 0 in menu, 1 in pick and 2 in get. Every failure (bad arguments, no\n"
    "usable terminal, a library error) gives 255 and a message on standard\n"
    "error; no answer has that number.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return zybox::Usage("missing command");
  const std::string_view command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (command == "--version") return zybox::Version();
  // Shifting by one puts the command's name in argv[0], which CollectWords skips because it starts
  // at index 1. For 'zybox msg Hi' argc is 3 here, and zybox_msg gets 2 with 'Hi' in argv[1].
  if (command == "msg") return zybox_msg(argc - 1, argv + 1);
  if (command == "menu") return zybox_menu(argc - 1, argv + 1);
  if (command == "pick") return zybox_pick(argc - 1, argv + 1);
  if (command == "get") return zybox_get(argc - 1, argv + 1);
  if (command == "yesno") return zybox_yesno(argc - 1, argv + 1);
  // The view becomes a std::string so that + can build the message; the temporary lives until
  // Usage returns.
  return zybox::Usage("unknown command '" + std::string(command) + "'");
}
