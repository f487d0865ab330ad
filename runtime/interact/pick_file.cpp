// The file picker: lists the files (and directories) matching a mask in a
// pick list and returns the chosen name.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/dosfs.h"
#include "platform/services.h"
#include "runtime/ground/country_upcase.h"
#include "runtime/interact/dialog.h"
#include "runtime/interact/dialog_draw.h"
#include "runtime/interact/dialog_words.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/ground/mouse.h"
#include "runtime/interact/pick.h"
#include "runtime/ground/strutil.h"
#include "runtime/screen/pointer_hidden.h"
#include "runtime/screen/window.h"

namespace zynex {

using namespace dialog_detail;
namespace dos = platform::dos;

namespace {

// Heap cost of one file list entry.
constexpr size_t kEntryBytes = 22;

bool HasWord(const std::string& upper, std::string_view word) { return FindWord(upper, word) != std::string::npos; }

std::string ForScreen(std::string_view name) { return Cp437FromUtf8(name); }

// One listed file or directory. The shown text may have brackets, a dropped extension and
// converted characters, so results are built from the name and not from it.
struct Entry {
  std::string shown;   // as listed (code page 437)
  std::string name;    // as on disk
  std::string key;     // sort key
  dos::FindData found;
};

// Where the mask looks and how results are named.
struct Search {
  // When not empty it ends in a slash or the drive colon, so the pattern can be appended directly.
  std::string dir;      // DOS-style directory part given to the finder ("" = current)
  std::string pattern;  // wildcards
  std::string prefix;   // put in front of results
};

Search Resolve(const std::string& given) {
  Search s;
  std::string mask = given.empty() ? "*.*" : given;
  const bool wild = mask.find_first_of("*?") != std::string::npos;
  // Without this a mask that is just a directory would be looked up as a name in its parent
  // instead of listing its contents.
  if (!wild && dos::is_directory(mask)) mask += "/*.*";
  size_t cut = mask.find_last_of("/\\");
  // With no slash present, a drive letter's colon at index 1 is the place to cut.
  if (cut == std::string::npos && mask.size() >= 2 && mask[1] == ':') cut = 1;
  s.dir = cut == std::string::npos ? "" : mask.substr(0, cut + 1);
  s.pattern = cut == std::string::npos ? mask : mask.substr(cut + 1);
  // A mask ending in a separator or a bare drive leaves no pattern, which means all files.
  if (s.pattern.empty()) s.pattern = "*.*";
  // A mask that names a directory gives results with its full path.
  if (s.dir.find_first_of("/\\") != std::string::npos) {
    std::string host = dos::host_path(s.dir);
    if (host.empty()) host = "/";
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(host, ec);
    // When no absolute path can be formed, the host path serves as it is.
    if (ec) p = host;
    std::string full = p.lexically_normal().string();
    // Names are appended to the prefix without a separator, so it has to end in one; the root "/"
    // already does.
    if (full.empty() || full.back() != '/') full += '/';
    s.prefix = full;
  }
  return s;
}

// Owns the found entries together with the heap budget charged for them, which the destructor
// gives back. Copying is off because two copies would release the same bytes twice.
class EntryList {
 public:
  explicit EntryList(bool tagging) : tagging_(tagging) {}
  ~EntryList() { platform::HeapBudget::instance().release(reserved_); }
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;

  // False (error 217 raised) when memory runs out.
  bool Add(const dos::FindData& fd, bool no_extension) {
    // Only a directory can come twice (from the mask and from ADDDIRECTORIES).
    if ((fd.attr & dos::kAttrDirectory) && !directories_.insert(fd.name).second) return true;
    // The budget is charged before the entry is built, so a refusal leaves both the entries and
    // reserved_ as they were.
    if (!platform::HeapBudget::instance().reserve(kEntryBytes)) {
      RaiseError(217, tagging_ ? "[TagFile]" : "[PickFile]");
      return false;
    }
    reserved_ += kEntryBytes;
    Entry e;
    e.name = fd.name;
    e.found = fd;
    const bool dir = (fd.attr & dos::kAttrDirectory) != 0;
    // Directories stand in brackets and keep their extension even under NOEXTENSION.
    e.shown = dir ? "[" + ForScreen(fd.name) + "]" : ForScreen(no_extension ? DropExtension(fd.name) : fd.name);
    // The key is made from the shown text, brackets included, so "[SUB]" sorts after names
    // beginning with a digit or a letter from A to Z.
    e.key = CountryUpCase(e.shown);
    entries_.push_back(std::move(e));
    return true;
  }

