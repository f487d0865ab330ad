#include "popper/trovex.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "runtime/database/browse/start.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/image.h"
#include "runtime/screen/library.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/window.h"
#include "runtime/ground/strutil.h"

namespace trovex {

namespace {

namespace platform = zynex::platform;

// A stand-alone screen file is read only in its first 8000 bytes.
constexpr size_t kMaxScreenFile = 8000;

// A message line; names in it may hold control characters, which a terminal
// gets shown.
void Say(std::FILE* out, const std::string& line) {
  const std::string text = zynex::TerminalText(fileno(out), line) + '\n';
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

// Installs a machine on a new console and starts the runtime with the
// popper's settings. False when no console could be had.
bool StartScreen(const Options& o, const ConsoleFactory& make_console) {
  std::string error;
  std::unique_ptr<platform::Console> console = make_console(&error);
  if (!console) {
    Say(stderr, "trovex: cannot use the terminal" + (error.empty() ? std::string() : ": " + error));
    return false;
  }
  // The popped screen stays on the terminal when the program ends.
  console->set_keep_screen_on_exit(true);
  zynex::StartSet units;
  units.output = true;
  units.dbf = true;
  zynex::Start(std::move(console), units);

  zynex::MenuState& menu = zynex::Menu();
  menu.choice_number = 0;
  menu.esc_enable = o.esc;
  menu.side_exit_enable = false;
  menu.arrow_exit_enable = false;
  if (o.numlock_off) menu.numlock_control_off = true;
  zynex::DisplayOpts().blink_on_vga = true;
  if (o.status_bottom) zynex::ClearStatusLineOnTop();
  if (o.mono) zynex::InstallColorMap(zynex::MonochromeColorMap());
  return true;
}

// The screen was shown: cursor to column 1, row 2, and the choice as exit
// code. The program ends next, so the screen goes out with the end.
int Shown() {
  zynex::SetCursorAtExit(0, 1);
  return zynex::Menu().choice_number & 0xFF;
}

// Takes the terminal back to what it showed before, for a message.
void DropScreen() {
  zynex::Stop(/*drop_screen=*/true);
}

int StandAlone(const Options& o, const ConsoleFactory& make_console, std::FILE* out) {
  const std::string file = zynex::AddExtension(o.names[0].substr(0, kMaxNameLength), "SQZ");
  const std::optional<std::vector<uint8_t>> image = zynex::ReadScreenFile(file, kMaxScreenFile);
  if (!image) {
    Say(out, ScreenNotFoundMessage(file));
    return kNotFoundExit;
  }
  if (!StartScreen(o, make_console)) return kNotFoundExit;
  // Halting is on: an invalid file ends the program through the error panel.
  zynex::SetHaltOn();
  zynex::PopImage(*image);
  return Shown();
}

int FromLibrary(const Options& o, const ConsoleFactory& make_console, std::FILE* out) {
  const std::string screen = o.names.empty() ? std::string() : o.names[0].substr(0, kMaxNameLength);
  const std::string given = o.names.size() < 2 ? std::string() : o.names[1].substr(0, kMaxNameLength);
  if (HasWildcard(given)) {
    Say(out, IllegalLibraryNameMessage(given));
    return kNotFoundExit;
  }
  const std::string library = zynex::AddExtension(given, "TXL");
  zynex::SetHaltOff();
  zynex::ClearError();
  // Kept open: the pop reads the screen from the same opening.
  zynex::OpenLibrary(1, library, true);
  if (zynex::ErrorNumber() != 0) {
    Say(out, LibraryNotOpenedMessage(library));
    return kNotFoundExit;
  }
  // A screen that is not in the directory is reported before the terminal
  // is taken over.
  const std::vector<zynex::LibraryEntry> dir = zynex::LibraryDirectory(1);
  const std::string key = zynex::LibraryKey(screen, true);
  const int index = zynex::FindLibraryName(
      static_cast<int>(dir.size()), [&](int i) { return dir[i].name.data(); }, key);
  if (index < 0) {
    Say(out, NotInLibraryMessage(screen, library));
    return kNotFoundExit;
  }
  if (!StartScreen(o, make_console)) return kNotFoundExit;
  zynex::PopLib(1, screen);
  if (zynex::ErrorNumber() == 0) return Shown();
  DropScreen();
  Say(out, NotInLibraryMessage(screen, library));
  return kNotFoundExit;
}

}  // namespace

int Run(const Options& options, const ConsoleFactory& make_console, std::FILE* out) {
  if (options.names.size() == 1) return StandAlone(options, make_console, out);
  return FromLibrary(options, make_console, out);
}

}  // namespace trovex
