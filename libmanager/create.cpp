// Creating a library from the screens of a directory.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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

// Builds a new library from a directory's screen files in stages: choose the directory, choose the
// screens, name the library, read the images, then write. Each question can end the operation, and
// nothing is written until the images have been read and checked. ScreenFiles supplies the sorted
// names, and ListScreens offers them all at once through DrawListing. A refusal, or more names
// than a library holds, leads to a tagging list instead. The finished library becomes the open one
// and goes to the browser.
constexpr char kLeaveOpen[] = {'\1'};
// The length is given explicitly because the array has no terminating NUL.
const std::string_view kOpen(kLeaveOpen, 1);

std::vector<std::string> ScreenFiles(const std::string& dir) {
  std::vector<std::string> names;
  zynex::FileFinder finder;
  zynex::FoundFile fd;
  const std::string mask = (dir.empty() || dir.back() == '/' ? dir : dir + "/") + "*.sqz";
  // The names carry no directory; CreateLibrary puts it back when it reads the files. A failed
  // search simply ends the loop, so it looks like a directory without screens.
  for (int rc = finder.first(mask, 0, &fd); rc == zynex::kDosOk; rc = finder.next(&fd)) names.push_back(fd.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The listing of the directory's screens: a box of kListRows x kListCols
// names per page, its page line, the paging hint and the question.
constexpr int kBoxLeft = 8, kBoxRight = 73, kBoxTop = 10;
// Four names of 15 cells and a leading blank take 61 of the 64 cells inside the frame; larger
// values must still fit there.
constexpr int kListRows = 8, kListCols = 4, kNameWidth = 15;
constexpr int kPerPage = kListRows * kListCols;
// The four extra rows are the page line, the hint, the question and the bottom border: 10 + 8 + 4
// gives row 22.
constexpr int kBoxBottom = kBoxTop + kListRows + 4;
constexpr uint8_t kBoxAttr = 0x1F;

void DrawListing(const std::vector<std::string>& files, int page, int pages) {
  const int inner = kBoxRight - kBoxLeft - 1;
  const auto line = [&](int row, uint8_t left, uint8_t fill, uint8_t right) {
    // The fill covers the inside and both borders, whose end characters are then replaced.
    std::string t(static_cast<size_t>(inner) + 2, static_cast<char>(fill));
    t.front() = static_cast<char>(left);
    t.back() = static_cast<char>(right);
    PutText(kBoxLeft, row, t, kBoxAttr);
  };
  const auto text = [&](int row, std::string t) {
    // Cuts a long text as well as padding a short one, so the right border is not overwritten and
    // remains of the previous page are covered.
    t.resize(static_cast<size_t>(inner), ' ');
    line(row, 0xBA, ' ', 0xBA);
    PutText(kBoxLeft + 1, row, t, kBoxAttr);
  };
  line(kBoxTop, 0xC9, 0xCD, 0xBB);
  text(kBoxTop + 1, " Page: " + std::to_string(page + 1) + " of " + std::to_string(pages));
  for (int r = 0; r < kListRows; ++r) {
    std::string row = " ";
    for (int c = 0; c < kListCols; ++c) {
      // Names run down each column before the next one starts. Page 1, column 2, row 3, all
      // counted from 0, is file 32 + 16 + 3 = 51. Cells past the last file stay blank.
      const size_t i = static_cast<size_t>(page * kPerPage + c * kListRows + r);
      // Converted before the resize, so that the width counts screen cells and not UTF-8 bytes.
      std::string name = i < files.size() ? zynex::Cp437FromUtf8(files[i]) : std::string();
      name.resize(kNameWidth, ' ');
      row += name;
    }
    text(kBoxTop + 2 + r, row);
  }
  text(kBoxTop + 2 + kListRows, pages > 1 ? " Press the plus (+) or minus (-) keys to view additional pages." : "");
  text(kBoxTop + 3 + kListRows, " Do you want to add all the screens shown ? (Y/N) ");
  line(kBoxBottom, 0xC8, 0xCD, 0xBC);
}

// Shows the screens page by page ("+" and "-" turn the pages) and asks
// whether to add them all: 'Y', 'N', or 27 for Esc.
uint8_t ListScreens(const std::vector<std::string>& files) {
  // Rounds up: 32 files fill one page and 33 need two. The list must not be empty, since zero
  // pages would let the page number drop to -1; CreateLibrary returns before that.
  const int pages = (static_cast<int>(files.size()) + kPerPage - 1) / kPerPage;
  int page = 0;
  zynex::PushWindow(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
  uint8_t answer = 0;
  while (answer == 0) {
    DrawListing(files, page, pages);
    const uint8_t k = zynex::ReadKeyByte();
    // Paging stops at the first and last page. Other keys leave answer at 0, and the same page is
    // drawn again.
    if (k == '+' || k == 128 + zynex::kScanPgDn) page = std::min(page + 1, pages - 1);
    else if (k == '-' || k == 128 + zynex::kScanPgUp) page = std::max(page - 1, 0);
    else if (k == 'Y' || k == 'y') answer = 'Y';
    else if (k == 'N' || k == 'n') answer = 'N';
    else if (k == 27) answer = 27;
  }
  zynex::PopWindow();
  return answer;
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
  // This box waits for no key and stays up during the search, so it has to be removed by hand
  // afterwards.
  zynex::MessageBox("Reading directory...", kOpen);
  const std::vector<std::string> files = ScreenFiles(*dir);
  zynex::RemoveLastBox();
  if (files.empty()) {
    Notice("No screens found in " + *dir + " to append.");
    return;
  }
  const int count = static_cast<int>(files.size());
  std::vector<int> marked;
  const uint8_t all = ListScreens(files);
  if (all == 27) return;
  // Marks are numbered from 1, as the tagging list counts them, hence the n - 1 at each use as an
  // index.
  if (all == 'Y') for (int i = 1; i <= count; ++i) marked.push_back(i);
  // More than a library holds: the list asks for some to be unmarked.
  if (all != 'Y' || count > zynex::kLibMaxScreens) {
    zynex::PickState& picks = zynex::Picks();
    // The pick window is shared state; it is saved here and restored before either way out of this
    // block.
    const zynex::PickWindow window = picks.window;
    zynex::SetPickWindow(" Mark screens (Space) ", 1, 28, 4, 52, std::min(DisplayRows() - 1, 22));
    for (;;) {
      // The marks go back in on each round, so after the notice the user only has to unmark the
      // excess. After N the list starts with none marked, after Y with all.
      marked = zynex::TagItems([&](int n) { return " " + files[static_cast<size_t>(n - 1)]; }, count, marked);
      const int excess = static_cast<int>(marked.size()) - zynex::kLibMaxScreens;
      if (excess <= 0) break;
      Notice("Too many screens marked.  Please unmark " + std::to_string(excess) + " or more screens.");
    }
    picks.window = window;
    if (marked.empty()) return;
  }

  // A wildcard is refused with its reason, and the name can be corrected.
  std::optional<std::string> name;
  // Holds the refused name, so that the field offers it again for correction.
  for (std::string typed;;) {
    name = AskPath("Enter filename for library: ;Default extension: " + options_.extension + "   <Esc> to abort;", 50,
                   typed);
    if (!name || name->empty()) return;
    if (name->find_first_of("*?") == std::string::npos) break;
    Notice("A library name cannot hold \"*\" or \"?\": please correct " + zynex::Cp437FromUtf8(*name) + ".");
    typed = *name;
  }
  const std::string file = LibraryPath(*name, options_.extension);
  // Remembered from before the file is written, because the clean-up at the end depends on it.
  const bool existed = zynex::PathExists(file);
  if (existed && Ask(" File: " + zynex::Cp437FromUtf8(file) + " already exists.", "Overwrite Cancel") != 'O') return;

  // Every chosen file is read and checked before the library is written, so
  // that an existing library is only replaced by one that holds screens.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> images;
  for (int n : marked) {
    const std::string path = (dir->back() == '/' ? *dir : *dir + "/") + files[static_cast<size_t>(n - 1)];
    std::vector<uint8_t> image;
    // The size test guards the access to the second byte, which must be 3 or 4. A file that fails
    // is reported and left out, and the others go on.
    if (zynex::ReadWholeFile(path, &image, 0x10000) != zynex::kDosOk || image.size() < 2 ||
        (image[1] != 3 && image[1] != 4)) {
      Notice(" File: " + files[static_cast<size_t>(n - 1)] + " is NOT a valid TESSORA image file.");
      continue;
    }
    images.emplace_back(path, std::move(image));
  }
  if (images.empty()) return;

  CloseLibrary();
  // From here on the disk is changed. Check has already shown the message when creation fails.
  if (!Check(library_.Create(file), file)) return;
  // The library was created rather than opened, so the state OpenLibrary would set is set here,
  // before the images are appended.
  open_ = true;
  entries_.clear();
  current_ = 0;
  int added = 0;
  for (const auto& [path, image] : images)
    if (AppendImage(path, image, false)) ++added;
  if (added == 0) {
    CloseLibrary();
    // Only a file that this operation brought into being is deleted; with an earlier file of that
    // name, the path is kept.
    if (!existed) zynex::RemoveFile(file);
    return;
  }
  current_ = 0;
  Browse();
}

}  // namespace pellora