  void Sort() {
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      // Names that differ only in case have equal keys; the shown text then decides, which keeps
      // their order the same from run to run.
      return a.key != b.key ? a.key < b.key : a.shown < b.shown;
    });
  }

  // Gives access to the list itself, so the reference is good only as long as the EntryList lives.
  std::vector<Entry>& entries() { return entries_; }

 private:
  // Selects which routine's name goes into the out-of-memory error.
  bool tagging_;
  size_t reserved_ = 0;
  std::vector<Entry> entries_;
  // Names of the directories added so far, by which Add drops the second finding of one.
  std::unordered_set<std::string> directories_;
};

// Whether a found entry belongs in the list, by the request's attributes.
bool Wanted(const PickSpec& request, const dos::FindData& fd) {
  // The current directory's own entry is left out; ".." is not filtered here.
  if (fd.name == ".") return false;
  // With no attribute asked for, whatever the finder reports is taken, even when NORMAL is given
  // alone.
  if (request.any_file || request.attr == 0) return true;
  const uint8_t special = dos::kAttrReadOnly | dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory;
  // One matching attribute is enough. A request of HIDDEN keeps hidden files and drops plain ones,
  // unless NORMAL is given too.
  if (fd.attr & request.attr & special) return true;
  // A read-only file still counts as normal; hidden, system and directory entries do not.
  return request.normal && (fd.attr & (dos::kAttrHidden | dos::kAttrSystem | dos::kAttrDirectory)) == 0;
}

// Collects the list; false when memory ran out.
bool Collect(const PickSpec& request, const Search& where, EntryList& list) {
  dos::Finder finder;
  dos::FindData fd;
  for (int rc = finder.first(where.dir + where.pattern, request.attr, &fd); rc == dos::kOk; rc = finder.next(&fd))
    if (Wanted(request, fd) && !list.Add(fd, request.no_extension)) return false;
  if (request.add_directories) {
    // The second scan uses "*.*" in place of the mask's pattern, so "*.TXT" with ADDDIRECTORIES
    // still lists each subdirectory. Hidden and system ones are asked for only if the request
    // named those attributes.
    const uint8_t attr = dos::kAttrDirectory | (request.attr & (dos::kAttrHidden | dos::kAttrSystem));
    for (int rc = finder.first(where.dir + "*.*", attr, &fd); rc == dos::kOk; rc = finder.next(&fd))
      if ((fd.attr & dos::kAttrDirectory) && fd.name != "." && !list.Add(fd, request.no_extension)) return false;
  }
  // Sorting waits until both scans are done, so entries of either scan end up in one common order.
  list.Sort();
  return true;
}

