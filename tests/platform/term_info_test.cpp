/*
 * Checks how compiled terminfo entries are read and found. TermEntry describes an entry, Compile
 * turns it into bytes and parse_terminfo is asked what it sees; several tests start from Xtermish
 * and change or break one thing. The search tests write such bytes into temporary folders, point
 * the environment there with Env and call load_terminfo, telling the folders apart by the colour
 * count each entry carries.
 */
#include "platform/term_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace zynex::platform {
namespace {

// A compiled entry: booleans and numbers by capability number, strings by
// number with their text, or a raw offset (-1 absent, -2 cancelled, or one
// outside the table) where `offsets` gives one.
struct TermEntry {
  bool wide = false;
  std::string names = "test|a test terminal";
  std::map<int, int8_t> flags;
  std::map<int, int32_t> numbers;
  std::map<int, std::string> strings;
  std::map<int, int16_t> offsets;
};

// Low byte first. A negative value becomes its 16-bit pattern, so -1 is written as FF FF.
void put16(std::string& out, int v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

// Writes six 16-bit header words, then names, flags, a pad byte if needed, numbers, string offsets
// and the string table. The header sizes come from the same data and so agree with it.
std::string Compile(const TermEntry& entry) {
  // The maps are sorted, so the last key gives the array length: bce alone, number 28, takes 29
  // flags, the gaps filled with 0.
  const int bools = entry.flags.empty() ? 0 : entry.flags.rbegin()->first + 1;
  const int nums = entry.numbers.empty() ? 0 : entry.numbers.rbegin()->first + 1;
  int strs = 0;
  if (!entry.strings.empty()) strs = entry.strings.rbegin()->first + 1;
  if (!entry.offsets.empty()) strs = std::max(strs, entry.offsets.rbegin()->first + 1);
  std::string table;
  std::vector<int> at(strs, -1);
  for (const auto& [i, text] : entry.strings) {
    at[i] = static_cast<int>(table.size());
    table += text;
    table += '\0';
  }
  // Runs after the strings so that a raw offset wins over text given for the same number.
  for (const auto& [i, off] : entry.offsets) at[i] = off;
  std::string out;
  put16(out, entry.wide ? 01036 : 0432);
  put16(out, static_cast<int>(entry.names.size() + 1));
  put16(out, bools);
  put16(out, nums);
  put16(out, strs);
  put16(out, static_cast<int>(table.size()));
  out += entry.names;
  out += '\0';
  for (int i = 0; i < bools; ++i) out += static_cast<char>(entry.flags.count(i) ? entry.flags.at(i) : 0);
  // Numbers start on an even byte. A 12-byte header, the name odd with its NUL (4) and 29 flags
  // make 45, so one pad byte follows.
  if (out.size() % 2) out += '\0';
  for (int i = 0; i < nums; ++i) {
    const int32_t v = entry.numbers.count(i) ? entry.numbers.at(i) : -1;
    put16(out, v & 0xFFFF);
    if (entry.wide) put16(out, (v >> 16) & 0xFFFF);
  }
  for (int i = 0; i < strs; ++i) put16(out, at[i]);
  return out + table;
}

// Capability numbers of the standard section.
constexpr int kGn = 6, kHc = 7, kBce = 28, kColors = 13;
constexpr int kCup = 10, kCud1 = 11, kHome = 12, kSmacs = 25, kEch = 37, kRmacs = 38, kKbs = 55, kRep = 121,
              kAcsc = 146, kKcbt = 148, kEnacs = 155;

// enacs has the highest number, so its text ends the string table; the test that overwrites the
// last NUL counts on that.
TermEntry Xtermish() {
  TermEntry s;
  s.flags = {{kBce, 1}};
  s.numbers = {{kColors, 256}};
  s.strings = {{kCup, "\x1b[%i%p1%d;%p2%dH"}, {kKbs, "\x7f"},           {kKcbt, "\x1b[Z"},
               {kAcsc, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
               {kSmacs, "\x1b(0"},          {kRmacs, "\x1b(B"},         {kEnacs, "\x1b)0"},
               {kEch, "\x1b[%p1%dX"},       {kRep, "%p1%c\x1b[%p2%{1}%-%db"}};
  return s;
}

TEST(TermInfoEntry, ReadsTheCapabilitiesTheConsoleAsksFor) {
  for (const bool wide : {false, true}) {
    TermEntry s = Xtermish();
    s.wide = wide;
    const TermInfo info = parse_terminfo(Compile(s));
    ASSERT_TRUE(info.found) << wide;
    EXPECT_EQ(info.colours, 256);
    EXPECT_EQ(info.backspace, "\x7f");
    EXPECT_EQ(info.shift_tab, "\x1b[Z");
    EXPECT_EQ(info.acsc, s.strings[kAcsc]);
    EXPECT_EQ(info.smacs, "\x1b(0");
    EXPECT_EQ(info.rmacs, "\x1b(B");
    EXPECT_EQ(info.enacs, "\x1b)0");
    EXPECT_TRUE(info.has_ech);
    EXPECT_TRUE(info.has_rep);
    EXPECT_TRUE(info.has_bce);
  }
  // Four-byte numbers hold what two bytes cannot.
  TermEntry direct = Xtermish();
  direct.wide = true;
  // 16777216 does not fit in 16 bits, and reading just the low half would give 0.
  direct.numbers[kColors] = 0x1000000;
  EXPECT_EQ(parse_terminfo(Compile(direct)).colours, 0x1000000);
}

TEST(TermInfoEntry, MissingCancelledAndBrokenCapabilitiesAreAbsent) {
  TermEntry s;
  s.names = "odd";  // names and booleans end on an odd byte: numbers follow a pad byte
  s.flags = {{kBce, -2}};
  s.numbers = {{kColors, -2}};
  s.strings = {{kCup, "\x1b[H"}, {kSmacs, "\x1b(0$<5>"}, {kEch, "\x1b[%p1%d$<2/>X"}};
  // Absent, cancelled and an offset past the table: three ways to have no string, and all must
  // read as absent.
  s.offsets = {{kKbs, -1}, {kKcbt, -2}, {kAcsc, 999}};
  const TermInfo info = parse_terminfo(Compile(s));
  ASSERT_TRUE(info.found);
  EXPECT_EQ(info.colours, -1);
  EXPECT_FALSE(info.has_bce);
  EXPECT_EQ(info.backspace, "");
  EXPECT_EQ(info.shift_tab, "");
  EXPECT_EQ(info.acsc, "");
  // Padding goes: the writer never waits.
  EXPECT_EQ(info.smacs, "\x1b(0");
  EXPECT_TRUE(info.has_ech);
  EXPECT_FALSE(info.has_rep);

  // The last string (enacs) running to the end of the table without its NUL
  // is absent; the others stay.
  std::string bytes = Compile(Xtermish());
  ASSERT_EQ(bytes.back(), '\0');
  // Overwriting keeps the length, so the header sizes still agree and only enacs loses its end.
  bytes.back() = '0';
  const TermInfo cut = parse_terminfo(bytes);
  ASSERT_TRUE(cut.found);
  EXPECT_EQ(cut.enacs, "");
  EXPECT_EQ(cut.rmacs, "\x1b(B");
  EXPECT_TRUE(cut.has_rep);
}

TEST(TermInfoEntry, RefusesWhatIsNoEntryOrNoScreenTerminal) {
  const std::string good = Compile(Xtermish());
  std::string bad_magic = good;
  // The low byte of octal 0432 is 0x1A, so this matches neither magic number.
  bad_magic[0] = 0x1B;
  std::string negative = good;
  // Bytes 8 and 9 hold the string count, which becomes -1.
  negative[8] = '\xFF';
  negative[9] = '\xFF';
  // 11 bytes are one short of the header, and the third entry lacks the last byte of the table its
  // header promises.
  for (const std::string& bytes : {std::string(), good.substr(0, 11), good.substr(0, good.size() - 1), bad_magic,
                                   negative})
    EXPECT_FALSE(parse_terminfo(bytes).found) << bytes.size();

  TermEntry hardcopy = Xtermish();
  hardcopy.flags[kHc] = 1;
  EXPECT_FALSE(parse_terminfo(Compile(hardcopy)).found);
  // A generic type needs cursor addressing, by cup or by cud1 and home.
  TermEntry generic;
  generic.flags = {{kGn, 1}};
  EXPECT_FALSE(parse_terminfo(Compile(generic)).found);
  generic.strings = {{kCud1, "\n"}};
  EXPECT_FALSE(parse_terminfo(Compile(generic)).found);
  generic.strings[kHome] = "\x1b[H";
  EXPECT_TRUE(parse_terminfo(Compile(generic)).found);
  generic.strings = {{kCup, "\x1b[%i%p1%d;%p2%dH"}};
  EXPECT_TRUE(parse_terminfo(Compile(generic)).found);
}

// Sets an environment variable for one test and puts it back.
class Env {
 public:
  Env(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied before the change, since setenv may invalidate what getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~Env() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Entries lie under a folder named by their first letter. mkdir results are ignored because
// repeated installs find the folders there, and it makes one level only, so the parent must exist.
void Install(const std::string& folder, const std::string& name, const std::string& bytes) {
  ::mkdir(folder.c_str(), 0755);
  const std::string leaf = folder + "/" + name.substr(0, 1);
  ::mkdir(leaf.c_str(), 0755);
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a lookup.
  std::ofstream(leaf + "/" + name, std::ios::binary) << bytes;
}

TEST(TermInfoSearch, FoldersInOrderDamagedEntriesSkippedRefusedOnesFinal) {
  test::TempDir t;
  const std::string env_dir = t.file("env"), home = t.file("home"), first = t.file("first"),
                    second = t.file("second");
  TermEntry eight = Xtermish();
  eight.numbers[kColors] = 8;
  TermEntry sixteen = Xtermish();
  sixteen.numbers[kColors] = 16;
  TermEntry hardcopy = Xtermish();
  hardcopy.flags[kHc] = 1;
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  Install(env_dir, "zt-env", Compile(eight));
  Install(home + "/.terminfo", "zt-env", Compile(sixteen));
  Install(home + "/.terminfo", "zt-home", Compile(sixteen));
  Install(first, "zt-home", Compile(eight));
  Install(first, "zt-damaged", "not an entry");
  Install(second, "zt-damaged", Compile(sixteen));
  Install(first, "zt-refused", Compile(hardcopy));
  Install(second, "zt-refused", Compile(sixteen));
  ASSERT_EQ(::mkfifo((first + "/z/zt-fifo").c_str(), 0644), 0);
  Install(second, "zt-fifo", Compile(eight));

  // The order checked is TERMINFO, then .terminfo under HOME, then TERMINFO_DIRS from left to
  // right. The empty parts at its front must not stop the search.
  Env terminfo("TERMINFO", env_dir), home_env("HOME", home), dirs("TERMINFO_DIRS", "::" + first + ":" + second);
  EXPECT_EQ(load_terminfo("zt-env").colours, 8);
  EXPECT_EQ(load_terminfo("zt-home").colours, 16);
  // A damaged entry lets the search go on to the second folder, but a readable one that is refused
  // ends it, although the second folder has a usable copy.
  EXPECT_EQ(load_terminfo("zt-damaged").colours, 16);
  EXPECT_FALSE(load_terminfo("zt-refused").found);
  // Only regular files are read: a FIFO would wait for a writer.
  EXPECT_EQ(load_terminfo("zt-fifo").colours, 8);
  EXPECT_FALSE(load_terminfo("zt-none").found);
  // A name is one file name, never a path.
  for (const char* name : {"", ".", "..", "z/zt-home", "../first/z/zt-home", "zt:home"})
    EXPECT_FALSE(load_terminfo(name).found) << name;
}

TEST(TermInfoSearch, FindsTheSystemEntryOfAnXterm) {
  if (::access("/usr/share/terminfo/x/xterm-256color", R_OK) != 0 &&
      ::access("/lib/terminfo/x/xterm-256color", R_OK) != 0)
    GTEST_SKIP() << "no xterm-256color entry on this system";
  // With both variables unset and no home folder, only the system's own folders are left.
  Env terminfo("TERMINFO", std::nullopt), dirs("TERMINFO_DIRS", std::nullopt), home("HOME", "/nonexistent");
  const TermInfo info = load_terminfo("xterm-256color");
  ASSERT_TRUE(info.found);
  EXPECT_EQ(info.colours, 256);
  EXPECT_TRUE(info.has_ech);
  EXPECT_TRUE(info.has_rep);
  EXPECT_TRUE(info.has_bce);
  EXPECT_EQ(info.shift_tab, "\x1b[Z");
}

}  // namespace
}  // namespace zynex::platform
