// Operations of the options menu and the browser keys that change or copy
// the library: rename, extract, append, pack, the name list, text copies,
// change directory and the library information.
#include <algorithm>
#include <filesystem>

#include "libmanager/app.h"
#include "libmanager/screen_io.h"
#include "runtime/ground/files.h"
#include "runtime/ground/system.h"
#include "runtime/ground/codepage.h"
#include "runtime/interact/dialog.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/pick.h"
#include "runtime/screen/image.h"
#include "runtime/screen/menu.h"
#include "runtime/screen/sqz.h"
#include "runtime/screen/window.h"

namespace pellora {


namespace {

const char kInvalidPath[] = "Invalid drive, directory, or filename.";
// Given as the choices of a message box that stays up while work goes on; each such box is taken
// down later with RemoveLastBox. The view needs its explicit length because the array has no
// terminating zero.
constexpr char kLeaveOpen[] = {'\1'};
const std::string_view kOpen(kLeaveOpen, 1);

std::string CurrentDir() { return zynex::CurrentDirectory(); }

// Adds a slash only where one is lacking: "/tmp" and "A.SQZ" give "/tmp/A.SQZ", while "/" gives
// "/A.SQZ". An empty directory leaves the name relative.
std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' || dir.back() == '\\' ? dir + name : dir + "/" + name;
}

// Accepts both kinds of separator. A path that ends in one gives an empty name.
std::string BaseName(const std::string& path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The directory a file name lies in exists.
bool DirectoryOf(const std::string& file) {
  // A bare name lies in the current directory and passes without a test. For "/list" the separator
  // is at 0 and the part before it would be empty, so the root is named outright.
  const size_t sep = file.find_last_of("\\/");
  if (sep == std::string::npos) return true;
  return zynex::IsDirectory(sep == 0 ? "/" : file.substr(0, sep));
}

// Asks before an existing file is overwritten; true to go on.
bool MayWrite(const std::string& file, const std::string& question) {
  // A file that does not exist needs no question. For an existing one, an answer other than
  // Overwrite counts as a refusal.
  if (!zynex::PathExists(file)) return true;
  return Ask(question, "Overwrite Cancel") == 'O';
}

}  // namespace

// --- Rename ----------------------------------------------------------------

void LibManager::RenameCurrent() {
  const std::string old = entries_[static_cast<size_t>(current_)].name;
  const auto answer = AskText("Old name: " + old + ";;;", "New name: ", 8, "", true);
  if (!answer || answer->empty() || *answer == old) return;
  if (!SafeScreenName(*answer)) {
    Notice(*answer + " is not a valid screen name.");
    return;
  }
  // Find gives a negative index when no screen has the name, so 0 already means a clash with the
  // first screen.
  if (library_.Find(*answer) >= 0) {
    Notice(*answer + " already exists in library.");
    return;
  }
  // The library is changed first. If that fails, entries_ still holds the old name.
  if (!Check(library_.Rename(current_, *answer), library_.file())) return;
  entries_[static_cast<size_t>(current_)].name = *answer;
  Refresh();
  // The old index is not relied on after Refresh: the screen is looked up by its new name, and a
  // failed lookup falls back to the first entry.
  current_ = std::max(0, library_.Find(*answer));
}

// --- Extract ---------------------------------------------------------------

bool LibManager::ExtractTo(int index, const std::string& file, bool ask_overwrite) {
  // Returns true only after the file has been written. UpdateCurrent depends on this: on false it
  // stops before starting the designer, so a refused overwrite leaves the user's file alone.
  const std::string& name = entries_[static_cast<size_t>(index)].name;
  if (!SafeScreenName(name)) {
    Notice("Cannot extract screen: " + name + ";Its name cannot be used as a file name.");
    return false;
  }
  if (ask_overwrite && !MayWrite(file, "Screen: " + name + " already exists.")) return false;
  // The image is read completely before the target is written, so an unreadable library leaves an
  // existing file as it was.
  std::vector<uint8_t> image;
  if (library_.ReadImage(index, &image) != zynex::kLibOk) {
    Notice("ERROR reading screen library: " + library_.file());
    return false;
  }
  const int rc = zynex::WriteFileAtomic(file, image.data(), image.size());
  if (rc != zynex::kDosOk) {
    Notice("Cannot extract screen: " + name + ";" + FileErrorText(rc, file));
    return false;
  }
  return true;
}

void LibManager::Extract(bool ask_one_or_all) {
  // Without the question the answer is preset to 'A', which leads straight to the marked screens.
  const uint8_t how = ask_one_or_all ? Ask("Extract this one screen or all marked screens?", "One All Cancel") : 'A';
  if (how == 'O') {
    const std::string& name = entries_[static_cast<size_t>(current_)].name;
    // Screen names are held in code page 437 and file names in UTF-8, so the name is converted
    // before it becomes part of the suggested path.
    const auto file =
        AskPath("Extract to filename:                   ;", 40, JoinPath(CurrentDir(), zynex::Utf8FromCp437(name) + ".SQZ"));
    if (!file || file->empty()) return;
    // The target must be a single file: no wildcards, an existing parent directory, and not itself
    // a directory.
    if (file->find_first_of("*?") != std::string::npos || !DirectoryOf(*file) || zynex::IsDirectory(*file)) {
      Notice(kInvalidPath);
      return;
    }
    ExtractTo(current_, *file, true);
    return;
  }
  if (how != 'A') return;
  // Having no marks stands for the whole library, but only after the user agrees. With 5 screens,
  // 2 marks extract 2 files and 0 marks extract 5.
  const int marked = marked_count();
  const int count = static_cast<int>(entries_.size());
  if (marked == 0) {
    if (Ask("No screens marked.  Extract all " + std::to_string(count) + " screens?", "All Cancel") != 'A') return;
  } else if (Ask(std::to_string(marked) + " marked screens to be extracted.  Continue?", "Ok Cancel") != 'O') {
    return;
  }
  const auto dir = AskPath("Drive/directory to extract to:               ;", 40, CurrentDir());
  if (!dir || dir->empty()) return;
  if (dir->find_first_of("*?") != std::string::npos || !zynex::IsDirectory(*dir)) {
    Notice(kInvalidPath);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (marked != 0 && !entries_[static_cast<size_t>(i)].marked) continue;
    // The result is ignored on purpose of the loop: a screen that fails or whose overwrite is
    // refused does not stop the ones after it.
    ExtractTo(i, JoinPath(*dir, zynex::Utf8FromCp437(entries_[static_cast<size_t>(i)].name) + ".SQZ"), true);
  }
}

// --- Append ----------------------------------------------------------------

bool LibManager::AppendFile(const std::string& path, bool confirm) {
  if (!open_) return false;
  const std::string name = BaseName(path);
  std::vector<uint8_t> image;
  // The limit handed to the reader is 0x10000, that is 65536 bytes. Result 8 is DOS's code for
  // insufficient memory and gets its own message below.
  const int rc = zynex::ReadWholeFile(path, &image, 0x10000);
  if (rc == 8) {
    Notice("Insufficient memory to load screen library data.");
    return false;
  }
  if (rc != zynex::kDosOk) {
    Notice("Error loading SQZ data from " + name);
    return false;
  }
  // The reservation is given back at once, because the image already sits in its own vector. It
  // serves only as a test that the runtime's heap has room for that many bytes.
  if (!zynex::ReserveHeap(image.size())) {
    Notice("Insufficient memory to load screen library data.");
    return false;
  }
  zynex::ReleaseHeap(image.size());
  return AppendImage(path, image, confirm);
}

// Checks the image, shows it, then replaces or adds it. False covers a refusal by the user as well
// as an error; UpdateCurrent takes either to mean that the edit is not in the library and keeps
// the file on disk.
bool LibManager::AppendImage(const std::string& path, const std::vector<uint8_t>& image, bool confirm) {
  const std::string name = BaseName(path);
  // The version is the second byte. An image of 0 or 1 bytes counts as version 0 and is turned
  // down by the same test as a foreign file.
  const uint8_t version = image.size() > 1 ? image[1] : 0;
  if (version != 3 && version != 4) {
    Notice(version == 0xBF ? " File: " + name + " has NOT yet been squeezed."
                           : " File: " + name + " is NOT a valid TESSORA image file.");
    return false;
  }
  // A damaged image would only fail later, when it is popped from the library.
  zynex::SqzImage info;
  if (zynex::ParseSqz(image, info) != zynex::SqzStatus::kOk) {
    Notice(" File: " + name + " is NOT a valid TESSORA image file.");
    return false;
  }
  const std::string screen = zynex::LibraryNameFromFile(path);
  if (!SafeScreenName(screen)) {
    Notice(" File: " + name + " does not give a valid screen name.");
    return false;
  }
  // The image is drawn before the questions, so the user can see what is about to be added.
  ClearDisplay();
  ShowImage(image, options_.status_line_on_top);
  if (confirm && Ask("About to append: " + name + ".  Is this correct?", "Yes No") != 'Y') return false;
  int result;
  // This question comes even when confirm is false, so appending without confirming still does not
  // replace a screen unasked.
  if (library_.Find(screen) >= 0) {
    if (Ask("Screen: " + screen + " is already in library. Replace?", "Yes No") != 'Y') return false;
    zynex::MessageBox("Replacing: " + screen + " in library...", kOpen);
    result = library_.Replace(screen, image);
  } else {
    zynex::MessageBox("Appending: " + screen + " to library...", kOpen);
    result = library_.Add(screen, image);
  }
  // The progress box is removed before the result is checked. Refresh runs after a failure too,
  // but the current screen moves only after a success.
  zynex::RemoveLastBox();
  const bool ok = Check(result, library_.file());
  Refresh();
  if (ok) current_ = std::max(0, library_.Find(screen));
  return ok;
}

void LibManager::AppendScreens() {
  if (library_.count() >= zynex::kLibMaxScreens) {
    Notice("Library is full, cannot append screens.");
    return;
  }
  const std::vector<std::string> files = zynex::TagFile("*.SQZ");
  if (files.empty()) return;
  const uint8_t how = Ask("Append without confirming?", "Yes No Cancel");
  if (how != 'Y' && how != 'N') return;
  for (const std::string& f : files) {
    // The library's state and its screen count are tested again before each file, because the
    // appends of earlier files can change them.
    if (!open_) break;
    if (library_.count() >= zynex::kLibMaxScreens) {
      Notice("Library is full, cannot append screens.");
      break;
    }
    // A key pressed between two files interrupts the run. It is read away first so that it does
    // not also answer the question.
    if (zynex::KeyPressed()) {
      zynex::ReadKeyByte();
      if (Ask("Abort entire appending process?", "Yes No") == 'Y') break;
    }
    // The question was whether to append without confirming, so No is the answer that turns
    // confirmation on.
    AppendFile(f, how == 'N');
  }
}

// --- Pack ------------------------------------------------------------------

bool LibManager::PackMarked(const std::vector<bool>& remove, bool ask_abort) {
  const auto progress = [&](int, int) {
    // Returning true lets the pack go on. The keyboard is looked at only when ask_abort is set,
    // and then a key press leads to the abort question, where 'Y' returns false.
    if (!ask_abort || !zynex::KeyPressed()) return true;
    zynex::ReadKeyByte();
    return zynex::MessageBox("Abort requested ? Y/N ", "YN") != 'Y';
  };
  const int rc = library_.Pack([&](int i) { return remove[static_cast<size_t>(i)]; }, progress);
  return Check(rc, library_.file());
}

void LibManager::Pack() {
  const int marked = marked_count();
  const int count = static_cast<int>(entries_.size());
  if (marked == 0) {
    Notice("No marked screens found.  Pack aborted.");
    return;
  }
  // At least one screen has to survive, so marking all of them is refused before anything is
  // touched.
  if (marked == count) {
    Notice("Too many screens marked for deletion.  At least one must remain.");
    return;
  }
  if (Ask("Packing will destroy " + std::to_string(marked) + " marked screens in library.", "Pack Cancel") != 'P') return;
  zynex::MessageBox("Removing " + std::to_string(marked) + " marked records. <Esc> to abort.", kOpen);
  // The marks are copied in the order of entries_, which PackMarked then reads as library indexes.
  // The two orders must therefore agree at this point.
  std::vector<bool> remove;
  for (const BrowserEntry& e : entries_) remove.push_back(e.marked);
  const bool ok = PackMarked(remove, true);
  zynex::RemoveLastBox();
  // On failure or abort the entries and their marks stay as they are.
  if (!ok) return;
  zynex::MessageBox("Now re-sorting " + std::to_string(count - marked) + " screens in packed library.", kOpen);
  // The list is cut down only after the library itself was packed. With 10 screens and 3 marked,
  // the message says 7 and 7 entries remain for Refresh.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const BrowserEntry& e) { return e.marked; }),
                 entries_.end());
  Refresh();
  zynex::RemoveLastBox();
}

