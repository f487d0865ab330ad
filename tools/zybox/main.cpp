// zybox: message boxes, string menus, file pickers and data entry fields for
// shell scripts, drawn on the terminal; the answer goes to standard output
// and the exit status.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/zybox/commands.h"

namespace {

constexpr char kHelp[] =
    "Usage: zybox COMMAND [ARGUMENTS]\n"
    "Shows a dialog on the terminal and hands the answer back to the shell.\n"
    "\n"
    "Commands:\n"
    "  msg MESSAGE [OPTIONS]     message box; the exit status is the answer's\n"
    "                            character code (0 after a time-out, 27 for Esc)\n"
    "  menu [--initial N] MENU   string menu; prints the hot letter, a tab and\n"
    "                            the item; the exit status is the item number\n"
    "                            (0 when nothing was chosen)\n"
    "  pick [--tag] REQUEST      file picker; prints the chosen file name(s);\n"
    "                            exit status 0, or 1 when nothing was chosen\n"
    "  get [OPTIONS] PROMPT      one data entry field (see 'zybox get --help')\n"
    "\n"
    "'zybox COMMAND --help' describes each command. A library error ends zybox\n"
    "with the error panel and the error number (low 8 bits) as exit status;\n"
    "bad arguments give status 2.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return zybox::Usage("missing command");
  const std::string_view command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (command == "msg") return zybox_msg(argc - 1, argv + 1);
  if (command == "menu") return zybox_menu(argc - 1, argv + 1);
  if (command == "pick") return zybox_pick(argc - 1, argv + 1);
  if (command == "get") return zybox_get(argc - 1, argv + 1);
  return zybox::Usage("unknown command '" + std::string(command) + "'");
}
