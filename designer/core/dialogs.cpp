#include "designer/core/dialogs.h"

#include "designer/core/state.h"
#include "designer/core/video.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/mouse.h"

namespace tessora {

namespace {

// The dialog engine draws over the working screen and puts it back; the text
// cursor is hidden meanwhile and comes back where it was.
struct CursorKeeper {
  int col = video::CursorCol(), row = video::CursorRow();
  bool hidden = video::CursorHidden();
  ~CursorKeeper() {
    video::SetCursor(col, row);
    if (hidden) video::HideCursor(); else video::ShowCursor();
  }
};

}  // namespace

void Notice(Designer&, std::string_view message) {
  CursorKeeper keep;
  zynex::MessageBox(message, "");
}

uint8_t Ask(Designer&, std::string_view question, std::string_view buttons) {
  CursorKeeper keep;
  return zynex::MessageBox(question, buttons);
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
