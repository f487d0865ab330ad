// zybox msg: a message box.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/interact/dialog.h"
#include "tools/zybox/commands.h"

namespace {

// Shows a message box and translates the one-byte answer into printed text and an exit status; the
// Yes/No question is the same box with a fixed button bar and its own mapping. Both check their
// arguments first, then open the terminal, run the box, close the terminal and only then print. A
// plain box that was merely closed reports 0, while one with buttons or keys reports the answer's
// code.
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
    "The answer is printed when it is a printable character. Exit status: 0\n"
    "when the box is closed (no OPTIONS, \\0 to \\4) or after a time-out; with\n"
    "buttons or keys the answer's character code (the upper-case letter or key,\n"
    "128 + the scan code for a function or cursor key); 27 for Esc; 255 for a\n"
    "failure.\n";

// True when the options ask for an answer (buttons or a list of keys) rather
// than only for the box to be closed.
bool AsksForAnAnswer(const std::string& options) {
  // Works on converted options: a typed \2 is by now the single byte 2 and gives false, while 'YN'
  // gives true. The cast matters where char is signed, as a byte of 128 or more would be negative
  // and pass for a code up to 4.
  return !(options.empty() || (options.size() == 1 && static_cast<uint8_t>(options[0]) <= 4));
}

}  // namespace

int zybox_msg(int argc, char** argv) {
  std::vector<std::string> words;
  if (const auto status = zybox::CollectWords(argc, argv, kHelp, words)) return *status;
  if (words.empty()) return zybox::Usage("msg: missing MESSAGE");
  if (words.size() > 2) return zybox::Usage("msg: too many arguments (quote the message and the options)");

  const std::string message = zybox::FromShell(words[0], true);
  const std::string options = words.size() > 1 ? zybox::FromShell(words[1], true) : std::string();
  if (!zybox::OpenTerminal()) return zybox::kFailureStatus;
  const uint8_t answer = zynex::MessageBox(message, options);
  zybox::CloseTerminal();
  // Esc, the 0 of a time-out and the codes from 128 up for function and cursor keys print nothing;
  // they show only in the exit status.
  if (answer >= 32 && answer < 127) std::printf("%c\n", answer);
  std::fflush(stdout);
  // Must come before the next test, which would turn Esc in a box without buttons or keys into 0.
  // With a 'Y' button the next line returns 89.
  if (answer == zybox::kEscStatus) return zybox::kEscStatus;
  return AsksForAnAnswer(options) ? answer : 0;
}

namespace {

constexpr char kYesNoHelp[] =
    "Usage: zybox yesno MESSAGE\n"
    "Asks MESSAGE (the same directives as 'zybox msg') with the buttons Yes and\n"
    "No and prints Y or N. Exit status 0 for Yes, 1 for No, 27 for Esc or after\n"
    "a time-out, 255 for a failure, so that 'if zybox yesno ...' reads as it\n"
    "should.\n";

}  // namespace

int zybox_yesno(int argc, char** argv) {
  std::vector<std::string> words;
  if (const auto status = zybox::CollectWords(argc, argv, kYesNoHelp, words)) return *status;
  if (words.empty()) return zybox::Usage("yesno: missing MESSAGE");
  if (words.size() > 1) return zybox::Usage("yesno: too many arguments (quote the message)");
  const std::string message = zybox::FromShell(words[0], true);
  // Checked after conversion and before the terminal opens, so the complaint reaches standard
  // error without a box appearing.
  if (message.empty()) return zybox::Usage("yesno: the message is empty");
  if (!zybox::OpenTerminal()) return zybox::kFailureStatus;
  // The box answers with a button's first letter, so the two labels must begin with the Y and N
  // tested below.
  const uint8_t answer = zynex::MessageBox(message, "BUTTONS= Yes   No");
  zybox::CloseTerminal();
  if (answer == 'Y' || answer == 'N') std::printf("%c\n", answer);
  std::fflush(stdout);
  // A time-out answers 0, which returned as it is would read as Yes; everything but Y and N
  // therefore becomes the Esc status.
  return answer == 'Y' ? 0 : answer == 'N' ? 1 : zybox::kEscStatus;
}
