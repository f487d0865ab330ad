/*
 * Carries a designer session from the command line to the restored terminal. RunDesigner saves the
 * terminal's state and sets up the screens in StartDesigner, lets MainLoop fetch and run one
 * command code at a time, and puts the terminal back in EndDesigner. The steps share one Designer:
 * d.loop holds the flags that end or skip the loop, d.screen the design being edited, and d.dos
 * what has to be restored. Commands are looked up in d.commands, which must be filled before
 * StartDesigner, because a start-up file is loaded through it.
 */
#include "designer/core/app.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "designer/core/compose.h"
#include "designer/core/config.h"
#include "designer/core/cursor.h"
#include "designer/core/customize.h"
#include "designer/core/dialogs.h"
#include "designer/core/infoscreens.h"
#include "designer/core/keyreader.h"
#include "designer/core/menus.h"
#include "designer/core/opening.h"
#include "designer/core/shell.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/files.h"
#include "runtime/ground/system.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/database/output.h"
#include "runtime/database/browse/start.h"
#include "runtime/database/vfile.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"
#include "runtime/screen/image.h"
#include "runtime/screen/swapexec.h"
#include "runtime/screen/window.h"

namespace tessora {

namespace {

bool IsSwitch(const std::string& a) {
  // "-m" and "/M" pass, "/home/me/MAIN.SQZ" does not because of its second slash. A lone "-"
  // passes as well, and ParseArgs then ignores it.
  if (a.size() < 1 || (a[0] != '/' && a[0] != '-')) return false;
  // A path such as /home/me/MAIN.SQZ is a file name, never a switch.
  return a.find('/', 1) == std::string::npos;
}

// Size state for the display rows found.
int SizeStateForRows(int rows) {
  // Any other height, 25 included, counts as state 2. State 1 cannot be told from the rows, since
  // 24-line mode runs on a 25-row display; ApplyStartupSize sets it.
  switch (rows) {
    case 43: return 3;
    case 50: return 4;
    case 60: return 5;
    case 66: return 6;
    default: return 2;
  }
}

// Sets up the working state; false when memory is short.
bool SetUpWorkingState(Designer& d) {
  // Two screen buffers, the undo copies and the two data-field tables.
  constexpr size_t kNeeded = 4 * kScreenBytes + 2 * zynex::kMaxFields * zynex::kFieldRecordSize;
  // The test is on the largest single block, not on the total free, and comes before any state is
  // changed.
  if (zynex::HeapLargestBlock() < kNeeded) {
    Notice(d, "There is not enough memory to run Tessora. CENTERTEXT");
    return false;
  }
  zynex::MouseState& ms = zynex::Mouse();
  ms.left_handed = d.settings.left_handed();
  ms.double_click_ticks = d.settings.double_click_ticks();
  d.current.template_name = d.settings.template_name();
  // Monochrome colours come from the -M switch or from a display without colour, whichever
  // applies.
  d.current.mono_colors = d.options.mono || !zynex::IsColorDisplay();
  SetDesignerDialogColors(d.current.mono_colors);
  auto& disp = zynex::Video();
  d.screen.rows = std::min(disp.rows, kMaxRows);
  d.screen.size_state = SizeStateForRows(d.screen.rows);
  // A status row above 1 means the bottom line and follows the real height, so 25 becomes 50 on a
  // 50-row display; 0 and 1 stay as they are.
  if (d.screen.status_row > 1) d.screen.status_row = d.screen.rows;
  d.screen.sub_screen = {1, 1, kScreenWidth, d.screen.rows};
  // The second screen gets the same geometry and attribute, so that both agree when the screens
  // are swapped.
  d.other.rows = d.screen.rows;
  d.other.size_state = d.screen.size_state;
  d.other.status_row = d.screen.status_row;
  d.other.status_restore_row = d.screen.status_restore_row;
  d.other.attr = d.screen.attr;
  d.other.sub_screen = d.screen.sub_screen;
  d.screen.data_areas_visible = d.other.data_areas_visible = d.settings.show_fields();
  return true;
}

// The start-up screen size of the configuration, where the display has it.
void ApplyStartupSize(Designer& d) {
  // Needs the size state that SetUpWorkingState has set: a wish equal to it, or outside 1 to 6,
  // changes nothing.
  const int want = d.settings.screen_size();
  if (want < 1 || want > 6 || want == d.screen.size_state) return;
  if (want == 1) {
    // 24-line mode: the status line has a row of its own.
    if (d.screen.rows != 25) return;
    // The display keeps its 25 rows here; only the state changes, and a status row of 0 becomes 1
    // so that the line has a place.
    d.screen.size_state = 1;
    if (d.screen.status_row == 0) d.screen.status_row = 1;
  } else if (!zynex::IsColorDisplay() || !SetScreenSize(d, want)) {
    return;
  }
  d.other.rows = d.screen.rows;
  d.other.size_state = d.screen.size_state;
  d.other.status_row = d.screen.status_row;
  d.screen.sub_screen = d.other.sub_screen = {1, 1, kScreenWidth, d.screen.rows};
}

void ClearScreen(Designer& d) { d.screen.Fill(1, 1, kScreenWidth, d.screen.rows, ' ', 0x07); }

// Started with the terminal's current screen: what the display holds becomes the design.
void TakeCurrentScreen(Designer& d) {
  // Must run before the first Compose, while the display still holds what the terminal showed.
  for (int row = 1; row <= d.screen.rows; ++row)
    std::memcpy(d.screen.CellBytes(1, row), video::CellBytes(1, row), kRowBytes);
}

}  // namespace

// Arguments that are not switches are joined with single blanks, so a file name with spaces works
// unquoted: "my" and "screen.sqz" become "my screen.sqz". Switches with an unknown letter are
// dropped without a message.
Options ParseArgs(const std::vector<std::string>& args) {
  Options o;
  std::string name;
  bool names_only = false;
  for (const std::string& a : args) {
    if (!names_only) {
      if (a == "--") {
        names_only = true;
        continue;
      }
      if (a == "--help") {
        o.help = true;
        continue;
      }
      if (a == "--version") {
        o.version = true;
        continue;
      }
      if (IsSwitch(a)) {
        // Only the first letter after the sign counts, in either case, so "-mono" acts as "-M".
        const char c = a.size() > 1 ? zynex::AsciiUpper(a[1]) : 0;
        if (c == 'I') o.current_screen = true;
        if (c == 'M') o.mono = true;
        if (c == 'N') o.no_ems = true;
        if (c == 'O') o.no_mouse_save = true;
        if (c == 'V') o.library_manager = true;
        continue;
      }
    }
    if (!name.empty()) name += ' ';
    name += a;
  }
  name = zynex::Trim(name);
  if (name.size() > kMaxStartupName) name.resize(kMaxStartupName);
  o.file = StartupFileName(name);
  return o;
}

// A name that exists is kept as typed; otherwise it is upper-cased, so "main.sqz" becomes
// "MAIN.SQZ". An empty name stays empty, which StartDesigner takes as no file.
std::string StartupFileName(const std::string& joined) {
  if (joined.empty()) return joined;
  if (::access(joined.c_str(), F_OK) == 0) return joined;
  return zynex::AsciiUpper(joined);
}

std::vector<std::string> HelpLines() {
  return {
      "Usage: tessora [FILE] [-I] [-M] [-N] [-O] [-V]",
      "       tessora --generate TEMPLATE SCREEN.SQZ   (the RUN file, without a terminal)",
      "Tessora, the screen designer of the ZYNEX kit: paints 80-column text screens",
      "with boxes, colours, data fields and a moving-bar menu and saves them as SQZ.",
      "",
      "  FILE   screen to load at start (found in any case; .SQZ is the usual ending)",
      "  -I     start with the terminal's current screen (blank where it cannot be read)",
      "  -M     monochrome colours for the designer's menus, dialogs and status line",
      "  -N     use no extra memory for swapping during a shell",
      "  -O     reset the mouse after a shell instead of saving its state",
      "  -V     started by the library manager: hand the saved file name back",
      "",
      "Switches may also be written /I, /M, ... and in lower case; an argument with",
      "a further '/' is a path. After '--' every argument belongs to the file name.",
      "Press F1 in the designer for the command keys, F10 for the menus, Alt-X to leave.",
  };
}


bool AnotherInstanceActive() { return zynex::DesignerRunning(); }

std::vector<std::string> AlreadyActiveLines() {
  return {"", "Tessora?! is already active!", "Type  EXIT  to return to Tessora?!", ""};
}

void StartRuntimeUnits() { zynex::StartUnits(kRuntimeUnits); }

// Brings up the session in a fixed order: the terminal is saved before anything is drawn, the
// configuration is read before the working state that uses it, and the first frame comes once the
// design is in place. On short memory it sets startup_failed and returns early.
void StartDesigner(Designer& d) {
  auto& disp = zynex::Video();
  // 1. Hide the cursor (the switches are in d.options already). Started by
  //    the library manager, the hand-back name starts empty, so that a run
  //    without a save hands nothing back.
  video::HideCursor();
  if (d.options.library_manager) zynex::WriteInterApp(zynex::kInterAppHandBack, "");
  // 2. Close a database; remember the DOS state and save its screen.
  zynex::SetHaltOff();
  zynex::db::CloseDatabases();
  // Whether the screen was saved is read from ErrorNumber below, so an error left by closing the
  // databases has to be cleared first.
  zynex::ClearError();
  d.dos.rows = disp.rows;
  // Kept counting from 1, while the display counts from 0; EndDesigner subtracts the 1 again.
  d.dos.cursor_col = disp.cursor_col + 1;
  d.dos.cursor_row = disp.cursor_row + 1;
  d.dos.cursor_shape = disp.cursor_shape;
  zynex::PushWindow(1, 1, kScreenWidth, disp.rows);
  d.dos.pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  disp.blink = true;
  // 3. Configuration.
  d.screen.rows = std::min(disp.rows, kMaxRows);
  ApplyConfiguration(d);
  // 4. Working state.
  if (!SetUpWorkingState(d)) {
    d.loop.startup_failed = true;
    return;
  }
  ApplyStartupSize(d);
  // 6. Cursor in the centre, the mouse, then the start-up file, the current
  //    screen or the opening screen.
  d.screen.cursor_col = kScreenWidth / 2 + 1;
  // Uses the height left by ApplyStartupSize: 25 rows give row 13.
  d.screen.cursor_row = d.screen.rows / 2 + 1;
  d.mouse.enabled = d.settings.use_mouse() && zynex::MouseInstalled();
  if (d.mouse.enabled) zynex::LimitMouseRows(d.screen.rows);
  // -I wins over a file name: with both given, the file is not loaded.
  if (!d.options.file.empty() && !d.options.current_screen) {
    ClearScreen(d);
    d.loop.command = kLoadSqz;
    d.loop.load_name = d.options.file;
    // Runs the handler directly, because RunCommand empties load_name before a load and the name
    // from the command line would be lost.
    d.commands.Run(d, kLoadSqz);
    d.loop.load_name.clear();
  } else if (d.options.current_screen) {
    TakeCurrentScreen(d);
  } else if (d.settings.opening_screen()) {
    ShowOpeningScreen(d);
  } else {
    ClearScreen(d);
  }
  // 8. Data-entry colours, modified flag, status line, menus, cursor, mouse.
  d.loop.main_modified = d.options.current_screen;
  MoveCursorTo(d, d.screen.cursor_col, d.screen.cursor_row);
  Compose(d);  // the first frame shows the design with its status line
  d.loop.quit = false;
  SetupMenus(d);
  if (d.mouse.enabled) zynex::ShowMouse();
  video::ShowCursor();
  d.MouseModeHook(kNoCommand);
  NoteTallerDesign(d);
}

// Runs one command and then brings the frame, the cursor and the mouse mode up to date. Handlers
// need not draw the final frame themselves, as Compose follows each of them.
void RunCommand(Designer& d, uint8_t code) {
  const uint8_t prev = d.loop.previous;
  d.loop.command = code;
  // Relies on the cursor commands having consecutive codes from kDown to kScreenBottom; a code
  // placed among them would count as a cursor key.
  const bool cursor_key = code >= kDown && code <= kScreenBottom;
  // A different command ends the mouse mode of the one-shot command before it; cursor keys and
  // clicks do not, so the user can still move about.
  if (code != prev && !cursor_key && code != kMouseClick && IsOneShotCommand(prev)) d.MouseModeHook(code);
  if (IsMouseModeCommand(code)) d.MouseModeHook(code);
  if (!Info(code).keeps_text_streak) d.loop.text_edit_streak = false;

  if (Info(code).immediate) {
    d.commands.Run(d, code);
  } else {
    switch (code) {
      case kTextMode:
        // Cleared before the run, so that a true value afterwards can only come from this stay in
        // text mode; it then leads to the same exit as kExitNow.
        d.loop.text_mode_alt_x = false;
        d.commands.Run(d, code);
        if (d.loop.text_mode_alt_x) {
          d.loop.text_mode_alt_x = false;
          if (ExitCommand(d, kExitNow)) d.loop.quit = true;
        }
        break;
      case kSaveFormat: {
        const char before = d.current.save_format;
        d.commands.Run(d, code);
        // Format 'R' needs a template: switching to it, or having it without a template name, goes
        // on to choose the template and the coordinates. Staying on 'R' with a template set skips
        // both.
        if (d.current.save_format == 'R' && (before != 'R' || d.current.template_name.empty())) {
          d.commands.Run(d, kLoadTemplate);
          d.commands.Run(d, kCoordSystem);
        }
        break;
      }
      case kDelete:
        // One key serves two deletions: on a field symbol it removes the data field, elsewhere the
        // character.
        d.commands.Run(d, d.screen.Char(d.screen.cursor_col, d.screen.cursor_row) == kFieldSymbol ? kDeleteDataField
                                                                                                   : kDeleteChar);
        break;
      case kLoadSqz:
        // A load from the loop starts without a name, unlike the start-up load.
        d.loop.load_name.clear();
        d.commands.Run(d, code);
        break;
      default:
        d.commands.Run(d, code);
        break;
    }
  }
  Compose(d);
  video::ShowCursor();
  NoteTallerDesign(d);
  if (IsMouseModeCommand(code)) d.MouseModeHook(code);
  if (IsOneShotCommand(code)) {
    d.loop.command = kNoCommand;
    d.MouseModeHook(kNoCommand);
  }
  // Stores the code as received, since d.loop.command may already have been reset above.
  d.loop.previous = code;
}

void MainLoop(Designer& d) {
  // The flags are tested between commands, so a command that sets quit still gets its final frame.
  while (!d.loop.quit && !d.loop.startup_failed) {
    d.loop.idle = true;
    const uint8_t code = NextCommand(d);
    d.loop.idle = false;
    RunCommand(d, code);
  }
}

// Tells whether the designer may leave; the callers set quit. The scratch pad is swapped away
// first, so that the question and the save concern the main screen.
bool ExitCommand(Designer& d, uint8_t code) {
  if (d.on_scratch_pad()) SwapScreens(d);
  bool escaped = false;
  if (d.loop.main_modified) {
    // The file name is kept in UTF-8 and converted to code page 437 for the dialog.
    const std::string name = zynex::Cp437FromUtf8(d.screen.file_name);
    const std::string q = name.empty() ? "Current screen not saved.  Save? CENTERTEXT"
                                       : "Current file (" + name + ")" + " not saved.  Save? " + " CENTERTEXT";
    const uint8_t a = Ask(d, q, "BUTTONS= Yes   No");
    if (a == 27) {
      escaped = true;
    } else if (a == 'Y') {
      d.commands.Run(d, kSaveFull);
      // A save that did not happen keeps the designer running, like Esc:
      // leaving now would lose the screen.
      if (d.loop.main_modified) escaped = true;
    }
  }
  // Here the save question is the whole check: an unmodified screen, a completed save or the
  // answer No lets the designer leave.
  if (code == kExitNow) return !escaped;
  return Ask(d, "Are you sure you want to exit Tessora?  CENTERTEXT", "BUTTONS= No   Yes") == 'Y';
}

// Undoes StartDesigner from the values in d.dos, and also runs after a failed start, when the
// cursor is already hidden and the screen saved.
void EndDesigner(Designer& d) {
  auto& disp = zynex::Video();
  disp.border = 0;
  if (d.mouse.enabled) zynex::HideMouse();
  zynex::ShutdownKeyboardLayer();
  // The line count goes back before PopWindow, because the saved window covers the original number
  // of rows.
  if (disp.rows != d.dos.rows) {
    zynex::SetDisplayLines(d.dos.rows);
    zynex::LimitMouseRows(d.dos.rows);
  }
  disp.cursor_col = d.dos.cursor_col - 1;
  disp.cursor_row = d.dos.cursor_row - 1;
  disp.blink = true;
  if (d.dos.pushed) {
    zynex::PopWindow();
    zynex::ClearError();
    // Marks the saved window as used, so that a second call would not pop another one.
    d.dos.pushed = false;
  }
  disp.cursor_shape = d.dos.cursor_shape;
  // Comes last, so that the restored cells, cursor and line count are shown together.
  zynex::ShowVideo();
}

void RegisterCoreCommands(Designer& d) {
  RegisterCursorCommands(d);
  d.commands.Register(kExitAsk, [](Designer& dd) { if (ExitCommand(dd, kExitAsk)) dd.loop.quit = true; });
  d.commands.Register(kExitNow, [](Designer& dd) { if (ExitCommand(dd, kExitNow)) dd.loop.quit = true; });
  d.commands.Register(kToggleStatus, ToggleStatus);
  d.commands.Register(kPositionStatus, PositionStatus);
  d.commands.Register(kUndo, Undo);
  d.commands.Register(kSwapScreens, SwapScreens);
  d.commands.Register(kZapScreen, ZapScreen);
  d.commands.Register(kResize, ResizeScreen);
  d.commands.Register(kResetDefaults, ResetDefaults);
  d.commands.Register(kDosShell, DosShell);
  d.commands.Register(kCustomize, Customize);
  d.commands.Register(kMouseClick, [](Designer&) {});
  // The help screens are shown by the key reader; a Help code that reaches
  // the loop (the help screens were already up) does nothing more.
  d.commands.Register(kHelp, [](Designer&) {});
}

int RunDesigner(Designer& d) {
  StartDesigner(d);
  if (!d.loop.startup_failed) MainLoop(d);
  EndDesigner(d);
  // The result is 0 after a failed start too; d.loop.startup_failed tells the two apart.
  return 0;
}

}  // namespace tessora
