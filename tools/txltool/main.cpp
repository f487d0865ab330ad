// txltool: makes and inspects screen libraries from the command line.
//
//   txltool new [--force] LIB         writes an empty library
//   txltool add LIB FILE.SQZ...       appends screens, named after their files
//   txltool list LIB                  one line per screen: name, offset, size
//   txltool extract LIB NAME OUT      writes one screen's image to a file ("-": stdout)
//   txltool remove LIB NAME...        packs the named screens away
//   txltool rename LIB OLD NEW        gives a screen a new name
//   txltool check LIB                 reports each damaged screen
//   txltool salvage LIB OUT           writes a new library of the screens that read
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/files.h"
#include "runtime/ground/system.h"
#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"
#include "zynex/version.h"

namespace {

using zynex::ScreenLibrary;

// The help text: on standard output with status 0 when asked for, else on
// standard error with the usage status 2.
int Usage(bool asked = false) {
  std::fputs(
      "Usage: txltool new [--force] LIB\n"
      "       txltool add LIB FILE.SQZ...\n"
      "       txltool list LIB\n"
      "       txltool extract LIB NAME OUT   (OUT - is standard output)\n"
      "       txltool remove LIB NAME...\n"
      "       txltool rename LIB OLD NEW\n"
      "       txltool check LIB\n"
      "       txltool salvage LIB OUT\n"
      "\n"
      "A damaged library is listed with exit status 1 and refused by add,\n"
      "rename and remove; check reports each damaged screen, and salvage\n"
      "writes a new library OUT holding every screen that still reads.\n"
      "new refuses to replace an existing file unless --force is given.\n"
      "add checks every file first and adds nothing when one is not a sound\n"
      "screen image; each screen is named after its file (8 characters).\n"
      "Screen names are at most 8 characters and may not contain blanks,\n"
      "control characters or any of / \\ * ? : \" < > |.\n"
      "Exit status: 0 done, 1 a failure (said on standard error), 2 bad arguments.\n",
      asked ? stdout : stderr);
  return asked ? 0 : 2;
}

// Text from a library file as the terminal may show it: every byte as its
// code page 437 glyph, so control bytes cannot reach the terminal.
std::string Shown(std::string_view raw) { return zynex::Cp437ToUtf8(raw); }

// A name from the command line (UTF-8) with its control characters shown.
std::string Quoted(std::string_view arg) { return zynex::VisibleControls(arg); }

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "txltool: %s: %s\n", Quoted(what).c_str(), Quoted(why).c_str());
  return 1;
}

int Fail(const std::string& what, int result) { return Fail(what, zynex::LibraryResultText(result)); }

// Why `image` cannot go into a library, or "" when it is a sound screen.
std::string ImageProblem(const std::vector<uint8_t>& image) {
  zynex::SqzImage img;
  switch (zynex::ParseSqz(image, img, /*accept_type5=*/true)) {
    case zynex::SqzStatus::kOk: return "";
    case zynex::SqzStatus::kUnknownType: return zynex::kUnknownTypeText;
    case zynex::SqzStatus::kInvalid: break;
  }
  return "not a valid screen image (damaged or not an SQZ file)";
}

// Memory held against the heap budget while a library is in memory.
class Held {
 public:
  ~Held() { if (bytes_) zynex::ReleaseHeap(bytes_); }
  bool take(size_t bytes) {
    if (!zynex::ReserveHeap(bytes)) return false;
    bytes_ += bytes;
    return true;
  }
 private:
  size_t bytes_ = 0;
};

int Open(ScreenLibrary& lib, const std::string& file, Held& held) {
  int64_t size = 0;
  {
    zynex::DosFile f;
    int rc = f.open(file, zynex::DosFileMode::Read, true);
    if (rc == zynex::kDosAccessDenied) return Fail(file, "not a regular file");
    if (rc == zynex::kDosOk) rc = f.size(&size);
    if (rc != zynex::kDosOk) return Fail(file, rc);
  }
  if (!held.take(static_cast<size_t>(size))) return Fail(file, "not enough memory (heap budget)");
  const int rc = lib.Open(file);
  return rc == zynex::kLibOk ? 0 : Fail(file, rc);
}

