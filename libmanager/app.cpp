// The main loop, opening libraries, and the helpers every operation shares.
#include "libmanager/app.h"

#include <algorithm>
#include <cstdio>

#include "libmanager/screen_io.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/files.h"
#include "runtime/ground/system.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/country.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/pick.h"
#include "runtime/interact/sayget.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/image.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/window.h"

namespace pellora {


// Drives the main menu, opens and checks a library file, and supplies the message boxes, text
// prompts and image display that the other operations build on. Run shows the menu, turns the
// answer into a path and hands it to OpenLibrary; only when that succeeds does the browser start.
// The list state (entries_, order_, current_) belongs to the open library: Refresh rebuilds it
// from the directory and CloseLibrary empties it. Writer results go through Check, which shows the
// message and decides whether the library may stay open.
constexpr uint8_t kScanF1 = 0x3B;

// --- Shared helpers ----------------------------------------------------------

std::string FileErrorText(int dos_error, std::string_view file) {
  // A code outside this table still gives a message, without its number. The semicolon starts a
  // new line in the box: code 2 with A.LIB gives "Error.: Not found;File..: A.LIB".
  const char* text;
  switch (dos_error) {
    case 2: text = "Not found"; break;
    case 3: text = "Path not found"; break;
    case 4: text = "Too many open files"; break;
    case 5: text = "File access denied"; break;
    case 6: text = "Invalid file handle"; break;
    case 12: text = "Invalid file access code"; break;
    case 15: text = "Invalid drive"; break;
    case 100: text = "Disk read error"; break;
    case 101: text = "Disk write error"; break;
    case 102: text = "File not assigned"; break;
    case 103: text = "File not open"; break;
    case 104: text = "File not open for input"; break;
    case 105: text = "File not open for output"; break;
    case 106: text = "Invalid numeric format"; break;
    case 217: text = "Insufficient Memory"; break;
    default: text = "Undefined error"; break;
  }
  return std::string("Error.: ") + text + ";" + "File..: " + std::string(file);
}

void ShowFileError(int dos_error, std::string_view file) { Notice(FileErrorText(dos_error, file)); }

std::optional<std::string> AskText(std::string_view message, std::string_view prompt, int width,
                                   std::string_view initial, bool upper) {
  // The last line of the box holds the field; it is made wide enough for it.
  std::string box(message);
  // The field needs a line of its own, so the message must end in a separator before the blanks
  // are added. An empty message is tested first because back() needs a character.
  if (box.empty() || box.back() != ';') box += ';';
  box.append(prompt.size() + static_cast<size_t>(width), ' ');
  static constexpr char kLeaveOpen[] = {'\1'};
  const std::string_view leave(kLeaveOpen, 1);
  zynex::MessageBox(box, leave);
  const zynex::DialogState& st = zynex::Dialogs();
  // The box is already on the screen, but its position is not returned, so the layout is worked
  // out again from the same text and options. A different text or option here would put the field
  // beside its line.
  const zynex::MessageLayout layout =
      zynex::LayoutMessage(zynex::ParseMessage(box), zynex::ParseOptions(leave), zynex::ScreenRows(),
                           st.box.top_row, st.box.button_shadows);
  // Text lines start one row below the top of the box: with top 8 and three lines, the field is on
  // row 11.
  const int row = layout.top + static_cast<int>(layout.lines.size());
  const int col = layout.line_cols.empty() ? layout.left : layout.line_cols.back();

  std::string value(initial.substr(0, static_cast<size_t>(width)));
  zynex::PushColors();
  zynex::SetSayColor(static_cast<uint8_t>(st.box.text_fg | st.box.text_bg << 4));
  zynex::SetGetColor(0x1F);
  // Esc must be able to leave this field whatever the program's setting is; the setting is put
  // back after Read.
  const bool allow_esc = zynex::GetSettings().allow_esc;
  zynex::SetAllowEsc(true);
  zynex::SayGet(col, row, prompt, &value, zynex::kGetString, width, 0);
  if (upper) zynex::PICTURE("@!");
  // A value offered is kept by Enter and replaced by the first character typed.
  if (!value.empty()) zynex::ClearOnKey();
  zynex::Read();
  zynex::SetAllowEsc(allow_esc);
  zynex::PopColors();
  zynex::RemoveLastBox();
  // Esc and quit give no value, while Enter on a blank field gives an empty string. Callers that
  // need a name therefore test for both.
  if (zynex::ReadExitCode() == zynex::kReadEscape || zynex::ReadExitCode() == zynex::kReadQuit) return std::nullopt;
  return zynex::Trim(value);
}

std::optional<std::string> AskPath(std::string_view message, int width, std::string_view initial) {
  // The width counts code page 437 bytes, one per character, so the conversion comes before
  // AskText cuts the initial text to the field.
  auto typed = AskText(message, "", width, zynex::Cp437FromUtf8(initial), false);
  if (typed) *typed = zynex::Utf8FromCp437(*typed);
  return typed;
}

uint8_t Ask(std::string_view message, std::string_view buttons) {
  return zynex::MessageBox(message, "BUTTONS=" + std::string(buttons));
}

void Notice(std::string_view message) { zynex::MessageBox(message, ""); }

bool SafeScreenName(std::string_view name) { return zynex::ScreenNameProblem(name).empty(); }

namespace {

// Runs `show` with the image display switches set for it, restoring the
// menus-on-pop switch afterwards.
template <typename F>
void WithMenus(bool run_menu, bool status_top, F show) {
  // Only the menu switch is saved. The status line stays where this call puts it, so code that
  // depends on its position has to set it again, as Run does on leaving.
  zynex::DisplayOptions& opts = zynex::DisplayOpts();
  const bool menus = opts.menus_on_pop;
  opts.menus_on_pop = run_menu;
  if (status_top) zynex::SetStatusLineOnTop();
  else zynex::ClearStatusLineOnTop();
  show();
  opts.menus_on_pop = menus;
}

}  // namespace

void ShowLinked(std::string_view screen, bool run_menu) {
  WithMenus(run_menu, true, [&] { zynex::PopLibMem(HelpLibrary(), screen); });
}

bool ShowImage(std::span<const uint8_t> image, bool status_top) {
  zynex::ErrorState& err = zynex::Errors();
  // The caller's halt switch is saved before halting is turned off, so that a bad image comes back
  // as false instead of ending the program.
  const bool halt = err.halt;
  zynex::SetHaltOff();
  WithMenus(false, status_top, [&] { zynex::PopImage(image); });
  // The outcome has to be read before ClearError wipes the error number.
  const bool ok = zynex::ErrorNumber() == 0 && zynex::PopImageSucceeded();
  zynex::ClearError();
  err.halt = halt;
  return ok;
}

void Tone(int, int) { zynex::Beep(); }

// --- The manager -------------------------------------------------------------

LibManager::LibManager(Options options, std::string designer)
    : options_(std::move(options)), designer_(std::move(designer)) {}

int LibManager::marked_count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const BrowserEntry& e) { return e.marked; }));
}

