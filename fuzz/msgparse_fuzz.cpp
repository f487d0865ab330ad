// Message and options grammar, layout and drawing of message boxes: the
// layout stays on the screen and drawing never leaves video memory.
// Input: message bytes, a 0xFF byte, options bytes; the first byte picks the
// display rows and the top row setting.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_dialog_machine.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/window.h"

using namespace zynex;

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int kRows[] = {25, 43, 50, 66};
  const int rows = kRows[data[0] & 3];
  const int top = (data[0] & 4) ? kDialogCentre : data[0] >> 3;
  const bool shadows = (data[0] & 0x80) != 0;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t cut = in.find('\xFF');
  const std::string_view message = in.substr(0, cut);
  const std::string_view options = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);

  const MessageText text = ParseMessage(message);
  const MessageOptions opt = ParseOptions(options);
  Check(opt.buttons.size() <= kMaxButtons);
  const MessageLayout L = LayoutMessage(text, opt, rows, top, shadows);
  Check(L.width >= 0 && L.width <= kMaxMessageWidth);
  Check(L.frame_left >= 1 && L.frame_right <= 80);
  Check(L.top >= 1 && L.bottom <= rows && L.top < L.bottom);
  Check(L.lines.size() == L.line_cols.size());
  for (size_t i = 0; i < L.lines.size(); ++i) {
    Check(L.line_cols[i] >= L.left && L.line_cols[i] + VisibleWidth(L.lines[i]) <= L.left + L.width);
    Check(L.top + 1 + static_cast<int>(i) < L.bottom);
  }
  for (const ButtonPlace& b : L.buttons) {
    Check(b.col >= L.left && b.col + b.width + (shadows ? 1 : 0) <= L.left + L.width + 1);
    Check(L.button_row > L.top && L.button_row + 1 < L.bottom);
  }

  // Draw it (left open, so no key is needed) on a fresh machine and take it off.
  fuzzing::InstallDialogMachine(std::make_unique<platform::HeadlessConsole>(), rows);
  SetButtonShadows(shadows);
  if (top != kDialogCentre) SetMessageTop(top);
  const char leave = (data[0] & 8) ? '\1' : '\0';
  MessageBox(std::string(message), std::string_view(&leave, 1));
  RemoveLastBox();
  Check(WindowDepth() == 0);
  platform::remove_machine();
  return 0;
}
