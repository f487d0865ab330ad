// Save Full Screen, Save Sub-Screen and Change File Name, with the steps
// every save shares: the empty-menu check, the name, the files written by
// the save unit and the report of what was done.
#include <algorithm>
#include <vector>

#include "designer/core/compose.h"
#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/statusline.h"
#include "designer/core/video.h"
#include "designer/core/working.h"
#include "designer/output/entry_box.h"
#include "designer/output/file_commands.h"
#include "designer/output/generate_cli.h"
#include "designer/output/save.h"
#include "designer/tools/area.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/files.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/swapexec.h"
#include "runtime/screen/window.h"

namespace tessora::output {

namespace {

constexpr char kScratchPadSave[] =
    "The Scratch Pad screen cannot be saved.;Do you want to switch to the Main Screen and Save? CENTERTEXT";

// The base name typed into the "New filename" box, cut at its first ".".
std::string TypedBase(std::string typed) {
  typed = zynex::AsciiUpper(zynex::Trim(typed));
  // " menu.sqz" comes out as "MENU". Text that starts with a "." comes out empty, which
  // NewFilename takes as a request to clear the name.
  const size_t dot = typed.find('.');
  if (dot != std::string::npos) typed.resize(dot);
  return typed;
}

// The first bytes of an existing file, as far as it has them.
std::vector<uint8_t> FileHead(const std::string& name) {
  std::vector<uint8_t> head(zynex::kSqzHeaderSize);
  zynex::DosFile f;
  size_t got = 0;
  // A file that cannot be opened or read gives an empty head, which ExistingFileDescription
  // reports as not a Tessora file.
  if (f.open(name, zynex::DosFileMode::Read, true) != 0 || f.read(head.data(), head.size(), &got) != 0) got = 0;
  head.resize(got);
  return head;
}

// New filename: false when it cannot run here (the Scratch Pad).
bool NewFilename(Designer& d) {
  if (d.on_scratch_pad()) {
    Notice(d, "Cannot perform this command on the Scratch Pad");
    return false;
  }
  ScreenState& s = d.screen;
  // The box edits code page 437; the name kept is the file's own (UTF-8).
  std::string entry = zynex::Cp437FromUtf8(s.file_name);
  for (;;) {
    // `typed` works on a copy of `entry`. A refused name, or one whose overwrite was declined, is
    // put into `entry` so that the box offers it again for correction.
    std::string typed = entry;
    if (!EditInBox({"New filename            ", 0, 13, 8, "!!!!!!!!", true}, typed)) return true;
    typed = TypedBase(typed);
    const std::string name = zynex::Utf8FromCp437(typed);
    // Keeping the name ends here, before the check and the overwrite question, so saving again
    // under the same name does not ask and `file_dir` stays. The kept name is upper-cased for the
    // comparison because TypedBase upper-cases the typed one: "demo" matches "DEMO".
    if (name == zynex::AsciiUpper(s.file_name)) return true;
    if (typed.empty()) {
      s.file_name.clear();
      s.file_dir.clear();
      return true;
    }
    if (const std::string refusal = CheckScreenFileName(typed); !refusal.empty()) {
      Notice(d, refusal);
      entry = typed;
      continue;
    }
    // A new name names a file in the current directory.
    const std::string sqz = name + ".SQZ";
    // The disk is searched with the UTF-8 name, while the question shows the code page 437 text.
    // Any answer but 'Y' returns to the box.
    if (zynex::PathExists(sqz) &&
        Ask(d, typed + ".SQZ already exists as a " + ";" + ExistingFileDescription(FileHead(sqz)) + " CENTERTEXT",
            "BUTTONS= No   Yes") != 'Y') {
      entry = typed;
      continue;
    }
    s.file_name = name;
    s.file_dir.clear();
    return true;
  }
}

// Message boxes of the RUN file generation: the waiting ones at once, the
// notice left open until the save ends.
class SaveMessages {
 public:
  // Remembers how many boxes are open now; Close removes those opened since, and the destructor
  // makes sure of it on every way out of the scope.
  explicit SaveMessages(Designer& d) : d_(d), open_(zynex::BoxesOpen()) {}
  ~SaveMessages() { Close(); }
  SaveMessages(const SaveMessages&) = delete;
  SaveMessages& operator=(const SaveMessages&) = delete;

  void Show(const std::string& text, bool wait) {
    if (wait)
      Notice(d_, text);
    else
      zynex::MessageBox(text, std::string(1, '\0'));
  }
  void Close() {
    while (zynex::BoxesOpen() > open_) zynex::RemoveLastBox();
  }