void LibManager::Refresh() {
  // Marks are carried over by name, since positions shift when screens are added or removed. The
  // old list must stay whole until the new one is complete.
  if (!open_) return;
  std::vector<BrowserEntry> fresh;
  for (const zynex::LibraryEntry& e : library_.entries()) {
    BrowserEntry b{e.trimmed_name(), false};
    for (const BrowserEntry& old : entries_)
      if (old.name == b.name) b.marked = old.marked;
    fresh.push_back(b);
  }
  entries_ = std::move(fresh);
  // Keeps the selection inside a list that may have shrunk: index 7 with five entries left becomes
  // 4, and an empty list gives 0.
  current_ = std::clamp(current_, 0, std::max(0, static_cast<int>(entries_.size()) - 1));
  BuildOrder();
}

bool LibManager::OpenLibrary(const std::string& file) {
  // The previous library is given up first, so a refused file leaves none open.
  CloseLibrary();
  const int rc = library_.Open(file);
  switch (rc) {
    case zynex::kLibOk: break;
    case zynex::kLibNotALibrary: Notice(file + " is not a Tessora Screen Library."); return false;
    case zynex::kLibBadVersion: Notice(file + " is not a valid Tessora Screen Library."); return false;
    case zynex::kLibShortDirectory: return false;  // refused without a message
    case zynex::kLibCorrupt: Notice(file + " has a damaged screen directory."); return false;
    default: ShowFileError(rc, file); return false;
  }
  // Every valid entry must name an image inside the file: a damaged
  // directory is refused here rather than half-shown.
  int64_t size = 0;
  {
    // If the file cannot be opened here, size stays 0 and the check below refuses an entry that
    // ends beyond it.
    zynex::DosFile f;
    if (f.open(file, zynex::DosFileMode::Read) == zynex::kDosOk) f.size(&size);
  }
  for (const zynex::LibraryEntry& e : library_.entries()) {
    const auto off = e.offset();
    // The sum is taken in 64 bits. An entry at offset 9000 with size 4000 ends at 13000 and is
    // refused in a file of 12000 bytes.
    if (!off || *off < zynex::kLibFirstImage || *off + static_cast<int64_t>(e.size) > size) {
      Notice(file + " has a damaged screen directory.");
      return false;
    }
  }
  // Must be set before Refresh, which does nothing while no library is open.
  open_ = true;
  entries_.clear();
  current_ = 0;
  alt_order_ = false;
  Refresh();
  return true;
}