// "No Files" with "Press <Esc>" in the frame, until Esc or a right-button release.
void NoFilesBox(const PickWindow& w) {
  static constexpr std::string_view kText = "No Files", kPrompt = "Press <Esc>";
  const int width = 15, rows = DisplayRows();
  // The box takes the pick window's top left corner, moved left if needed: 15 columns fit only up
  // to column 66.
  const int left = std::clamp(w.left, 1, 80 - width + 1);
  const int top = std::clamp(w.top, 1, std::max(rows - 2, 1));
  const int right = left + width - 1, bottom = top + 2;
  const bool shadow = (w.frame_style & 0x80) != 0;
  const size_t depth = WindowDepth();
  // The saved area is widened by three columns and one row when a shadow is drawn outside the
  // frame.
  PushWindow(left, top, right + (shadow ? 3 : 0), bottom + (shadow ? 1 : 0));
  if (WindowDepth() == depth) return;
  {
    CursorKeeper cursor;
    const uint8_t normal = Attr(w.normal_fg, w.normal_bg);
    {
      PointerHidden hidden;
      DrawBox(left, top, right, bottom, w.frame_style, normal, normal);
      if (shadow) DrawShadow(left, top, right, bottom);
      // Centres within the 13 inner columns: "No Files" has 8 characters, (13 - 8) / 2 = 2, so it
      // starts at left + 3.
      PutCells(left + 1 + (width - 2 - static_cast<int>(kText.size())) / 2, top + 1, kText, normal);
      PutCells(left + 1 + (width - 2 - static_cast<int>(kPrompt.size())) / 2, bottom, kPrompt, normal);
    }
    ZoneScope zones;
    // The zone covers the whole screen, so the right button may be released outside the box as
    // well.
    AddMouseZone(1, 1, 80, rows, 0, kZoneCancel, kMouseRightReleased);
    zones.Activate();
    for (;;) {
      const KeyMouseEvent ev = WaitForKeyOrMouse();
      // Other keys and mouse events are swallowed and the wait goes on.
      if (ev.is_mouse() ? ev.code == kZoneCancel : ev.ch() == 27) break;
    }
  }
  PopWindow();
}

// Runs the picker; the chosen entries' names with the result prefix.
std::vector<std::string> RunPicker(std::string_view spec_text, bool tagging) {
  PickState& st = Picks();
  const PickSpec request = ParsePickSpec(spec_text);
  const Search where = Resolve(request.mask);
  EntryList list(tagging);
  // Add has already raised the error, and the shared window and options have not been touched yet.
  if (!Collect(request, where, list)) return {};
  std::vector<Entry>& entries = list.entries();

  // The picker resizes the shared window and sets the initial item for this run only. Restore puts
  // both back on each return below; it refers to these copies, so they must be declared before it
  // and outlive it.
  const PickWindow saved_window = st.window;
  const PickOptions saved_options = st.options;
  struct Restore {
    PickState& st;
    const PickWindow& w;
    const PickOptions& o;
    ~Restore() {
      st.window = w;
      st.options = o;
    }
  } restore{st, saved_window, saved_options};

  if (entries.empty()) {
    NoFilesBox(st.window);
    return {};
  }

  // 15 columns inside (11 without extensions), wider for longer names.
  PickWindow& w = st.window;
  size_t longest = 0;
  for (const Entry& e : entries) longest = std::max(longest, e.shown.size());
  // The two extra columns are the mark column on the left and a blank on the right: a longest name
  // of 20 gives 22 inner columns. The cap of 78 leaves room for both frame lines.
  int inner = std::max(request.no_extension ? 11 : 15, static_cast<int>(longest) + 2);
  inner = std::max(inner, static_cast<int>(w.heading.size()));
  inner = std::min(inner, 78);
  // Moves the window left until its right side fits: with inner = 22, left is at most 57 and right
  // at most 80.
  w.left = std::clamp(w.left, 1, 80 - inner - 1);
  w.right = w.left + inner + 1;
  const int count = static_cast<int>(entries.size());
  // Shrinks the window to a short list and does not enlarge it. Three entries with top = 2 put the
  // bottom line on row 6, leaving rows 3 to 5 for them.
  if (count < w.bottom - w.top - 1) w.bottom = w.top + count + 1;

  // Replaces an initial item set by the caller, which would refer to some other list.
  st.options.initial_item = 1;
  if (!request.seed.empty()) {
    const std::string seed = CountryUpCase(ForScreen(request.seed));
    for (int i = 0; i < count; ++i) {
      const Entry& e = entries[static_cast<size_t>(i)];
      // The seed may match the shown text, the name on disk (so "SUB" finds "[SUB]"), or, under
      // NOEXTENSION, the shown text once its own extension is dropped. The first match in sorted
      // order gets the bar.
      if (seed == e.key || seed == CountryUpCase(ForScreen(e.name)) ||
          (request.no_extension && CountryUpCase(DropExtension(seed)) == e.key)) {
        st.options.initial_item = i + 1;
        break;
      }
    }
  }

  // The list numbers its items from 1 and the vector from 0. The entries are captured by reference
  // and must not change while the list runs.
  auto text = [&](int n) { return entries[static_cast<size_t>(n - 1)].shown; };
  std::vector<int> chosen;
  if (tagging) {
    chosen = TagItems(text, count);
  } else {
    const int k = PickList(text, count);
    // Zero and the negative results mean no choice and leave the vector empty, so the found record
    // below keeps its earlier contents.
    if (k >= 1) chosen.push_back(k);
  }

  std::vector<std::string> out;
  for (int k : chosen) {
    const Entry& e = entries[static_cast<size_t>(k - 1)];
    out.push_back(where.prefix + e.name);
  }
  if (!chosen.empty()) {
    // With several marked files, the record describes the first of them in list order.
    const dos::FindData& fd = entries[static_cast<size_t>(chosen.front() - 1)].found;
    st.found = FileSearchRecord{fd.name, fd.size, fd.date, fd.time, fd.attr};
  }
  return out;
}

}  // namespace

