// txltool: makes and inspects screen libraries from the command line.
//
//   txltool new [--force] LIB         writes an empty library
//   txltool add LIB FILE.SQZ...       appends screens, named after their files
//   txltool list LIB                  one line per screen: name, offset, size
//   txltool extract LIB NAME OUT      writes one screen's image to a file
//   txltool remove LIB NAME...        packs the named screens away
//   txltool rename LIB OLD NEW        gives a screen a new name
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/dosfs.h"
#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"

namespace {

namespace dos = zynex::platform::dos;
using zynex::ScreenLibrary;

int Usage() {
  std::fputs(
      "Usage: txltool new [--force] LIB\n"
      "       txltool add LIB FILE.SQZ...\n"
      "       txltool list LIB\n"
      "       txltool extract LIB NAME OUT\n"
      "       txltool remove LIB NAME...\n"
      "       txltool rename LIB OLD NEW\n"
      "\n"
      "new refuses to replace an existing file unless --force is given.\n"
      "add checks every file first and adds nothing when one is not a sound\n"
      "screen image; each screen is named after its file (8 characters).\n"
      "Screen names are at most 8 characters and may not contain blanks,\n"
      "control characters or any of / \\ * ? : \" < > |.\n",
      stderr);
  return 2;
}

// Text from a library file as the terminal may show it: every byte as its
// code page 437 glyph, so control bytes cannot reach the terminal.
std::string Shown(std::string_view raw) { return zynex::platform::cp437_to_utf8(raw); }

// A name from the command line (UTF-8) with only its control bytes shown as
// glyphs.
std::string Quoted(std::string_view arg) {
  std::string out;
  for (const char ch : arg) {
    const auto c = static_cast<uint8_t>(ch);
    if (c < 0x20 || c == 0x7F) zynex::platform::append_cp437_as_utf8(out, c);
    else out.push_back(ch);
  }
  return out;
}

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "txltool: %s: %s\n", Quoted(what).c_str(), why.c_str());
  return 1;
}

int Fail(const std::string& what, int result) { return Fail(what, zynex::LibraryResultText(result)); }

int Open(ScreenLibrary& lib, const std::string& file) {
  const int rc = lib.Open(file);
  return rc == zynex::kLibOk ? 0 : Fail(file, rc);
}

std::string NameProblem(std::string_view name) { return zynex::ScreenNameProblem(name); }

int New(const std::string& file, bool force) {
  if (!force && dos::exists(file)) return Fail(file, "file exists (use --force to replace it)");
  ScreenLibrary lib;
  const int rc = lib.Create(file);
  return rc == zynex::kLibOk ? 0 : Fail(file, rc);
}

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

// Why the screen file `s` cannot be added under `name`, or "" when it can.
std::string ScreenProblem(const std::string& s, const std::string& name, std::vector<uint8_t>* image) {
  if (const int rc = dos::read_file(s, image, 0xFFFF); rc == 8) {
    return "too large for a screen library (more than 65535 bytes)";
  } else if (rc != dos::kOk) {
    return zynex::LibraryResultText(rc);
  }
  if (std::string why = ImageProblem(*image); !why.empty()) return why;
  if (std::string why = NameProblem(name); !why.empty()) return why + " (rename the file)";
  return "";
}

int Add(const std::string& file, const std::vector<std::string>& screens) {
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
  std::vector<uint8_t> before;
  if (const int rc = dos::read_file(file, &before, zynex::kLibMaxFileSize + 1); rc != dos::kOk)
    return Fail(file, rc == 8 ? zynex::kLibTooLarge : rc);
  // Every file is checked before the first one is added, so a bad file in
  // the list leaves the library as it was.
  struct Screen {
    std::string file, name;
    std::vector<uint8_t> image;
  };
  std::vector<Screen> todo;
  std::set<std::string> names;
  size_t total = before.size();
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
    total += sc.image.size();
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
  if (bad) {
    std::fprintf(stderr, "txltool: nothing added to %s\n", Quoted(file).c_str());
    return 1;
  }
  for (size_t i = 0; i < todo.size(); ++i) {
    const int rc = lib.Add(todo[i].name, todo[i].image);
    if (rc == zynex::kLibOk) continue;
    Fail(todo[i].file, rc);
    // Only the disk can fail here; the screens added so far are taken out
    // again by putting the old file back.
    if (i > 0 && dos::write_file_atomic(file, before.data(), before.size()) != dos::kOk) {
      std::fprintf(stderr, "txltool: %s keeps the first %zu screen(s)\n", Quoted(file).c_str(), i);
    } else {
      std::fprintf(stderr, "txltool: nothing added to %s\n", Quoted(file).c_str());
    }
    return 1;
  }
  return 0;
}

int List(const std::string& file) {
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
  int64_t file_size = 0;
  {
    dos::File f;
    int rc = f.open(file, dos::Mode::Read);
    if (rc == dos::kOk) rc = f.size(&file_size);
    if (rc != dos::kOk) return Fail(file, rc);
  }
  std::printf("%s: %d screens, updated %s, %u bytes\n", Quoted(file).c_str(), lib.count(),
              Shown(lib.header().stamp).c_str(), lib.header().size().value_or(0));
  int bad = 0;
  for (const zynex::LibraryEntry& e : lib.entries()) {
    std::string name = e.trimmed_name();
    if (name.size() < zynex::kLibNameSize) name.resize(zynex::kLibNameSize, ' ');
    const auto off = e.offset();
    const bool inside = off && *off >= zynex::kLibFirstImage && int64_t{*off} + e.size <= file_size;
    const std::string where = off ? std::to_string(*off) : "?";
    std::printf("%s %7s %6u%s\n", Shown(name).c_str(), where.c_str(), e.size, inside ? "" : " (bad offset)");
    bad += inside ? 0 : 1;
  }
  if (bad > 0)
    std::fprintf(stderr, "txltool: %s: %d screen(s) lie outside the file (damaged library)\n", Quoted(file).c_str(),
                 bad);
  return 0;
}

int Extract(const std::string& file, const std::string& name, const std::string& out) {
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
  std::vector<uint8_t> image;
  if (const int rc = lib.ReadImage(lib.Find(name), &image); rc != zynex::kLibOk) return Fail(name, rc);
  if (const int rc = dos::write_file_atomic(out, image.data(), image.size()); rc != dos::kOk) return Fail(out, rc);
  return 0;
}

int Remove(const std::string& file, const std::vector<std::string>& names) {
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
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
  if (int rc = Open(lib, file)) return rc;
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

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) return Usage();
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
  return Usage();
}