 private:
  Designer& d_;
  size_t open_;
};

std::string WriteFailure(int dos_error) {
  switch (dos_error) {
    case zynex::kDosDiskFull: return " - the disk is full";
    // SaveScreen gives this code when the screen cannot be encoded, so the text speaks of the size
    // and not of the disk.
    case zynex::kDosGeneralFailure: return " - the screen does not fit the save area";
    default: return OpenFailureReason(dos_error);
  }
}

// What a save of `design` (the cells of screen `s`) within `rect` writes.
SaveRequest RequestFor(const Designer& d, const ScreenState& s, const std::vector<uint8_t>& design,
                       const zynex::ImageRect& rect) {
  SaveRequest r;
  r.dir = s.file_dir;
  r.base = s.file_name;
  // The view points into `design` without copying it, so the vector must outlive the request.
  r.screen = {design.data(), s.rows};
  r.size_type = s.size_state;
  r.first_row = FullScreenRect(d).top;
  r.rect = rect;
  r.fields = s.fields;
  r.options = {d.current.border, d.current.bright_backgrounds, s.bar_attr, s.menu_defined, s.menu};
  r.backup = d.settings.backup();
  r.format = d.current.save_format;
  r.generate.template_name = d.current.template_name;
  r.generate.coordinates = d.current.coord_system;
  r.generate.begin_delimiter = d.settings.begin_delimiter();
  r.generate.end_delimiter = d.settings.end_delimiter();
  r.generate.template_dirs = InstalledTemplateDirs();
  return r;
}

// The save steps every save command shares, over a copy of the design.
// True when the SQZ file was written.
bool SaveArea(Designer& d, const std::vector<uint8_t>& design, const zynex::ImageRect& rect) {
  ScreenState& s = d.screen;
  if (d.hooks.empty_menu_check && !d.hooks.empty_menu_check(d, rect)) return false;
  // The result is not needed: however the box ended, `file_name` now holds the name to save under,
  // or is empty when there is none.
  NewFilename(d);
  if (s.file_name.empty()) {
    s.file_name.clear();
    s.saved_name.clear();
    s.file_dir.clear();
    return false;
  }
  // NewFilename returns early on an unchanged name without checking it, so a name that came from
  // elsewhere, such as a loaded file, is checked here.
  if (const std::string refusal = CheckScreenFileName(s.file_name); !refusal.empty()) {
    Notice(d, refusal);
    return false;
  }

  const SaveRequest r = RequestFor(d, s, design, rect);

  SaveOutcome out;
  {
    // Created before the waiting box, so that box and the ones generation leaves open all go at
    // the end of this block, before a result is shown.
    SaveMessages messages(d);
    zynex::MessageBox("Saving the screen... Please wait", std::string(1, '\0'));
    out = SaveScreen(r, [&messages](const std::string& text, bool wait) { messages.Show(text, wait); });
  }
  const std::string sqz = r.dir + r.base + ".SQZ";
  if (!out.saved) {
    Notice(d, "Could not save the screen to " + zynex::Cp437FromUtf8(sqz) + WriteFailure(out.dos_error) +
                  ";The file on the disk is as it was. CENTERTEXT");
    return false;
  }
  // The SQZ file is in place but a later file failed. The save still counts, and the failure
  // becomes one more line of the report.
  if (out.dos_error != 0) out.report += ";Could not write all files:" + WriteFailure(out.dos_error);
  s.saved_name = s.file_name;
  d.loop.main_modified = false;
  if (d.options.library_manager) zynex::WriteInterApp(zynex::kInterAppHandBack, r.base + ".SQZ");
  // Each report line starts with ";", so the first character is dropped to avoid an empty first
  // line. The test for an empty report matters because substr(1) on an empty string throws.
  HeadedNotice(" File Saving Actions ", zynex::Cp437FromUtf8(out.report.substr(out.report.empty() ? 0 : 1)));
  return true;
}

// The Scratch Pad cannot be saved: asks to switch to the main working
// screen; false when the user would rather not.
bool OnMainScreenForSave(Designer& d, const char* buttons) {
  if (!d.on_scratch_pad()) return true;
  if (Ask(d, kScratchPadSave, buttons) != 'Y') return false;
  // After the swap `d.screen` is the main screen, so callers read the cursor, the cells and the
  // sub-screen only after this function has returned true.
  SwapScreens(d);
  return true;
}

bool WholeScreen(const Designer& d, const zynex::ImageRect& r) {
  const ScreenState& s = d.screen;
  // Loading a full screen also stores a rectangle in `sub_screen`, from row 1 to the last row;
  // that form, the size's own rectangle and the working rows all count as whole.
  return r == zynex::ImageRect{1, 1, kScreenWidth, s.rows} || r == FullScreenRect(d) ||
         r == zynex::ImageRect{1, s.first_row(), kScreenWidth, s.last_row()};
}

bool OnWorkingArea(const Designer& d, const zynex::ImageRect& r) {
  const ScreenState& s = d.screen;
  // Turns down empty or reversed rectangles, one of all zeros, and one remembered from a larger
  // screen size that no longer fits the working rows.
  return r.left >= 1 && r.right <= kScreenWidth && r.left <= r.right && r.top >= s.first_row() &&
         r.bottom <= s.last_row() && r.top <= r.bottom;
}

// Outlines a rectangle with marker cells while `ask` runs; the cells come
// back afterwards.
uint8_t AskOverOutline(Designer& d, const zynex::ImageRect& r, const std::string& question) {
  // The marks last as long as this object, and the return value is computed before it is
  // destroyed, so the outline stays up during the question.
  const MarkedArea outline(d, r.left, r.top, r.right, r.bottom, false);
  return Ask(d, question, "BUTTONS= Yes   No");
}

}  // namespace

void HeadedNotice(std::string_view heading, const std::string& message) {
  const std::string leave_open(1, '\0');
  zynex::MessageBox(message, leave_open);
  const auto& settings = zynex::Dialogs().box;
  // The box does not report where it was drawn, so its layout is worked out again. The message,
  // options and box settings must match those MessageBox used, or the heading would miss the
  // frame.
  const zynex::MessageLayout layout =
      zynex::LayoutMessage(zynex::ParseMessage(message), zynex::ParseOptions(leave_open), zynex::ScreenRows(),
                           settings.top_row, settings.button_shadows);
  const int inside = layout.frame_right - layout.frame_left - 1;
  // A heading wider than the frame is cut. With the frame at columns 20 and 61 the inside is 40
  // wide, and a heading of 21 characters starts at 20 + 1 + 19 / 2 = 30.
  const std::string shown(heading.substr(0, static_cast<size_t>(std::max(inside, 0))));
  const int col = layout.frame_left + 1 + (inside - static_cast<int>(shown.size())) / 2;
  video::Write(col, layout.top, shown, video::Attr(layout.frame_left, layout.top));
  video::Refresh();
  // Any key or a click ends it.
  const bool mouse = zynex::MouseInstalled();
  // One zone over the whole screen makes a click anywhere count. The caller's zones are pushed
  // first and popped after the wait, so they are back when this returns.
  if (mouse) {
    zynex::PushMouse();
    zynex::AddMouseZone(1, 1, kScreenWidth, zynex::ScreenRows(), 0, zynex::kZoneCancel, zynex::kMouseReleasedBits);
    zynex::ActivateZones();
  }
  zynex::WaitForKeyOrMouse();
  if (mouse) {
    zynex::DeactivateZones();
    zynex::PopMouse();
  }
  // The box was opened to stay, so it has to be removed here.
  zynex::RemoveLastBox();
}

zynex::ImageRect FullScreenRect(const Designer& d) {
  const ScreenState& s = d.screen;
  const int lines = zynex::ScreenTypeLines(s.size_state);
  // Only the 24-line size can start below row 1: with first row 2 it covers rows 2 to 25.
  const int top = s.size_state == zynex::kFull24 ? s.first_row() : 1;
  return {1, top, kScreenWidth, top + lines - 1};
}

void SplitScreenName(std::string_view name, std::string& dir, std::string& base) {
  dir = std::string(name.substr(0, zynex::NameStart(name)));
  base = std::string(name.substr(dir.size()));
  // Only the last extension goes: "art/A.B.SQZ" gives "art/" and "A.B". A dot in first place is
  // part of the name and stays.
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos && dot != 0) base.resize(dot);
}

