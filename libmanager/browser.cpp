// The browser: one screen of the library at a time, the top line with its
// mouse zones, and the keys that step, mark and start the operations.
#include <algorithm>
#include <cstdio>

#include "libmanager/app.h"
#include "libmanager/screen_io.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/screen/image.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/window.h"

namespace pellora {

namespace {

// Shows the current screen, waits for one key or click and acts on it, over and over until the
// user leaves or the library is closed. ReadBrowserKey turns both kinds of input into one byte:
// characters in upper case, other keys as 128 plus their scan code, which the cases in Browse rely
// on. The actions change current_, the marks or the options, and the next pass draws the result.
// DrawTopLine and ReadBrowserKey share one column layout, so they must change together.
enum : uint8_t {
  kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51,
};

// Zone code of the display outside the top line's words: Down.
constexpr uint16_t kZoneDown = 0x100 + kScanDown;

// The one capital in each word is its key. Both outer blanks matter: the zone loop starts at index
// 1 and looks for a blank after each word. Without the last one, the search would fail, the
// position would wrap to 0 and the loop would not end.
constexpr char kTopWords[] = " List Extract Update Options Help eXit ";
constexpr uint8_t kTopAttr = 0x70;
constexpr uint8_t kTopHotAttr = 0x74;

}  // namespace

void LibManager::BuildOrder() {
  // Byte 13 of an entry may hold a position for the alternative order; an
  // entry without a valid one keeps its own place.
  const int n = static_cast<int>(entries_.size());
  order_.assign(static_cast<size_t>(n), 0);
  const auto& dir = library_.entries();
  for (int i = 0; i < n; ++i) {
    // Stored positions count from 1 and order_ from 0. With five screens, 3 becomes index 2, while
    // 0 or 9 falls back to the entry's own index. Two entries may give the same position, so
    // order_ can hold duplicates.
    const int pos = i < static_cast<int>(dir.size()) ? (dir[i].reserved & 0xFF) : 0;
    order_[static_cast<size_t>(i)] = pos >= 1 && pos <= n ? pos - 1 : i;
  }
}

void LibManager::DrawTopLine(bool sub_screen, bool has_menu) {
  if (!top_line_ || entries_.empty()) return;
  const BrowserEntry& e = entries_[static_cast<size_t>(current_)];
  char number[16];
  std::snprintf(number, sizeof number, "%3d", current_ + 1);
  std::string line = e.name;
  // The name is padded to a fixed size so that the words start at a fixed place. The " #" and a
  // number of three digits add five characters, which is the 5 used below to find the hot letters.
  line.resize(zynex::kLibNameSize, ' ');
  line += " #";
  line += number;
  line += kTopWords;
  line += sub_screen ? "<Sub-screen> " : "<Full-screen>";
  line += has_menu ? "<Menu>" : "      ";
  line += e.marked ? "<Marked>" : "        ";
  line.resize(80, ' ');
  PutText(1, 1, line, kTopAttr);
  // The hot letter of each word.
  const size_t words = zynex::kLibNameSize + 5;
  for (size_t i = words; i < words + sizeof kTopWords - 1; ++i)
    if (line[i] >= 'A' && line[i] <= 'Z') PutText(static_cast<int>(i) + 1, 1, line.substr(i, 1), kTopHotAttr);
}

void LibManager::ShowCurrent() {
  if (entries_.empty()) {
    ClearDisplay();
    ShowLinked("viewnone", false);
    return;
  }
  std::vector<uint8_t> image;
  const int rc = library_.ReadImage(current_, &image);
  if (rc != zynex::kLibOk) {
    ClearDisplay();
    Notice("ERROR reading screen library: " + library_.file());
    return;
  }
  zynex::SqzImage info;
  const bool parsed = zynex::ParseSqz(image, info) == zynex::SqzStatus::kOk;
  // Data that does not parse counts as a sub-screen, so the display is still cleared before the
  // attempt to show it if the option asks for that.
  const bool sub = !parsed || info.type == zynex::kSubScreen;
  if (sub && options_.clear_before_sub) ClearDisplay();
  if (!ShowImage(image, options_.status_line_on_top) || !parsed) {
    Notice("Cannot load screen data. ");
    return;
  }
  DrawTopLine(sub, info.has_menu);
}

void LibManager::Step(int delta) {
  const int n = static_cast<int>(entries_.size());
  if (n == 0) return;
  // Stepping past either end wraps around with a beep. With three screens, 2 plus 1 gives 3 and
  // becomes 0, and 0 minus 1 becomes 2.
  int next = current_ + delta;
  if (next >= n) {
    Tone(1200, 5);
    next = 0;
  } else if (next < 0) {
    Tone(600, 5);
    next = n - 1;
  }
  current_ = next;
}

void LibManager::ToggleMark() {
  if (entries_.empty()) return;
  BrowserEntry& e = entries_[static_cast<size_t>(current_)];
  e.marked = !e.marked;
}

void LibManager::ShowHelp(std::string_view screen) {
  ShowLinked(screen, false);
  zynex::ReadKeyByte();
}

uint8_t LibManager::ReadBrowserKey() {
  zynex::PushMouse();
  zynex::AddMouseZone(1, 1, 80, DisplayRows(), 0, kZoneDown, zynex::kMouseLeftReleased);
  if (top_line_ && !entries_.empty()) {
    // Each word of the top line acts as its key.
    const int first = static_cast<int>(zynex::kLibNameSize) + 6;  // column of the words' first blank
    const std::string words = kTopWords;
    size_t at = 1;
    while (at < words.size()) {
      const size_t end = words.find(' ', at);
      const std::string word = words.substr(at, end - at);
      uint8_t key = 0;
      for (char c : word)
        if (c >= 'A' && c <= 'Z') key = static_cast<uint8_t>(c);
      const int col = first + static_cast<int>(at);
      zynex::AddMouseZone(col, 1, col + static_cast<int>(word.size()) - 1, 1, 0, key, zynex::kMouseLeftReleased);
      at = end + 1;
    }
  }
  zynex::ActivateZones();
  const zynex::KeyMouseEvent ev = zynex::WaitForKeyOrMouse();
  zynex::DeactivateZones();
  zynex::PopMouse();
  // The Down zone has code 0x150. Cut to a byte it would be 0x50, the letter P, so it is turned
  // into 208, the value the Down key gives. The word zones hold plain letters and fit a byte.
  if (ev.is_mouse()) return ev.code == kZoneDown ? static_cast<uint8_t>(128 + kScanDown) : static_cast<uint8_t>(ev.code);
  return ev.ch() != 0 ? zynex::CountryUpCase(ev.ch()) : static_cast<uint8_t>(128 + ev.scan());
}

void LibManager::Browse() {
  for (;;) {
    ShowCurrent();
    const uint8_t key = ReadBrowserKey();
    const int n = static_cast<int>(entries_.size());
    switch (key) {
      case 'U': if (n) UpdateCurrent(); break;
      case 'M': case ' ': ToggleMark(); break;
      case 'H': case '?': case '/':
        ShowHelp("viewflow");
        ShowHelp("viewhelp");
        break;
      case 'S': RunProgram("", ""); break;
      case 'O': {
        // The options menu runs on a pushed menu state, so its choice has to be read before
        // PopMenu brings the old one back. A choice of 0 keeps the last option.
        zynex::PushMenu();
        zynex::Menu().starting_choice = static_cast<int16_t>(last_option_);
        ShowLinked("viewoptn", true);
        const int choice = zynex::Menu().choice_number;
        zynex::PopMenu();
        if (choice > 0) {
          last_option_ = choice;
          RunOption(choice);
        }
        break;
      }
      case 'L': LibraryInfo(); break;
      case 'E': if (n) Extract(true); break;
      case 'C':
        alt_order_ = !alt_order_;
        if (alt_order_ && n) current_ = order_[0];
        break;
      case 'T': top_line_ = !top_line_; break;
      case 13: case 128 + kScanDown: Step(1); break;
      case 128 + kScanUp: Step(-1); break;
      case 128 + kScanHome: current_ = alt_order_ && n ? order_[0] : 0; break;
      case 128 + kScanEnd: current_ = alt_order_ && n ? order_[static_cast<size_t>(n - 1)] : std::max(0, n - 1); break;
      // Paging stops at the ends instead of wrapping: from index 3 it goes to 0.
      case 128 + kScanPgUp: if (!alt_order_) current_ = std::max(0, current_ - 5); break;
      case 128 + kScanPgDn: if (!alt_order_) current_ = std::min(std::max(0, n - 1), current_ + 5); break;
      case 27: case 'X': return;
      default: break;
    }
    // An operation may have closed the library after a file error, and there is then nothing left
    // to show.
    if (!open_) return;
  }
}

void LibManager::RunOption(int choice) {
  // Operations that need a screen are skipped on an empty list. Appending is not, since it can
  // fill one.
  const bool any = !entries_.empty();
  switch (choice) {
    case 1: if (any) RenameCurrent(); break;
    case 2: if (any) Extract(false); break;
    case 3: AppendScreens(); break;
    case 4: if (any) Pack(); break;
    case 5: if (any) WriteNameList(); break;
    case 6: if (any) WriteTextFiles(); break;
    case 7: ChangeDirectory(); break;
    case 8: options_.status_line_on_top = !options_.status_line_on_top; break;
    case 9: RunDesigner(); break;
    default: break;
  }
}

}  // namespace pellora