// --- Name list and text copies ---------------------------------------------

void LibManager::WriteNameList() {
  const auto file = AskPath("Filename for list:                      ;", 40, "");
  if (!file || file->empty()) return;
  if (file->find_first_of("*?") != std::string::npos || !DirectoryOf(*file) || zynex::IsDirectory(*file)) {
    Notice(kInvalidPath);
    return;
  }
  if (!MayWrite(*file, " File: " + *file + " already exists.")) return;
  const int marked = marked_count();
  const int count = static_cast<int>(entries_.size());
  if (marked == 0 &&
      Ask("No screens marked.  Write all " + std::to_string(count) + " names to list? ", "Ok Cancel") != 'O')
    return;
  // The list is collected in memory, one name per line, and written with a single call once it is
  // complete.
  std::string text;
  int written = 0;
  for (const BrowserEntry& e : entries_) {
    if (marked != 0 && !e.marked) continue;
    text += zynex::Utf8FromCp437(e.name) + "\n";
    ++written;
  }
  const int rc = zynex::WriteFileAtomic(*file, text.data(), text.size());
  if (rc != zynex::kDosOk) {
    ShowFileError(rc, *file);
    return;
  }
  Notice(std::to_string(written) + " screen names written to list: " + *file);
}

void LibManager::WriteTextFiles() {
  const int marked = marked_count();
  const int count = static_cast<int>(entries_.size());
  if (marked == 0 && Ask("No screens marked.  Write all " + std::to_string(count) + " screens?", "All Cancel") != 'A')
    return;
  const auto ext = AskText("Specify extension for text files:;", "", 3, "TXT", true);
  if (!ext || ext->empty()) return;
  // The dot is added later, so the extension must not bring its own. Separators are refused as
  // well, because they would turn the extension into part of a path.
  if (ext->find_first_of("*?/\\. ") != std::string::npos) {
    Notice(kInvalidPath);
    return;
  }
  // ShowCurrent draws whichever screen current_ points at, so the loop moves it along and puts the
  // user's position back at the end.
  const int keep = current_;
  for (int i = 0; i < count; ++i) {
    const BrowserEntry& e = entries_[static_cast<size_t>(i)];
    if (marked != 0 && !e.marked) continue;
    if (!SafeScreenName(e.name)) {
      Notice("Cannot extract screen: " + e.name + ";Its name cannot be used as a file name.");
      continue;
    }
    current_ = i;
    // The text is read back from the display, so the browser's top line is switched off while the
    // screen is drawn; otherwise it could end up in the file. The user's setting returns right
    // after.
    const bool top = top_line_;
    top_line_ = false;
    ShowCurrent();
    top_line_ = top;
    std::string text;
    // Rows count from 1. A display of 25 rows gives 25 lines of 80 characters each, trailing
    // blanks included.
    for (int r = 1; r <= DisplayRows(); ++r) text += zynex::Utf8FromCp437(RowText(r)) + "\n";
    const std::string file = e.name + "." + *ext;
    if (!MayWrite(file, file + " already exists.")) continue;
    const int rc = zynex::WriteFileAtomic(file, text.data(), text.size());
    if (rc != zynex::kDosOk) ShowFileError(rc, file);
  }
  current_ = keep;
}

