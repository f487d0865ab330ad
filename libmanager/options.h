// Start-up options of the library manager: the PELLORA environment variable
// first, then the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pellora {

inline constexpr char kDesignerName[] = "tessora";
inline constexpr char kSwapFileName[] = "$PELLORA.SWP";

struct Options {
  std::string designer_dir;        // /P: directory holding the designer
  std::string extension = "TXL";   // /E: default library extension
  std::string swap_dir;            // /Z: directory of the swap file (no effect)
  bool clear_before_sub = true;    // /C turns it off
  bool status_line_on_top = true;  // /S turns it off
  bool use_ems = true;             // /N turns it off (no effect)
  std::string library;             // as given, without the default extension
  bool help = false;               // --help
  bool version = false;            // --version
};

// Reads the options out of the words of the environment variable and of the
// command line, in that order (later words win). A word is an option when
// it starts with "/" and its letter is one of P E Z C S N (compared in either
// case): /P, /E and /Z take the rest of the word as their value. A word that
// names an existing file is a library name even when it starts with "/", so
// "/srv/app.txl" works; any other word is the library name.
Options ParseOptions(std::string_view env, const std::vector<std::string>& args);

// The words of a text, split at blanks.
std::vector<std::string> SplitWords(std::string_view text);

// The designer program: /P's directory + "/tessora" when that exists, else
// "tessora" in `self_dir` (the directory of this program), else along PATH;
// "" when none of them exists.
std::string FindDesigner(const Options& options, const std::string& self_dir);

// The library file name: the default extension added when it has none, and
// made absolute against the current directory.
std::string LibraryPath(std::string_view name, std::string_view extension);

// The swap file path ("C:\$PELLORA.SWP" unless /Z names a directory).
std::string SwapFile(const Options& options);

// Lines of --help.
std::vector<std::string> HelpLines();

}  // namespace pellora
