// Load SQZ File and Change Directory.
#include <algorithm>
#include <utility>
#include <vector>

#include "designer/core/cursor.h"
#include "designer/core/dialogs.h"
#include "designer/core/state.h"
#include "designer/core/document.h"
#include "designer/core/working.h"
#include "designer/output/file_commands.h"
#include "designer/output/load.h"
#include "designer/tools/float.h"
#include "runtime/ground/bios.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/files.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/strutil.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/pick.h"

namespace tessora::output {

namespace {


// The file picker over the SQZ files of the current directory; "" when
// nothing was picked.
std::string PickSqzFile(const Designer& d) {
  auto& window = zynex::Picks().window;
  const std::string heading = std::exchange(window.heading, "Pick a SQZ File:");
  const std::string seed = d.screen.file_name.empty() ? std::string() : " SEED=" + d.screen.file_name + ".SQZ";
  std::string picked = zynex::PickFile("*.sqz NOEXTENSION" + seed);
  window.heading = heading;
  return picked;
}

// How an image lands on the working screen of size state `size`: as a full
// screen (the field list emptied first), and the size it switches to (0 for
// none).
struct Landing {
  bool full = false;
  int switch_to = 0;
};

Landing LandingOf(const zynex::SqzImage& img, const zynex::ImageRect& cells, int size) {
  Landing l;
  if (img.version == 3) {
    const int count = cells.width() * cells.height();
    l.full = count == 1920 || count == 2000;
    if (count == 2000 && size != zynex::kFull25) l.switch_to = zynex::kFull25;
    return l;
  }
  l.full = img.type != zynex::kSubScreen && img.type >= size;
  if (img.type > size && img.type != zynex::kFull60) l.switch_to = img.type;
  return l;
}

// Merges the file's fields into the screen's list, showing every refusal.
void MergeIntoScreen(Designer& d, const std::vector<zynex::FieldRecord>& incoming) {
  ScreenState& s = d.screen;
  std::vector<zynex::FieldRecord> list = s.fields;
  const size_t had = list.size();
  const std::vector<std::string> messages = MergeFields(list, incoming, d.current.coord_base());
  for (size_t i = had; i < list.size(); ++i) s.fields.push_back(list[i]);
  for (const std::string& m : messages) Notice(d, m);
}

// Puts a sub-screen's cells, and its menu, where they were saved (when the
// floating block has no memory to carry it).
void PlaceAtItsPosition(Designer& d, const SubScreenBlock& sub) {
  std::vector<uint8_t> design(kScreenBytes);
  CopyDesignOut(d, design.data());
  const int width = sub.rect.right - sub.rect.left + 1;
  for (int row = sub.rect.top; row <= sub.rect.bottom; ++row)
    std::copy_n(sub.cells.begin() + static_cast<std::ptrdiff_t>(row - sub.rect.top) * width * 2, width * 2,
                design.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row - 1) * kRowBytes +
                                                             static_cast<size_t>(sub.rect.left - 1) * 2));
  if (sub.menu_defined) {
    d.screen.menu_defined = true;
    d.screen.menu = sub.menu;
    d.screen.bar_attr = sub.bar_attr;
  }
  CopyDesignIn(d, design.data());
}