// Why screen `i` of the library does not read, or "". `by_name`: also when
// the reader cannot find it by its name.
std::string Damage(const ScreenLibrary& lib, int i, int64_t file_size, bool by_name = true) {
  const zynex::LibraryEntry& e = lib.entries()[static_cast<size_t>(i)];
  const auto off = e.offset();
  if (!off || *off < zynex::kLibFirstImage || int64_t{*off} + e.size > file_size) return "lies outside the file";
  // Readers look a name up by binary search in the directory.
  if (by_name && lib.Find(e.trimmed_name()) != i) return "cannot be found by its name (directory out of order, or the name twice)";
  std::vector<uint8_t> image;
  if (const int rc = lib.ReadImage(i, &image); rc != zynex::kLibOk) return zynex::LibraryResultText(rc);
  return ImageProblem(image);
}

int64_t FileSize(const std::string& file) {
  zynex::DosFile f;
  int64_t size = 0;
  if (f.open(file, zynex::DosFileMode::Read, true) != zynex::kDosOk || f.size(&size) != zynex::kDosOk) return 0;
  return size;
}

// The damaged screens of an open library, each as "NAME: why".
std::vector<std::string> DamagedScreens(const ScreenLibrary& lib, const std::string& file) {
  const int64_t size = FileSize(file);
  std::vector<std::string> out;
  for (int i = 0; i < lib.count(); ++i)
    if (std::string why = Damage(lib, i, size); !why.empty())
      out.push_back(Shown(lib.entries()[static_cast<size_t>(i)].trimmed_name()) + ": " + why);
  return out;
}

// Opens a library that is to be changed and holds its write lock until the
// change is made, so that what is checked here is what is changed; refuses
// a damaged one.
int OpenSound(ScreenLibrary& lib, const std::string& file, Held& held) {
  if (int rc = Open(lib, file, held)) return rc;
  if (const int rc = lib.Lock(); rc != zynex::kLibOk) return Fail(file, rc);
  const auto damaged = DamagedScreens(lib, file);
  if (damaged.empty()) return 0;
  return Fail(file, "damaged library (" + std::to_string(damaged.size()) +
                        " screen(s) do not read); see 'txltool check' and 'txltool salvage'");
}

std::string NameProblem(std::string_view name) { return zynex::ScreenNameProblem(name); }

int New(const std::string& file, bool force) {
  if (zynex::HasControlCharacter(file)) return Fail(file, "a file name cannot hold control characters");
  if (!force && zynex::PathExists(file)) return Fail(file, "file exists (use --force to replace it)");
  ScreenLibrary lib;
  const int rc = lib.Create(file);
  return rc == zynex::kLibOk ? 0 : Fail(file, rc);
}

// Why the screen file `s` cannot be added under `name`, or "" when it can.
std::string ScreenProblem(const std::string& s, const std::string& name, std::vector<uint8_t>* image) {
  if (const int rc = zynex::ReadWholeFile(s, image, 0xFFFF); rc == 8) {
    return "too large for a screen library (more than 65535 bytes)";
  } else if (rc != zynex::kDosOk) {
    return zynex::NotARegularFile(s) ? zynex::kNotARegularFileText : zynex::LibraryResultText(rc);
  }
  if (std::string why = ImageProblem(*image); !why.empty()) return why;
  if (std::string why = NameProblem(name); !why.empty()) return why + " (rename the file)";
  return "";
}

