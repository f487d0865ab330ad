// txltool: makes and inspects screen libraries from the command line.
//
//   txltool new LIB                   writes an empty library
//   txltool add LIB FILE.SQZ...       appends screens, named after their files
//   txltool list LIB                  one line per screen: name, offset, size
//   txltool extract LIB NAME OUT      writes one screen's image to a file
//   txltool remove LIB NAME...        packs the named screens away
//   txltool rename LIB OLD NEW        gives a screen a new name
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dosfs.h"
#include "runtime/screen/library.h"

namespace {

namespace dos = zynex::platform::dos;
using zynex::ScreenLibrary;

int Usage() {
  std::fputs(
      "Usage: txltool new LIB\n"
      "       txltool add LIB FILE.SQZ...\n"
      "       txltool list LIB\n"
      "       txltool extract LIB NAME OUT\n"
      "       txltool remove LIB NAME...\n"
      "       txltool rename LIB OLD NEW\n",
      stderr);
  return 2;
}

int Fail(const std::string& what, int result) {
  std::fprintf(stderr, "txltool: %s: %s\n", what.c_str(), zynex::LibraryResultText(result).c_str());
  return 1;
}

int Open(ScreenLibrary& lib, const std::string& file) {
  const int rc = lib.Open(file);
  return rc == zynex::kLibOk ? 0 : Fail(file, rc);
}

int Add(const std::string& file, const std::vector<std::string>& screens) {
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
  for (const std::string& s : screens) {
    std::vector<uint8_t> image;
    if (const int rc = dos::read_file(s, &image, 0xFFFF); rc != dos::kOk) return Fail(s, rc);
    if (image.size() < 2 || image[0] != 'S' || (image[1] != 3 && image[1] != 4)) {
      std::fprintf(stderr, "txltool: %s is not a valid screen image\n", s.c_str());
      return 1;
    }
    if (const int rc = lib.Add(zynex::LibraryNameFromFile(s), image); rc != zynex::kLibOk) return Fail(s, rc);
  }
  return 0;
}

int List(const std::string& file) {
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
  std::printf("%s: %d screens, updated %s, %u bytes\n", file.c_str(), lib.count(), lib.header().stamp.c_str(),
              lib.header().size().value_or(0));
  for (const zynex::LibraryEntry& e : lib.entries()) {
    const auto off = e.offset();
    if (off) {
      std::printf("%-8s %7u %6u\n", e.trimmed_name().c_str(), *off, e.size);
    } else {
      std::printf("%-8s  (bad offset) %6u\n", e.trimmed_name().c_str(), e.size);
    }
  }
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
  ScreenLibrary lib;
  if (int rc = Open(lib, file)) return rc;
  const int rc = lib.Rename(lib.Find(from), to);
  return rc == zynex::kLibOk ? 0 : Fail(from, rc);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() < 2) return Usage();
  const std::string& cmd = a[0];
  const std::string& lib = a[1];
  const std::vector<std::string> rest(a.begin() + 2, a.end());
  if (cmd == "new" && rest.empty()) {
    ScreenLibrary l;
    const int rc = l.Create(lib);
    return rc == zynex::kLibOk ? 0 : Fail(lib, rc);
  }
  if (cmd == "add" && !rest.empty()) return Add(lib, rest);
  if (cmd == "list" && rest.empty()) return List(lib);
  if (cmd == "extract" && rest.size() == 2) return Extract(lib, rest[0], rest[1]);
  if (cmd == "remove" && !rest.empty()) return Remove(lib, rest);
  if (cmd == "rename" && rest.size() == 2) return Rename(lib, rest[0], rest[1]);
  return Usage();
}