void LibManager::CloseLibrary() {
  // Resets only the list state; library_ itself is not touched. Indexes into entries() are no
  // longer valid afterwards.
  open_ = false;
  entries_.clear();
  order_.clear();
  current_ = 0;
}

bool LibManager::Check(int result, std::string_view file) {
  // Results that return directly leave the library open and the list as it was, and an abort by
  // the user is silent. Results that break out of the switch are read or file errors and close it.
  switch (result) {
    case zynex::kLibOk: return true;
    case zynex::kLibAborted: return false;
    case zynex::kLibFull: Notice("Library is full, cannot append screens."); return false;
    case zynex::kLibNoScreenLeft: Notice("Too many screens marked for deletion.  At least one must remain."); return false;
    case zynex::kLibTooLarge: Notice("The library would grow beyond 999999 bytes.;Nothing was changed."); return false;
    case zynex::kLibNameExists: Notice("That name already exists in library."); return false;
    case zynex::kLibLocked: Notice("The library is in use by another program.;Nothing was changed."); return false;
    case zynex::kLibNotALibrary:
    case zynex::kLibBadVersion:
    case zynex::kLibShortDirectory:
    case zynex::kLibCorrupt:
      Notice("ERROR reading screen library: " + std::string(file));
      break;
    case 101: Notice("Disk write error"); break;
    default: ShowFileError(result, file); break;
  }
  // After a file error in the library itself the library is closed; the
  // file on disk is still the one before the failed change.
  CloseLibrary();
  return false;
}

void LibManager::Run() {
  if (!options_.library.empty()) {
    const std::string file = LibraryPath(options_.library, options_.extension);
    // A start-up library that is absent or refused falls through to the main menu, which also
    // follows when the browser is left.
    if (zynex::PathExists(file) && OpenLibrary(file)) Browse();
  }
  for (;;) {
    ClearDisplay();
    // F1 ends the menu as a hot key and shows what a library is.
    zynex::MenuState& menu = zynex::Menu();
    // The hot keys are shared menu state, so they are replaced for this one menu and restored
    // before another screen is shown.
    const std::string hot = menu.hot_keys;
    menu.hot_keys = std::string(1, static_cast<char>(kScanF1));
    ShowLinked("pellora", true);
    menu.hot_keys = hot;
    if (menu.exit_key == kScanF1) {
      ShowLinked("newhelp", false);
      zynex::ReadKeyByte();
      continue;
    }
    // 1 opens and 2 creates; any other number ends the loop.
    const int choice = menu.choice_number;
    if (choice == 1) {
      // The field starts with a wildcard, so Enter alone leads to the pick list. With extension
      // LIB it holds "*.LIB".
      const auto name = AskPath("Enter Library filename: ;", 50, "*." + options_.extension);
      if (!name || name->empty()) continue;
      std::string file = *name;
      if (file.find_first_of("*?") != std::string::npos) {
        file = zynex::PickFile(file);
        // Nothing was picked, so the menu comes back without a message.
        if (file.empty()) continue;
      }
      file = LibraryPath(file, options_.extension);
      if (!zynex::PathExists(file)) {
        Notice(file + " not found!");
        continue;
      }
      if (OpenLibrary(file)) Browse();
    } else if (choice == 2) {
      CreateLibrary();
    } else {
      break;
    }
  }
  zynex::SetStatusLineOnTop();
  ClearDisplay();
}

}  // namespace pellora