int Add(const std::string& file, const std::vector<std::string>& screens) {
  ScreenLibrary lib;
  Held held;
  if (int rc = OpenSound(lib, file, held)) return rc;
  int64_t total = FileSize(file);
  // Every file is checked before the first one is added, so a bad file in
  // the list leaves the library as it was.
  struct Screen {
    std::string file, name;
    std::vector<uint8_t> image;
  };
  std::vector<Screen> todo;
  std::set<std::string> names;
  bool bad = false;
  for (const std::string& s : screens) {
    Screen sc{s, zynex::LibraryNameFromFile(s), {}};
    std::string why = ScreenProblem(s, sc.name, &sc.image);
    if (why.empty() && (lib.Find(sc.name) >= 0 || !names.insert(sc.name).second))
      why = "screen " + sc.name + " already exists in library";
    if (!why.empty()) {
      Fail(s, why);
      bad = true;
    }
    total += static_cast<int64_t>(sc.image.size());
    todo.push_back(std::move(sc));
  }
  if (!bad && lib.count() + static_cast<int>(todo.size()) > zynex::kLibMaxScreens) {
    Fail(file, zynex::kLibFull);
    bad = true;
  }
  if (!bad && total > zynex::kLibMaxFileSize) {
    Fail(file, zynex::kLibTooLarge);
    bad = true;
  }
  std::vector<ScreenLibrary::NamedImage> images;
  for (const Screen& sc : todo) images.push_back({sc.name, sc.image});
  // All screens go in with one change: all of them or none.
  const int rc = bad ? zynex::kLibOk : lib.Add(images);
  if (rc != zynex::kLibOk) Fail(file, rc);
  if (bad || rc != zynex::kLibOk) {
    std::fprintf(stderr, "txltool: nothing added to %s\n", Quoted(file).c_str());
    return 1;
  }
  return 0;
}

int List(const std::string& file) {
  ScreenLibrary lib;
  Held held;
  if (int rc = Open(lib, file, held)) return rc;
  const int64_t file_size = FileSize(file);
  std::printf("%s: %d screens, updated %s, %u bytes\n", Quoted(file).c_str(), lib.count(),
              Shown(lib.header().stamp).c_str(), lib.header().size().value_or(0));
  int bad = 0;
  for (int i = 0; i < lib.count(); ++i) {
    const zynex::LibraryEntry& e = lib.entries()[static_cast<size_t>(i)];
    std::string name = e.trimmed_name();
    if (name.size() < zynex::kLibNameSize) name.resize(zynex::kLibNameSize, ' ');
    const auto off = e.offset();
    const std::string where = off ? std::to_string(*off) : "?";
    const std::string why = Damage(lib, i, file_size);
    std::printf("%s %7s %6u%s\n", Shown(name).c_str(), where.c_str(), e.size, why.empty() ? "" : " (damaged)");
    bad += why.empty() ? 0 : 1;
  }
  if (bad > 0) {
    std::fprintf(stderr, "txltool: %s: %d screen(s) do not read (damaged library; see 'txltool check')\n",
                 Quoted(file).c_str(), bad);
    return 1;
  }
  return 0;
}

int Check(const std::string& file) {
  ScreenLibrary lib;
  Held held;
  if (int rc = Open(lib, file, held)) return rc;
  const auto damaged = DamagedScreens(lib, file);
  for (const std::string& d : damaged) std::printf("%s\n", d.c_str());
  std::printf("%s: %d screens, %zu damaged\n", Quoted(file).c_str(), lib.count(), damaged.size());
  return damaged.empty() ? 0 : 1;
}

// Writes OUT with every screen of LIB that still reads, in their order.
int Salvage(const std::string& file, const std::string& out) {
  ScreenLibrary lib;
  Held held;
  if (int rc = Open(lib, file, held)) return rc;
  const int64_t size = FileSize(file);
  std::vector<std::pair<std::string, std::vector<uint8_t>>> kept;
  int lost = 0;
  for (int i = 0; i < lib.count(); ++i) {
    const std::string name = lib.entries()[static_cast<size_t>(i)].trimmed_name();
    std::vector<uint8_t> image;
    bool dup = false;
    for (const auto& k : kept) dup = dup || zynex::LibraryKey(k.first, false) == zynex::LibraryKey(name, false);
    if (!Damage(lib, i, size, /*by_name=*/false).empty() || !NameProblem(name).empty() || dup ||
        lib.ReadImage(i, &image) != zynex::kLibOk) {
      std::fprintf(stderr, "txltool: %s: left out\n", Shown(name).c_str());
      ++lost;
      continue;
    }
    kept.emplace_back(name, std::move(image));
  }
  if (kept.empty()) return Fail(file, "no screen reads; nothing to salvage");
  // Built beside OUT and put in place in one step by the atomic-write path.
  ScreenLibrary fresh;
  const std::string temp = zynex::TempFileName(zynex::HostPath(out));
  int rc = fresh.Create(temp);
  for (size_t i = 0; rc == zynex::kLibOk && i < kept.size(); ++i) rc = fresh.Add(kept[i].first, kept[i].second);
  std::vector<uint8_t> bytes;
  if (rc == zynex::kLibOk) rc = zynex::ReadWholeFile(temp, &bytes, zynex::kLibMaxFileSize + 1);
  zynex::RemoveFile(temp);
  if (rc == zynex::kDosOk) rc = zynex::WriteFileAtomic(out, bytes.data(), bytes.size());
  if (rc != zynex::kDosOk) return Fail(out, rc);
  std::printf("%s: %zu of %d screens salvaged, %d left out\n", Quoted(out).c_str(), kept.size(), lib.count(), lost);
  return 0;
}