// Reads one file and puts it on the screen; false (after its message) when
// it could not be loaded.
bool LoadOne(Designer& d, const std::string& given) {
  ScreenState& s = d.screen;
  const std::string name = zynex::AddExtension(given, "SQZ");
  const LoadedScreen loaded = ReadScreenFile(name);
  switch (loaded.status) {
    case LoadStatus::kOpenFailed:
      Notice(d, LoadFailureMessage(loaded, name));
      s.file_name.clear();
      s.file_dir.clear();
      return false;
    case LoadStatus::kTooLarge:
    case LoadStatus::kInvalid:
    case LoadStatus::kBadImage:
      Notice(d, LoadFailureMessage(loaded, name));
      return false;
    default:
      break;
  }
  const zynex::SqzImage& img = loaded.image;
  const Landing landing = LandingOf(img, loaded.rect, s.size_state);
  TakeSnapshot(d);

  const zynex::ImageRect& r = loaded.rect;
  d.current.border = img.border;
  d.current.bright_backgrounds = img.bright != 0;
  auto& display = zynex::Video();
  display.border = img.border;
  display.blink = img.bright == 0;
  if (landing.full) {
    std::vector<uint8_t> design(kScreenBytes);
    for (size_t i = 0; i < design.size(); i += 2) {
      design[i] = ' ';
      design[i + 1] = 0x07;
    }
    for (int row = std::max(r.top, 1); row <= std::min(r.bottom, kMaxRows); ++row) {
      const size_t at = static_cast<size_t>(row - 1) * kRowBytes;
      std::copy_n(loaded.cells.begin() + static_cast<std::ptrdiff_t>(at), kRowBytes,
                  design.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (landing.switch_to != 0) {
      SetScreenSize(d, landing.switch_to);
    }
    s.fields.clear();
    s.menu_defined = img.has_menu;
    s.menu = img.has_menu ? img.menu : zynex::ImageRect{0, 0, 0, 0};
    s.bar_attr = img.bar;
    CopyDesignIn(d, design.data());
    MergeIntoScreen(d, loaded.fields);
    s.sub_screen = {1, 1, kScreenWidth, s.rows};
    if (!d.on_scratch_pad()) d.loop.main_modified = false;
  } else {
    // The fields join the list at the file's places and travel with the
    // block the user places; the screen then holds more than any file does.
    const size_t had = s.fields.size();
    MergeIntoScreen(d, loaded.fields);
    SubScreenBlock sub;
    sub.rect = {r.left, r.top, r.right, r.bottom};
    for (int row = r.top; row <= r.bottom; ++row) {
      const auto from = loaded.cells.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row - 1) * kRowBytes +
                                                                          static_cast<size_t>(r.left - 1) * 2);
      sub.cells.insert(sub.cells.end(), from, from + r.width() * 2);
    }
    for (size_t i = had; i < s.fields.size(); ++i) sub.fields.push_back(static_cast<int>(i));
    sub.menu_defined = img.has_menu;
    sub.menu = img.menu;
    sub.bar_attr = img.bar;
    const BlockDrop drop = PlaceSubScreen(d, sub);
    if (drop.dropped) {
      s.sub_screen = {drop.at.left, drop.at.top, drop.at.right, drop.at.bottom};
    } else {
      PlaceAtItsPosition(d, sub);
      s.sub_screen = r;
    }
    d.MarkModified();
  }
  // The name goes to the screen on display: the one the sub-screen was
  // dropped on.
  std::string dir, base;
  SplitScreenName(name, dir, base);
  s.file_name = base;
  s.file_dir = dir;
  if (d.hooks.redraw_fields) d.hooks.redraw_fields(d);
  MoveCursorTo(d, s.cursor_col, s.cursor_row);
  if (loaded.status != LoadStatus::kOk) Notice(d, LoadFailureMessage(loaded, name));
  return true;
}

}  // namespace

bool LoadSqzFile(Designer& d, const std::string& given) {
  const ScreenState& s = d.screen;
  if (!d.on_scratch_pad() && d.loop.main_modified) {
    const std::string q = s.file_name.empty()
                              ? std::string("Current screen not saved.  Save? CENTERTEXT")
                              : "Current file " + zynex::Cp437FromUtf8(s.file_name) + " not saved.  Save? " + " CENTERTEXT";
    if (Ask(d, q, "BUTTONS= Yes   No") == 'Y') d.commands.Run(d, kSaveFull);
  }
  // A name given (at start-up) is loaded once; a picked one that fails
  // brings the picker back.
  std::string name = given;
  for (;;) {
    if (name.empty()) name = PickSqzFile(d);
    if (name.empty()) return false;
    if (LoadOne(d, name)) return true;
    if (!given.empty()) return false;
    name.clear();
  }
}

void ChangeDirectory(Designer& d) {
  const std::string text =
      "Continue to select directories (using the ENTER key);until you reach the desired destination directory.;"
      "Press  ESCape  and you will be in the new directory.;The current directory is:;;" +
      zynex::Cp437FromUtf8(zynex::CurrentDirectory()) + "; CENTERTEXT";
  HeadedNotice(" Change Directory Instructions: ", text);
  auto& window = zynex::Picks().window;
  const std::string heading = window.heading;
  for (;;) {
    window.heading = zynex::Cp437FromUtf8(zynex::CurrentDirectory()).substr(0, 78);
    const std::string picked = zynex::PickFile("*.* DIRECTORY");
    if (picked.empty()) break;
    if ((zynex::PickedFile().attr & zynex::kFileAttrDirectory) != 0 && zynex::ChangeDirectory(picked) == 0) continue;
    Notice(d, "Directories are listed with square brackets [around] them.;Please choose a directory.");
  }
  window.heading = heading;
}

}  // namespace tessora::output