// Takes the mask off the front and searches the rest for directives in an upper-case copy.
// Positions in the copy also index the untouched tail, from which the seed is cut with its case
// kept.
PickSpec ParsePickSpec(std::string_view text) {
  PickSpec request;
  const std::string_view s = TrimBlanks(text);
  size_t rest = 0;
  if (!s.empty() && s[0] == '"') {
    const size_t close = s.find('"', 1);
    // If the closing quote is absent, the whole remaining text becomes the mask and no directives
    // are left.
    request.mask = std::string(s.substr(1, (close == std::string_view::npos ? s.size() : close) - 1));
    rest = close == std::string_view::npos ? s.size() : close + 1;
  } else {
    // An unquoted mask is the first word, whatever it says; directives are looked for only after
    // it.
    size_t i = 0;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    request.mask = std::string(s.substr(0, i));
    rest = i;
  }
  const std::string tail(s.substr(rest));
  std::string upper = AsciiUpper(tail);
  size_t at = FindWord(upper, "SEED");
  while (at != std::string::npos && upper.compare(at + 4, 1, "=") != 0) at = FindWord(upper, "SEED", at + 1);
  if (at != std::string::npos) {
    // Skips the five characters of "SEED=". The name then runs to the next blank or to
    // kMaxFileName characters.
    size_t i = at + 5;
    const size_t start = i;
    while (i < tail.size() && !IsBlank(tail[i]) && i - start < kMaxFileName) ++i;
    request.seed = tail.substr(start, i - start);
    // Overwriting with the same number of blanks means that SEED=HIDDEN does not switch on the
    // hidden attribute.
    upper.replace(at, i - at, i - at, ' ');  // a name is no directive
  }
  request.no_extension = HasWord(upper, "NOEXTENSION");
  if (HasWord(upper, "READONLY")) request.attr |= dos::kAttrReadOnly;
  if (HasWord(upper, "HIDDEN")) request.attr |= dos::kAttrHidden;
  if (HasWord(upper, "SYSTEM")) request.attr |= dos::kAttrSystem;
  if (HasWord(upper, "DIRECTORY")) request.attr |= dos::kAttrDirectory;
  if (HasWord(upper, "ANYFILE")) {
    request.any_file = true;
    // Replaces the bits gathered above instead of adding to them; any_file makes Wanted skip the
    // attribute test.
    request.attr = 63;
  }
  request.normal = HasWord(upper, "NORMAL");
  request.add_directories = HasWord(upper, "ADDDIRECTORIES");
  return request;
}

// Only one item can be chosen without tagging, so the first name is the whole answer.
std::string PickFile(std::string_view request) {
  std::vector<std::string> names = RunPicker(request, false);
  return names.empty() ? std::string() : names.front();
}

std::vector<std::string> TagFile(std::string_view request) { return RunPicker(request, true); }

}  // namespace zynex