void ShowHelpLine(Designer& d, const std::string& text) {
  // Centres the text: 20 characters on 80 columns start at column 31, after 30 blanks. Text wider
  // than the screen starts at column 1.
  const int at = std::max(1, (kScreenWidth - static_cast<int>(text.size())) / 2 + 1);
  d.view.status_override = std::string(static_cast<size_t>(at - 1), ' ') + text;
  d.view.override_attr = false;
  DrawStatusLine(d);
  video::Refresh();
}

void RemoveHelpLine(Designer& d) {
  d.view.status_override.clear();
  DrawStatusLine(d);
  video::Refresh();
}

std::string RescueUnsaved(const Designer& d) {
  if (!d.loop.main_modified) return "";
  // The main working screen, without drawing: on the Scratch Pad it is the
  // one put aside.
  const bool pad = d.on_scratch_pad();
  const ScreenState& s = pad ? d.other : d.screen;
  std::vector<uint8_t> design(kScreenBytes);
  if (pad)
    std::copy_n(s.cells.begin(), std::min(s.cells.size(), design.size()), design.begin());
  else
    CopyDesignOut(d, design.data());
  SaveRequest r = RequestFor(d, s, design, FullScreenRect(d));
  // The added ending keeps the rescue apart from the user's own file: "MENU" is written as
  // "MENU-RESCUED.SQZ", an unnamed screen as "RESCUED.SQZ". With backup off, an earlier rescue of
  // that name is replaced.
  r.base = (s.file_name.empty() ? std::string() : s.file_name + "-") + "RESCUED";
  r.backup = false;
  r.format = 'S';
  const std::string sqz = r.dir + r.base + ".SQZ";
  // Nothing is asked or shown on this path; the outcome is only in the returned text.
  const SaveOutcome out = SaveScreen(r, [](const std::string&, bool) {});
  return out.saved ? "tessora: the unsaved screen is in " + sqz
                   : "tessora: the unsaved screen could not be written to " + sqz;
}