// --- Change directory --------------------------------------------------------

void LibManager::ChangeDirectory() {
  const auto dir = AskPath("New drive and/or directory:                  ;", 40, CurrentDir());
  if (!dir || dir->empty()) return;
  // The wildcard test comes first, so such a name does not reach the runtime's directory change. A
  // successful change shows no message.
  if (dir->find_first_of("*?") != std::string::npos || zynex::ChangeDirectory(*dir) != zynex::kDosOk)
    Notice(kInvalidPath);
}

// --- Library information -------------------------------------------------------

void LibManager::LibraryInfo() {
  ClearDisplay();
  ShowLinked("pellora2", false);
  const zynex::LibraryHeader& h = library_.header();
  // The size is optional; when the header cannot give one, the panel shows a question mark.
  const auto size = h.size();
  const uint8_t attr = 0x1F;
  PutText(6, 4, "Current Directory.......: " + zynex::Cp437FromUtf8(CurrentDir()), attr);
  PutText(6, 5, "Screen library filename.: " + zynex::Cp437FromUtf8(library_.file()), attr);
  PutText(6, 6, "Number of screens.......: " + std::to_string(library_.count()), attr);
  PutText(6, 7, "Created/last update on..: " + h.stamp, attr);
  PutText(6, 8, "Size of library in bytes: " + (size ? std::to_string(*size) : std::string("?")), attr);
  // Also handed to TagItems as a callback, to redraw the count. The trailing blanks wipe leftover
  // digits when the number gets shorter, as from 10 to 9.
  const auto show_selected = [&](int n) {
    PutText(6, 10, " Total number of screens selected = " + std::to_string(n) + "   ", attr);
  };
  show_selected(marked_count());
  // With nothing to pick from, a key press is awaited so that the panel can be read.
  if (entries_.empty()) {
    zynex::ReadKeyByte();
    return;
  }
  // TagItems numbers its items from 1 and entries_ starts at 0, so the first entry goes in as 1
  // and comes back out through n - 1.
  std::vector<int> marked;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].marked) marked.push_back(static_cast<int>(i) + 1);
  zynex::PickState& picks = zynex::Picks();
  // The pick window is shared runtime state. It is saved here and put back after the selection, so
  // other lists keep their own window.
  const zynex::PickWindow window = picks.window;
  zynex::SetPickWindow(" Screens ", 1, 30, 12, 50, std::min(DisplayRows() - 1, 23));
  const int count = static_cast<int>(entries_.size());
  const std::vector<int> chosen =
      zynex::TagItems([&](int n) { return " " + entries_[static_cast<size_t>(n - 1)].name; }, count, marked,
                      show_selected);
  picks.window = window;
  // Esc keeps the marks as they were.
  if (chosen.empty()) return;
  // The selection replaces the old marks completely, so all are cleared before the chosen ones are
  // set.
  for (BrowserEntry& e : entries_) e.marked = false;
  for (int n : chosen) entries_[static_cast<size_t>(n - 1)].marked = true;
}

}  // namespace pellora
