// Menu choice finder over arbitrary screen contents and rectangles, and the
// menu run on top of it (ended by Esc). Input: left, top, right, bottom (each
// byte - 8, so rectangles reach off every edge), the display row count byte,
// then video memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/screen/display.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/menu_find.h"

namespace {

zynex::platform::HeadlessConsole* g_console = nullptr;

void Setup() {
  auto c = std::make_unique<zynex::platform::HeadlessConsole>();
  g_console = c.get();
  zynex::platform::install_machine(std::make_unique<zynex::platform::Machine>(std::move(c)));
  zynex::InitKeyboardLayer();
  zynex::InitScreenDisplay();
  zynex::SetHaltOff();
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static bool ready = (Setup(), true);
  (void)ready;
  const int left = data[0] - 8, top = data[1] - 8, right = data[2] - 8, bottom = data[3] - 8;
  const int rows = 25 + data[4] % 42;
  const uint8_t* screen = data + 5;
  const size_t screen_size = size - 5;

  // The finder alone, over exactly the bytes given.
  zynex::MenuLayout layout;
  const bool found = zynex::FindMenuChoices(zynex::ScreenView{screen, screen_size, rows}, left, top,
                                            right, bottom, layout);
  Check(found == !layout.choices.empty());
  if (layout.horizontal) Check(layout.choices.size() <= zynex::kMaxHorizontalChoices);
  for (const auto& c : layout.choices) {
    Check(c.row >= layout.top && c.row <= layout.bottom && c.row >= 1 && c.row <= rows);
    Check(c.first_col >= layout.left && c.first_col <= c.last_col && c.last_col <= layout.right);
    Check(c.last_col <= 80 && c.text.size() <= zynex::kMaxChoiceText);
  }

  // The whole menu on the display, ended by Esc.
  auto& m = zynex::platform::machine();
  m.display.rows = rows;
  m.display.mem.fill(0);
  std::memcpy(m.display.mem.data(), screen, std::min(screen_size, m.display.mem.size()));
  m.flush_keys();
  while (g_console->pending() > 0) {  // drop what an earlier run left unread
    zynex::platform::InputEvent ev;
    g_console->wait(ev, 0);
  }
  zynex::MenuLayout on_display;
  const bool found_on_display = zynex::FindMenuChoices(
      zynex::ScreenView{m.display.mem.data(), m.display.mem.size(), rows}, left, top, right, bottom,
      on_display);
  g_console->key(0x1B, 0x01);
  zynex::ClearError();
  zynex::Menu().esc_enable = true;
  zynex::Menu().timeout = 0;
  zynex::RunMenu(left, top, right, bottom, 0, 7);
  Check((zynex::ErrorNumber() == 254) == !found_on_display);
  Check(zynex::Menu().choice_number == 0 && !zynex::Menu().menu_flag);
  return 0;
}
