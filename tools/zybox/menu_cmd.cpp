// zybox menu: a string menu.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "tools/zybox/commands.h"

namespace {

// Shows one string as a menu and reports the chosen item on standard output and in the exit
// status. The entry point collects the words, converts the single menu argument from UTF-8 to code
// page 437, and folds stray directives behind the items. Usage errors, a menu of blanks included,
// are settled before the terminal opens, and the result is printed after it closes.
constexpr char kHelp[] =
    "Usage: zybox menu [--initial N] MENU\n"
    "Shows a menu built from MENU and lets the user choose one item.\n"
    "\n"
    "MENU holds the items separated by ';'. In an item, [x] makes x the hot\n"
    "letter (drawn in colour, brackets not shown); [[x]] shows [x] and makes x\n"
    "the hot letter. Without any ';' the menu is one line whose choices are its\n"
    "words. Directives: CENTERTEXT centres the items, HEADING=\"text\" puts a\n"
    "heading in the frame. They may stand anywhere, also between two ';' of\n"
    "their own: such a part is no item.\n"
    "\n"
    "Keys: arrows, Space and Tab move the bar, Enter or a hot letter chooses,\n"
    "Esc or a right click cancels.\n"
    "\n"
    "  --initial N   start with the bar on item N\n"
    "\n"
    "Prints the chosen item's hot letter, a tab and its text. The exit status\n"
    "is the item number, 0 when nothing was chosen.\n";


// The parts of a menu string between ';', a HEADING="..." text kept whole.
std::vector<std::string> SplitMenu(const std::string& menu) {
  // Starts with one empty part, so an empty menu still gives one part and parts.back() is valid
  // throughout.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (size_t i = 0; i < menu.size(); ++i) {
    const char c = menu[i];
    if (c == '"' && !quoted) {
      // Opens a heading's text only after HEADING and "=", blanks between.
      size_t k = parts.back().find_last_not_of(' ');
      // For HEADING =" the last non-blank is the '=' at k = 8; before is then "HEADING " with end
      // = 6, and substr(0, 7) matches the word. A quote elsewhere is ordinary text, and a ';'
      // after it still splits.
      if (k != std::string::npos && parts.back()[k] == '=') {
        const std::string before = parts.back().substr(0, k);
        const size_t end = before.find_last_not_of(' ');
        quoted = end != std::string::npos && end + 1 >= 7 &&
                 zynex::AsciiUpper(before.substr(end + 1 - 7, 7)) == "HEADING";
      }
    } else if (c == '"') {
      quoted = false;
    } else if (c == ';' && !quoted) {
      parts.emplace_back();
      continue;
    }
    parts.back().push_back(c);
  }
  return parts;
}

// The menu string with every part that holds only directives (HEADING,
// CENTERTEXT, STAYON) moved behind the last item, so that a directive
// written anywhere neither moves the items nor adds an empty row.
std::string FoldDirectives(const std::string& menu) {
  const std::vector<std::string> parts = SplitMenu(menu);
  // A single part has no ';' to reorder around, so the string goes back untouched.
  if (parts.size() < 2) return menu;
  std::string items, directives;
  size_t item_count = 0;
  for (const std::string& part : parts) {
    const zynex::MenuSpec parsed = zynex::ParseMenuString(part);
    // Both halves matter: a part mixing a directive with item text stays an item, and so does an
    // empty part without a directive.
    const bool only_directives = (parsed.heading_given || parsed.centre || parsed.stay_on) &&
                                 parsed.items.size() == 1 && zynex::AllBlanks(parsed.items[0].text);
    if (only_directives) {
      directives += " " + part;
    } else {
      // Counts items instead of testing items for emptiness, so a leading empty item keeps its
      // ';'. For example, "A;CENTERTEXT;B" becomes "A;B CENTERTEXT".
      items += (item_count++ ? ";" : "") + part;
    }
  }
  return directives.empty() ? menu : items + directives;
}

}  // namespace

int zybox_menu(int argc, char** argv) {
  std::vector<std::string> words;
  int initial = 1;
  const auto status = zybox::CollectWords(argc, argv, kHelp, words, [&](int& i) {
    if (std::string_view(argv[i]) != "--initial") return zybox::kNotAnOption;
    if (i + 1 >= argc) return zybox::Usage("menu: --initial needs a number");
    char* end = nullptr;
    // Advancing i through the reference makes CollectWords skip the number. The check below
    // refuses "", "3x" and, as strtol clamps on overflow, huge values.
    const long n = std::strtol(argv[++i], &end, 10);
    if (end == argv[i] || *end != '\0' || n < 1 || n > 50)
      return zybox::Usage("menu: --initial needs an item number from 1 to 50");
    initial = static_cast<int>(n);
    return zybox::kOptionTaken;
  });
  // Tests whether a status is present, not its value: --help yields 0 and must still end here.
  if (status) return *status;
  if (words.empty()) return zybox::Usage("menu: missing MENU");
  if (words.size() > 1) return zybox::Usage("menu: too many arguments (quote the menu)");

  const std::string menu = FoldDirectives(zybox::FromShell(words[0], false));
  {
    const zynex::MenuSpec parsed = zynex::ParseMenuString(menu);
    bool any = false;
    for (const auto& item : parsed.items) any = any || !zynex::AllBlanks(item.text);
    if (!any) return zybox::Usage("menu: the menu has no items");
  }
  if (!zybox::OpenTerminal()) return zybox::kFailureStatus;
  zynex::SetMenuInitialChoice(initial);
  zynex::StringMenu(menu);
  const zynex::StringMenuResult result = zynex::MenuResult();
  zybox::CloseTerminal();
  // Choice 0 prints nothing, so a cancelled menu leaves standard output empty.
  if (result.choice > 0)
    std::printf("%s\t%s\n", zybox::ToShell(std::string(1, static_cast<char>(result.key))).c_str(),
                zybox::ToShell(result.text).c_str());
  std::fflush(stdout);
  return result.choice;
}
