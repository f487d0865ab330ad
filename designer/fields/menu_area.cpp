/*
 * Supports the menu commands and saving with checks and texts about the screen's one menu area.
 * MenuAreaHasText scans the design for a possible choice, and EmptyMenuCheck builds on it to
 * question the user before a screen with an empty menu is saved. The other functions reset the
 * menu settings, place message boxes and word the test report.
 */
#include "designer/fields/menu_area.h"

#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "runtime/interact/dialog.h"
#include "runtime/screen/menu_find.h"

namespace tessora {

namespace {

// Row 19 is where a box goes below an area that leaves the screen's foot free.
constexpr int kLowBoxRow = 19;

uint8_t DesignChar(const Designer& d, int col, int row) { return d.screen.Char(col, row); }

}  // namespace

bool MenuAreaHasText(const Designer& d) {
  const zynex::ImageRect& m = d.screen.menu;
  for (int row = m.top; row <= m.bottom; ++row)
    for (int col = m.left; col <= m.right; ++col)
      if (zynex::IsTriggerChar(DesignChar(d, col, row))) return true;
  return false;
}

void SwitchMenuOff(ScreenState& s) {
  s.menu_defined = false;
  // The zero light bar matters too: NewBarColor proposes a colour afresh when it finds 0.
  s.menu = {0, 0, 0, 0};
  s.bar_attr = 0;
}

// With 25 rows and room 6, an area starting at row 7 or lower gives 1; otherwise one ending at row
// 19 or higher up gives 19.
int MessageTopAwayFrom(const zynex::ImageRect& area, int last_row, int room) {
  if (area.top > room) return 1;
  if (area.bottom < last_row - room + 1) return kLowBoxRow;
  return zynex::kDialogCentre;
}

std::string MenuKeyName(uint8_t key) {
  switch (key) {
    case 4: return "<Right Arrow>";
    case 5: return "<Up Arrow>";
    case 13: return "<Enter Key>";
    case 19: return "<Left Arrow>";
    case 24: return "<Down Arrow>";
    case 27: return "<ESCape Key>";
    default: return std::string("<") + static_cast<char>(key) + ">";
  }
}

std::string MenuReport(const MenuOutcome& m) {
  return "The Menu variables returned with these values:;Menu Choice: " + std::to_string(m.choice) + ";" +
         "Menu Char  : " + static_cast<char>(m.choice_char) + ";" + "Menu Seed  : " + std::to_string(m.seed) +
         ";" + "Menu Key   : " + MenuKeyName(m.key) + ";" + "Menu String: " + m.text;
}

bool EmptyMenuCheck(Designer& d, const zynex::ImageRect& saved) {
  const ScreenState& s = d.screen;
  const zynex::ImageRect& m = s.menu;
  // All four edges must fit; a menu only partly inside the saved area is not questioned.
  const bool inside = m.left >= saved.left && m.right <= saved.right && m.top >= saved.top && m.bottom <= saved.bottom;
  if (!s.menu_defined || !inside || MenuAreaHasText(d)) return true;
  if (Ask(d,
          "The screen you are saving contains a menu area;that has nothing in it (NO valid choices!).;"
          "This will cause problems at execution time!;Do you still want to save this screen? CENTERTEXT",
          "BUTTONS= No   Yes") == 'Y')
    return true;
  Notice(d, "You can \"Turn Off\" the menu by selecting a menu area;(Alt-B) with both corners in the same "
            "location. CENTERTEXT");
  return false;
}

}  // namespace tessora
