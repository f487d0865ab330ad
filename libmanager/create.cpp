// Creating a library from the screens of a directory.
#include <algorithm>

#include "libmanager/app.h"
#include "libmanager/screen_io.h"
#include "runtime/ground/files.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/pick.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/window.h"

namespace pellora {


namespace {

// Builds a library from the .sqz files of a directory and opens it in the browser. The user
// chooses the screens and the library name first, and the chosen files are then read into memory.
// Only after that is the library created and filled through AppendImage. Leaving any question
// before that point changes nothing on disk.
constexpr char kLeaveOpen[] = {'\1'};
const std::string_view kOpen(kLeaveOpen, 1);

std::vector<std::string> ScreenFiles(const std::string& dir) {
  std::vector<std::string> names;
  zynex::FileFinder finder;
  zynex::FoundFile fd;
  // An empty directory name searches the current directory. Any finder error ends the list just as
  // the last file does.
  const std::string mask = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + "*.sqz";
  for (int rc = finder.first(mask, 0, &fd); rc == zynex::kDosOk; rc = finder.next(&fd)) names.push_back(fd.name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void LibManager::CreateLibrary() {
  ClearDisplay();
  ShowLinked("create", false);
  const auto dir = AskPath("Choose directory for screens:                ;", 40, zynex::CurrentDirectory());
  if (!dir || dir->empty()) return;
  if (!zynex::IsDirectory(*dir)) {
    Notice("Invalid drive, directory, or filename.");
    return;
  }
  zynex::MessageBox("Reading directory...", kOpen);
  const std::vector<std::string> files = ScreenFiles(*dir);
  zynex::RemoveLastBox();
  if (files.empty()) {
    Notice("No screens found in " + *dir + " to append.");
    return;
  }
  const int count = static_cast<int>(files.size());
  std::vector<int> marked;
  // The question is left out when the directory holds more screens than a library can take. Marks
  // count from 1, as in the pick list, so file access subtracts 1.
  if (count <= zynex::kLibMaxScreens &&
      zynex::MessageBox("Do you want to add all the screens shown ? (Y/N) ", "YN") == 'Y') {
    for (int i = 1; i <= count; ++i) marked.push_back(i);
  } else {
    zynex::PickState& picks = zynex::Picks();
    // The pick window is shared state, so a copy is kept and put back before the early return for
    // an empty choice.
    const zynex::PickWindow window = picks.window;
    zynex::SetPickWindow(" Mark screens (Space) ", 1, 28, 4, 52, std::min(DisplayRows() - 1, 22));
    for (;;) {
      // The earlier marks are passed in again, so after the notice the user only has to unmark the
      // excess.
      marked = zynex::TagItems([&](int n) { return " " + files[static_cast<size_t>(n - 1)]; }, count, marked);
      const int excess = static_cast<int>(marked.size()) - zynex::kLibMaxScreens;
      if (excess <= 0) break;
      Notice("Too many screens marked.  Please unmark " + std::to_string(excess) + " or more screens.");
    }
    picks.window = window;
    if (marked.empty()) return;
  }

  const auto name =
      AskPath("Enter filename for library: ;Default extension: " + options_.extension + "   <Esc> to abort;", 50, "");
  if (!name || name->empty()) return;
  if (name->find_first_of("*?") != std::string::npos) {
    Notice("Invalid drive, directory, or filename.");
    return;
  }
  const std::string file = LibraryPath(*name, options_.extension);
  const bool existed = zynex::PathExists(file);
  if (existed && Ask(" File: " + zynex::Cp437FromUtf8(file) + " already exists.", "Overwrite Cancel") != 'O') return;

  // Every chosen file is read and checked before the library is written, so
  // that an existing library is only replaced by one that holds screens.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
  for (int n : marked) {
    const std::string path = (dir->back() == '/' ? *dir : *dir + "/") + files[static_cast<size_t>(n - 1)];
    std::vector<uint8_t> image;
    // The size is tested before the second byte is read. A file that fails is reported and left
    // out, and the others are still added.
    if (zynex::ReadWholeFile(path, &image, 0x10000) != zynex::kDosOk || image.size() < 2 ||
        (image[1] != 3 && image[1] != 4)) {
      Notice(" File: " + files[static_cast<size_t>(n - 1)] + " is NOT a valid TESSORA image file.");
      continue;
    }
    images.emplace_back(path, std::move(image));
  }
  if (images.empty()) return;

  // Create does not go through OpenLibrary, so the state of the old library is dropped here and
  // open_ is set by hand once Check has accepted the result.
  CloseLibrary();
  if (!Check(library_.Create(file), file)) return;
  open_ = true;
  entries_.clear();
  current_ = 0;
  int added = 0;
  for (const auto& [path, image] : images)
    if (AppendImage(path, image, false)) ++added;
  // When no image could be added, the new file is removed again, but only if no file of that name
  // was there before.
  if (added == 0) {
    CloseLibrary();
    if (!existed) zynex::RemoveFile(file);
    return;
  }
  current_ = 0;
  Browse();
}

}  // namespace pellora
