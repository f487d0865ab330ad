// The library manager: the main menu, the browser over one library's screens
// and the operations of its options menu. Everything runs on the current
// machine, so tests drive it through the headless console.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "libmanager/options.h"
#include "runtime/screen/library.h"

namespace pellora {

// The help library linked into the program.
std::span<const uint8_t> HelpLibrary();

// One screen of the browser list.
struct BrowserEntry {
  std::string name;   // without padding
  bool marked = false;
};

class LibManager {
 public:
  explicit LibManager(Options options, std::string designer = {});

  // Start-up text (main loop): opens the library given at start when it
  // exists, then runs the main menu until it is left.
  void Run();

  // --- Pieces the main loop and the browser use (public for tests) ---------

  // Opens a library; false (with the message shown) when it is refused.
  bool OpenLibrary(const std::string& file);
  // Runs the browser on the open library until Esc or X.
  void Browse();

  // Options menu operations on the open library (choice numbers 1 to 9).
  void RunOption(int choice);
  void RenameCurrent();
  void Extract(bool ask_one_or_all);
  void AppendScreens();
  void Pack();
  void WriteNameList();
  void WriteTextFiles();
  void ChangeDirectory();
  void RunDesigner();
  void UpdateCurrent();
  void LibraryInfo();
  void CreateLibrary();
  // Runs a program through the swapping executor; an empty command is a
  // shell. Shows the executor's failure messages. True when the child ran.
  bool RunProgram(const std::string& program, const std::string& args);

  // Appends one SQZ file (confirming as asked). False when it was not added.
  bool AppendFile(const std::string& path, bool confirm);

  // State.
  const Options& options() const { return options_; }
  const std::string& designer() const { return designer_; }
  zynex::ScreenLibrary& library() { return library_; }
  bool library_open() const { return open_; }
  std::vector<BrowserEntry>& entries() { return entries_; }
  int current() const { return current_; }  // 0-based index into entries()
  void set_current(int index) { current_ = index; }
  int marked_count() const;
  bool top_line() const { return top_line_; }

 private:
  // Browser.
  void ShowCurrent();
  void DrawTopLine(bool sub_screen, bool has_menu);
  uint8_t ReadBrowserKey();
  void Step(int delta);
  void BuildOrder();
  void ToggleMark();
  void ShowHelp(std::string_view screen);
  void Refresh();  // entries from the library directory, keeping marks by name

  // Library changes.
  bool AppendImage(const std::string& path, const std::vector<uint8_t>& image, bool confirm);
  bool ExtractTo(int index, const std::string& file, bool ask_overwrite);
  bool PackMarked(const std::vector<bool>& remove, bool ask_abort);
  // Reports a writer result that is not kLibOk; true when it was kLibOk.
  bool Check(int result, std::string_view file);
  void CloseLibrary();

  Options options_;
  std::string designer_;
  zynex::ScreenLibrary library_;
  bool open_ = false;
  std::vector<BrowserEntry> entries_;
  int current_ = 0;
  bool alt_order_ = false;
  std::vector<int> order_;          // alternative order: index per position
  bool top_line_ = true;
  int last_option_ = 1;
};

// --- Shared helpers ----------------------------------------------------------

// The file error routine: "Error.: " + text + ";" + "File..: " + name.
std::string FileErrorText(int dos_error, std::string_view file);
void ShowFileError(int dos_error, std::string_view file);

// Text input in a message box: `message` (its last line left for the field),
// a field of `width` characters after `prompt`, upper case when `upper`.
// Nothing after Esc; the text is trimmed.
std::optional<std::string> AskText(std::string_view message, std::string_view prompt, int width,
                                   std::string_view initial, bool upper);

// AskText for a file or directory name: the field edits code page 437,
// `initial` and the answer are paths (UTF-8).
std::optional<std::string> AskPath(std::string_view message, int width, std::string_view initial);

// A message box with buttons; the hot letter of the answer (27 for Esc).
uint8_t Ask(std::string_view message, std::string_view buttons);
// A notice that waits for a key.
void Notice(std::string_view message);

// A screen name that is safe as a file name (see zynex::ScreenNameProblem).
bool SafeScreenName(std::string_view name);

// Pops a screen of the help library (status line on top); its menu runs
// when `run_menu`.
void ShowLinked(std::string_view screen, bool run_menu);
// Shows an image without running its menu, the status line on top or at the
// bottom. False when it could not be shown (the error does not halt).
bool ShowImage(std::span<const uint8_t> image, bool status_top);

// Beeps at `hz` for `ms` (the terminal bell).
void Tone(int hz, int ms);

// Installs the fatal-error exit: a halting runtime error shows the "error"
// screen with the error number and the free memory, then ends the program.
void InstallFatalExit();
void ShowFatalPanel(int number);

}  // namespace pellora