void SaveFullScreen(Designer& d) {
  if (!OnMainScreenForSave(d, "BUTTONS= Yes   No")) return;
  // The cursor is read after a possible swap, so it is the main screen's, and it is put back
  // whether or not the save went through.
  const int col = d.screen.cursor_col, row = d.screen.cursor_row;
  std::vector<uint8_t> design(kScreenBytes);
  CopyDesignOut(d, design.data());
  SaveArea(d, design, FullScreenRect(d));
  MoveCursorTo(d, col, row);
}

void SaveSubScreen(Designer& d, Tools& t) {
  if (!OnMainScreenForSave(d, "BUTTONS= No   Yes")) return;
  ScreenState& s = d.screen;
  zynex::ImageRect rect = s.sub_screen;
  // The tests run left to right, so the outline is drawn only for a rectangle that fits the
  // working area and is not the whole screen.
  bool prior = OnWorkingArea(d, rect) && !WholeScreen(d, rect) &&
               AskOverOutline(d, rect, "Save using prior sub-screen coordinates as shown? CENTERTEXT") == 'Y';
  if (!prior) {
    ShowPending(d, "SUB-SCREEN PENDING..................");
    const AreaResult area = DefineArea(d, t, {kSaveSub, false, false}, {s.cursor_col, s.cursor_row});
    // Cleared before the escape test, so the pending text goes away on both paths.
    ClearPending(d);
    if (area.escaped()) return;
    const Rect r = area.rect();
    rect = {r.left, r.top, r.right, r.bottom};
  }
  std::vector<uint8_t> design(kScreenBytes);
  // The cells to save are copied before the display is blanked below; SaveArea works from this
  // copy and not from what is shown.
  CopyDesignOut(d, design.data());
  // Only what is saved stays on display while the save runs.
  const PanelOpen panel(d);
  const int rows = video::Rows();
  zynex::PushWindow(1, 1, kScreenWidth, rows);
  // The push can fail, and then there is no window to pop. The save goes on regardless, and the
  // error is cleared so that later code does not take it for its own.
  const bool pushed = zynex::ErrorNumber() == 0;
  zynex::ClearError();
  {
    const zynex::PointerHidden off;
    video::Fill(1, 1, kScreenWidth, rows, ' ', 0x07);
    // ViewCell may return null for a row, which is then skipped on the display; the saved copy
    // still has it.
    for (int row = rect.top; row <= rect.bottom; ++row)
      if (uint8_t* at = ViewCell(d, rect.left, row))
        std::copy_n(s.CellBytes(rect.left, row), static_cast<size_t>(rect.width()) * 2, at);
  }
  video::Refresh();
  const bool saved = SaveArea(d, design, rect);
  if (pushed) zynex::PopWindow();
  zynex::ClearError();
  // Remembered only after a successful save; this is the rectangle the next Save Sub-Screen offers
  // as the prior one.
  if (saved) s.sub_screen = rect;
}

void ChangeFileName(Designer& d) { NewFilename(d); }

}  // namespace tessora::output
