#include "designer/core/dialogs.h"

#include <algorithm>

#include "designer/core/compose.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/mouse.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/sayget.h"
#include "runtime/ground/bios.h"

namespace tessora {

namespace {

// The dialog engine draws over the view (composed first) and puts it back;
// the text cursor is hidden meanwhile and comes back where it was.
struct CursorKeeper {
  int col = video::CursorCol(), row = video::CursorRow();
  bool hidden = video::CursorHidden();
  ~CursorKeeper() {
    video::SetCursor(col, row);
    if (hidden) video::HideCursor(); else video::ShowCursor();
  }
};

}  // namespace

void Notice(Designer& d, std::string_view message) {
  Compose(d);
  CursorKeeper keep;
  zynex::MessageBox(message, "");
}

uint8_t Ask(Designer& d, std::string_view question, std::string_view buttons) {
  Compose(d);
  CursorKeeper keep;
  return zynex::MessageBox(question, buttons);
}

bool AskLine(Designer& d, std::string_view message, std::string& text, int width, int line, bool upper) {
  Compose(d);
  CursorKeeper keep;
  const std::string open_box(1, '\0');
  zynex::MessageBox(message, open_box);
  const zynex::MessageLayout box =
      zynex::LayoutMessage(zynex::ParseMessage(message), zynex::ParseOptions(open_box),
                           zynex::Video().rows, zynex::Dialogs().box.top_row,
                           zynex::Dialogs().box.button_shadows);
  std::string entry = text;
  entry.resize(static_cast<size_t>(width), ' ');
  const zynex::SayGetSettings saved = zynex::GetSettings();
  zynex::GetSettings().allow_esc = true;
  zynex::GetSettings().exit_keys.clear();
  zynex::ReadGets();
  zynex::SayGet(box.left + std::max(0, (box.width - width) / 2), box.top + 1 + line, "", &entry, zynex::kGetString,
                width, 0);
  if (upper) zynex::PICTURE("@!");
  zynex::Read();
  const uint8_t exit = zynex::ReadExitCode();
  zynex::CloseGetLevel();
  zynex::GetSettings() = saved;
  zynex::RemoveLastBox();
  if (exit == zynex::kReadEscape || exit == zynex::kReadQuit) return false;
  text = zynex::Trim(entry);
  return true;
}

void SetDesignerDialogColors(bool mono) {
  if (mono) {
    zynex::SetMessageColors(0, 7, 0, 7);
    zynex::SetButtonColors(0, 7, 15, 0);
    zynex::SetMenuColors(0, 7, 15, 0);
    zynex::SetHotLetterColors(15, 7);
  } else {
    zynex::SetMessageColors(15, 1, 14, 1);
    zynex::SetButtonColors(0, 7, 15, 4);
    zynex::SetMenuColors(0, 3, 15, 1);
    zynex::SetHotLetterColors(14, 3);
  }
}

}  // namespace tessora