int Extract(const std::string& file, const std::string& name, const std::string& out) {
  ScreenLibrary lib;
  Held held;
  if (int rc = Open(lib, file, held)) return rc;
  std::vector<uint8_t> image;
  if (const int rc = lib.ReadImage(lib.Find(name), &image); rc != zynex::kLibOk) return Fail(name, rc);
  if (const int rc = zynex::WriteFileAtomic(out, image.data(), image.size()); rc != zynex::kDosOk) return Fail(out, rc);
  return 0;
}

int Remove(const std::string& file, const std::vector<std::string>& names) {
  ScreenLibrary lib;
  Held held;
  if (int rc = OpenSound(lib, file, held)) return rc;
  std::vector<bool> gone(lib.count(), false);
  for (const std::string& n : names) {
    const int i = lib.Find(n);
    if (i < 0) return Fail(n, zynex::kLibNoSuchScreen);
    gone[i] = true;
  }
  const int rc = lib.Pack([&](int i) { return static_cast<bool>(gone[i]); });
  return rc == zynex::kLibOk ? 0 : Fail(file, rc);
}

int Rename(const std::string& file, const std::string& from, const std::string& to) {
  if (const std::string why = NameProblem(to); !why.empty()) return Fail("new name '" + to + "'", why);
  ScreenLibrary lib;
  Held held;
  if (int rc = OpenSound(lib, file, held)) return rc;
  const int index = lib.Find(from);
  if (index < 0) return Fail(from, zynex::kLibNoSuchScreen);
  const int rc = lib.Rename(index, to);
  if (rc == zynex::kLibNameExists) {
    std::string key = zynex::LibraryKey(to, false);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return Fail(key, rc);
  }
  return rc == zynex::kLibOk ? 0 : Fail(from, rc);
}

}  // namespace

int RunCommand(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) return Usage();
  if (a.size() == 1 && (a[0] == "--help" || a[0] == "-h")) return Usage(true);
  if (a.size() == 1 && a[0] == "--version") return std::printf("%s\n", zynex::VersionLine("txltool").c_str()) < 0;
  const std::string cmd = a[0];
  bool force = false;
  if (cmd == "new") {
    for (auto it = a.begin() + 1; it != a.end();) {
      if (*it == "--force") {
        force = true;
        it = a.erase(it);
      } else {
        ++it;
      }
    }
  }
  if (a.size() < 2) return Usage();
  const std::string& lib = a[1];
  const std::vector<std::string> rest(a.begin() + 2, a.end());
  if (cmd == "new" && rest.empty()) return New(lib, force);
  if (cmd == "add" && !rest.empty()) return Add(lib, rest);
  if (cmd == "list" && rest.empty()) return List(lib);
  if (cmd == "extract" && rest.size() == 2) return Extract(lib, rest[0], rest[1]);
  if (cmd == "remove" && !rest.empty()) return Remove(lib, rest);
  if (cmd == "rename" && rest.size() == 2) return Rename(lib, rest[0], rest[1]);
  if (cmd == "check" && rest.empty()) return Check(lib);
  if (cmd == "salvage" && rest.size() == 1) return Salvage(lib, rest[0]);
  return Usage();
}

// A runtime routine that raised an error fails the command, even when the
// command went on.
int main(int argc, char** argv) {
  const int rc = RunCommand(argc, argv);
  const zynex::ErrorState& e = zynex::Errors();
  if (rc != 0 || e.first_number == 0) return rc;
  std::fprintf(stderr, "%s: %s: %s\n", "txltool", zynex::ErrorMessage(e.first_number), e.first_context.c_str());
  return 1;
}
