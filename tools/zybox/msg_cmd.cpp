// zybox msg: a message box.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/interact/dialog.h"
#include "tools/zybox/commands.h"

namespace {

constexpr char kHelp[] =
    "Usage: zybox msg MESSAGE [OPTIONS]\n"
    "Shows MESSAGE in a framed box and waits for the answer OPTIONS ask for.\n"
    "\n"
    "MESSAGE holds lines separated by ';' and may carry:\n"
    "  CENTERTEXT   centre every line (a single line is always centred)\n"
    "  TIMEOUT=n    close the box by itself after n seconds (answer 0)\n"
    "  \\1 bright, \\2 normal, \\3 highlight, \\4 blinking, \\5 reversed colours\n"
    "  for the rest of the line; \\0 back to the line's own colours\n"
    "\n"
    "OPTIONS (default: any key or a click closes the box):\n"
    "  'BUTTONS= Yes No'  a button bar; the answer is the chosen button's\n"
    "                     first letter (arrows, Tab or Space move, Enter or\n"
    "                     the letter chooses, Esc cancels)\n"
    "  \\2                 any key, with \" Press any key... \" in the frame\n"
    "  \\3, \\4             the same, scrolling, or in reversed frame colours\n"
    "  \\0, \\1             draw the box and end at once\n"
    "  other text         only the keys it holds answer (letters in any case)\n"
    "\n"
    "The answer is printed when it is a printable character. The exit status\n"
    "is its character code: the upper-case letter or key, 27 for Esc, 0 after a\n"
    "time-out, 128 + the scan code for a function or cursor key.\n";

}  // namespace

int zybox_msg(int argc, char** argv) {
  std::vector<std::string> words;
  if (const auto status = zybox::CollectWords(argc, argv, kHelp, words)) return *status;
  if (words.empty()) return zybox::Usage("msg: missing MESSAGE");
  if (words.size() > 2) return zybox::Usage("msg: too many arguments (quote the message and the options)");

  const std::string message = zybox::FromShell(words[0], true);
  const std::string options = words.size() > 1 ? zybox::FromShell(words[1], true) : std::string();
  if (!zybox::OpenTerminal()) return zybox::kUsageStatus;
  const uint8_t answer = zynex::MessageBox(message, options);
  zybox::CloseTerminal();
  if (answer >= 32 && answer < 127) std::printf("%c\n", answer);
  std::fflush(stdout);
  return answer;
}
