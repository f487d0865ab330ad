// Reads compiled terminfo entries directly: the few capabilities the console
// asks for come from the entry's standard section, found where ncurses'
// setupterm() looks, without building the whole terminal description.
#include "platform/term_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#ifndef ZYNEX_TERMINFO_DIRS
#define ZYNEX_TERMINFO_DIRS "/etc/terminfo:/lib/terminfo:/usr/share/terminfo"
#endif

namespace zynex::platform {

namespace {

// The reader's limits, as ncurses has them: an entry is read in its first
// 32 KiB, and a longer terminal name is refused.
constexpr size_t kMaxEntry = 32768;
constexpr size_t kMaxName = 512;

constexpr int kMagic16 = 0432;   // numbers of two bytes
constexpr int kMagic32 = 01036;  // numbers of four bytes

// Standard capability numbers (their places in the compiled entry).
constexpr int kGenericType = 6, kHardCopy = 7, kBackColourErase = 28;
constexpr int kMaxColours = 13;
constexpr int kCursorAddress = 10, kCursorDown = 11, kCursorHome = 12, kSmacs = 25, kEch = 37, kRmacs = 38,
              kKbs = 55, kRep = 121, kAcsc = 146, kKcbt = 148, kEnacs = 155;

int16_t Short(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
int32_t Long(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// The standard section of an entry, as offsets into its bytes.
struct Entry {
  std::string_view bytes;
  size_t bools = 0, nums = 0, offsets = 0, table = 0;
  int bool_count = 0, num_count = 0, str_count = 0, table_size = 0;
  bool wide_numbers = false;

  const uint8_t* at(size_t offset) const { return reinterpret_cast<const uint8_t*>(bytes.data()) + offset; }
  int flag(int i) const { return i < bool_count ? static_cast<int8_t>(*at(bools + i)) : 0; }
  int number(int i) const {
    if (i >= num_count) return -1;
    return wide_numbers ? Long(at(nums + 4 * static_cast<size_t>(i))) : Short(at(nums + 2 * static_cast<size_t>(i)));
  }
  // A string capability; none when missing, cancelled, pointing outside the
  // table or not ended within it.
  std::optional<std::string_view> string(int i) const {
    if (i >= str_count) return std::nullopt;
    const int start = Short(at(offsets + 2 * static_cast<size_t>(i)));
    if (start < 0 || start >= table_size) return std::nullopt;
    const std::string_view rest = bytes.substr(table + start, static_cast<size_t>(table_size - start));
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    return rest.substr(0, end);
  }
};

std::optional<Entry> ParseEntry(std::string_view bytes) {
  if (bytes.size() < 12) return std::nullopt;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const int magic = Short(p);
  if (magic != kMagic16 && magic != kMagic32) return std::nullopt;
  Entry e;
  e.bytes = bytes;
  e.wide_numbers = magic == kMagic32;
  const int name_size = Short(p + 2);
  e.bool_count = Short(p + 4);
  e.num_count = Short(p + 6);
  e.str_count = Short(p + 8);
  e.table_size = Short(p + 10);
  if (name_size < 0 || e.bool_count < 0 || e.num_count < 0 || e.str_count < 0 || e.table_size < 0)
    return std::nullopt;
  e.bools = 12 + static_cast<size_t>(name_size);
  // Numbers start on an even byte.
  e.nums = e.bools + static_cast<size_t>(e.bool_count) + static_cast<size_t>((name_size + e.bool_count) % 2);
  e.offsets = e.nums + static_cast<size_t>(e.num_count) * (e.wide_numbers ? 4 : 2);
  e.table = e.offsets + static_cast<size_t>(e.str_count) * 2;
  if (e.table + static_cast<size_t>(e.table_size) > bytes.size()) return std::nullopt;
  return e;
}

// The description's padding ("$<5>") dropped: the writer sends no delays.
std::string WithoutPadding(std::string_view v) {
  std::string s(v);
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    const size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

// At most kMaxEntry bytes of a regular file; none when it cannot be read.
std::optional<std::string> ReadEntryFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    std::string data(std::min(static_cast<size_t>(st.st_size), kMaxEntry), '\0');
    size_t have = 0;
    while (have < data.size()) {
      const ssize_t n = ::read(fd, data.data() + have, data.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      have += static_cast<size_t>(n);
    }
    data.resize(have);
    bytes = std::move(data);
  }
  ::close(fd);
  return bytes;
}

// The folders searched, in ncurses' order: $TERMINFO, ~/.terminfo, each of
// $TERMINFO_DIRS, then the system's. A program running with another user's
// or group's rights takes none of them from the environment.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  auto add_list = [&](std::string_view list) {
    while (!list.empty()) {
      const size_t colon = list.find(':');
      const std::string_view one = list.substr(0, colon);
      if (!one.empty()) folders.emplace_back(one);
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  };
  if (getuid() == geteuid() && getgid() == getegid()) {
    if (const char* t = std::getenv("TERMINFO"); t && *t) folders.emplace_back(t);
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.terminfo");
    if (const char* dirs = std::getenv("TERMINFO_DIRS")) add_list(dirs);
  }
  add_list(ZYNEX_TERMINFO_DIRS);
  return folders;
}

}  // namespace

TermInfo parse_terminfo(std::string_view bytes) {
  TermInfo info;
  const std::optional<Entry> e = ParseEntry(bytes);
  if (!e) return info;
  // A generic type without cursor addressing and a hard-copy terminal are
  // no terminals to draw on, as setupterm() has it.
  const bool addressing = e->string(kCursorAddress) || (e->string(kCursorDown) && e->string(kCursorHome));
  if ((e->flag(kGenericType) != 0 && !addressing) || e->flag(kHardCopy) != 0) return info;
  info.found = true;
  info.colours = e->number(kMaxColours);
  if (info.colours < 0) info.colours = -1;
  auto cap = [&](int i) {
    const std::optional<std::string_view> v = e->string(i);
    return v ? WithoutPadding(*v) : std::string();
  };
  info.backspace = cap(kKbs);
  info.shift_tab = cap(kKcbt);
  info.acsc = cap(kAcsc);
  info.smacs = cap(kSmacs);
  info.rmacs = cap(kRmacs);
  info.enacs = cap(kEnacs);
  // Only the forms the writer sends count.
  info.has_ech = cap(kEch) == "\x1b[%p1%dX";
  info.has_rep = cap(kRep).find("\x1b[%p2%{1}%-%db") != std::string::npos;
  info.has_bce = e->flag(kBackColourErase) > 0;
  return info;
}

TermInfo load_terminfo(const std::string& term) {
  // A name that is no single file name is in no folder.
  if (term.empty() || term.size() > kMaxName || term == "." || term == ".." ||
      term.find_first_of("/:") != std::string::npos)
    return TermInfo{};
  for (const std::string& folder : SearchFolders()) {
    const std::optional<std::string> bytes = ReadEntryFile(folder + "/" + term[0] + "/" + term);
    if (!bytes) continue;
    // A damaged entry leaves the search to the next folder; an entry that
    // is no screen terminal ends it.
    if (ParseEntry(*bytes)) return parse_terminfo(*bytes);
  }
  return TermInfo{};
}

}  // namespace zynex::platform
