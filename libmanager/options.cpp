/*
 * Turns the start-up words into an Options record and derives the program and file paths from it.
 * ParseOptions puts the words of the environment text ahead of the arguments and offers each to
 * TakeOption; a word that is refused there becomes part of the library name. The path functions
 * work only from the values passed to them and the file system, and nothing is kept between calls.
 */
#include "libmanager/options.h"

#include <filesystem>

#include "runtime/ground/strutil.h"
#include "runtime/screen/swapexec.h"

namespace pellora {

namespace {

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// Takes one option word; false when the word is not an option.
bool TakeOption(const std::string& word, Options& o) {
  // The file test runs before the letter is looked at, so an existing path such as "/srv/app.txl"
  // is not taken for the option S.
  if (word.size() < 2 || word[0] != '/' || IsRegularFile(word)) return false;
  const std::string value = word.substr(2);
  switch (zynex::AsciiUpper(word[1])) {
    case 'P': o.designer_dir = value; return true;
    case 'E': {
      std::string ext;
      for (char c : value)
        if (c != '.' && ext.size() < 3) ext.push_back(zynex::AsciiUpper(c));
      if (!ext.empty()) o.extension = ext;
      return true;
    }
    case 'Z': o.swap_dir = value; return true;
    // The switches take no value. A longer word such as "/Cx" is refused and so goes into the
    // library name.
    case 'C': if (!value.empty()) return false; o.clear_before_sub = false; return true;
    case 'S': if (!value.empty()) return false; o.status_line_on_top = false; return true;
    case 'N': if (!value.empty()) return false; o.use_ems = false; return true;
    default: return false;
  }
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    // Each turn skips a run of blanks and takes the text up to the next one, so repeated or
    // trailing blanks give no empty words.
    const size_t b = text.find_first_not_of(" \t", i);
    if (b == std::string_view::npos) break;
    size_t e = text.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = text.size();
    words.emplace_back(text.substr(b, e - b));
    i = e;
  }
  return words;
}

Options ParseOptions(std::string_view env, const std::vector<std::string>& args) {
  Options o;
  std::vector<std::string> words = SplitWords(env);
  for (const std::string& a : args) {
    // These flags are recognised only among the arguments; the environment words do not pass
    // through this test.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else words.push_back(a);
  }
  // The command-line words are joined: a library name may hold blanks.
  std::string name;
  for (const std::string& w : words) {
    if (TakeOption(w, o)) continue;
    // Words are joined with one blank, so "my" and "lib" name the library "my lib".
    if (!name.empty()) name += ' ';
    name += w;
  }
  o.library = name;
  return o;
}

std::string FindDesigner(const Options& options, const std::string& self_dir) {
  for (const std::string& dir : {options.designer_dir, self_dir}) {
    // An empty directory, from an unset /P or an unreadable program path, is skipped here.
    if (!IsDirectory(dir)) continue;
    const std::string p = (std::filesystem::path(dir) / kDesignerName).string();
    if (!zynex::FindProgram(p).empty()) return p;
  }
  return zynex::FindProgram(kDesignerName);
}

std::string LibraryPath(std::string_view name, std::string_view extension) {
  const std::string with_ext = zynex::AddExtension(name, extension);
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(with_ext, ec);
  // If the path cannot be made absolute, the name with its extension is returned as it stands.
  return ec ? with_ext : p.lexically_normal().string();
}

std::string SwapFile(const Options& options) {
  if (options.swap_dir.empty()) return std::string("C:\\") + kSwapFileName;
  return (std::filesystem::path(options.swap_dir) / kSwapFileName).string();
}

std::vector<std::string> HelpLines() {
  return {
      "Usage: pellora [OPTIONS] [LIBRARY]",
      "The screen library manager: shows the screens of a TXL library one by one,",
      "marks, appends, replaces, renames, extracts, packs and lists them, and runs",
      "the designer (tessora) on a screen to take the edited screen back.",
      "",
      "Options (also taken from the PELLORA environment variable, before these):",
      "  /Pdir   directory holding tessora (else beside pellora, else on PATH)",
      "  /Eext   default library extension instead of TXL",
      "  /Zdir   directory for the swap file $PELLORA.SWP (accepted, no effect)",
      "  /C      do not clear the display before showing a sub-screen",
      "  /S      show screens with the status line at the bottom",
      "  /N      do not swap to EMS (accepted, no effect)",
      "  --help, --version",
      "",
      "LIBRARY is opened when it exists; without it the main menu offers to open",
      "or create one.",
  };
}

}  // namespace pellora
