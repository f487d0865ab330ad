// String menu grammar, layout and the menu run: the layout stays on the
// screen, item counts and widths over the limits give error 220, and a run
// answered with Esc leaves nothing behind.
// Input: byte 0 separator, byte 1 margin and frame, byte 2 position, the rest
// the menu string.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_dialog_machine.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/window.h"

using namespace zynex;

using fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const char separator = (data[0] & 0x80) ? static_cast<char>(data[0] & 0x7F) : ';';
  StringMenuSettings set;
  set.separator = separator;
  set.margin = data[1] & 0x0F;
  set.frame_style = static_cast<uint8_t>(data[1] >> 4);
  set.col = (data[2] & 1) ? kDialogCentre : data[2] >> 1;
  set.row = (data[2] & 1) ? kDialogCentre : data[2] & 0x3F;
  const int rows = (data[2] & 0x40) ? 50 : 25;
  const std::string menu(reinterpret_cast<const char*>(data) + 3, size - 3);

  const MenuSpec parsed = ParseMenuString(menu, separator);
  Check(!parsed.items.empty());
  for (const MenuItemText& item : parsed.items)
    for (int pos : item.hot) Check(pos >= 0 && static_cast<size_t>(pos) < item.text.size());
  const std::string heading = parsed.heading_has_text ? parsed.heading : std::string("Head");
  StringMenuLayout L;
  int limit = 0;
  const MenuLayoutError err = LayoutStringMenu(parsed, heading, set, rows, L, &limit);
  if (err == MenuLayoutError::None) {
    Check(L.box_left >= 1 && L.box_right <= 80 && L.box_top >= 1 && L.box_bottom <= rows);
    Check(L.item_top >= L.box_top && L.item_bottom <= L.box_bottom);
    Check(L.item_cols.size() == parsed.items.size());
    for (size_t i = 0; i < parsed.items.size(); ++i)
      Check(L.item_cols[i] >= L.item_left && L.item_cols[i] + static_cast<int>(parsed.items[i].text.size()) - 1 <= L.item_right);
  } else if (err == MenuLayoutError::TooMany) {
    Check(static_cast<int>(parsed.items.size()) > limit);
  }

  // Run it, answered with Esc, on a fresh machine.
  auto console = std::make_unique<platform::HeadlessConsole>();
  console->key(27, 1);
  fuzzing::InstallDialogMachine(std::move(console), rows);
  ResetMenuState();
  Dialogs().menu = set;
  StringMenu(menu);
  if (ErrorNumber() == 220) Check(err != MenuLayoutError::None);
  Check(MenuResult().choice == 0 || ErrorNumber() == 0);
  RemoveMenuBox();
  Check(WindowDepth() == 0);
  platform::remove_machine();
  return 0;
}
