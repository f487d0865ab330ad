// sqztool png: a screen file, or a screen of a library, as a PNG picture.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/ground/codepage.h"
#include "runtime/ground/files.h"
#include "runtime/screen/library.h"
#include "tools/sqztool/commands.h"
#include "tools/sqztool/png.h"
#include "tools/sqztool/psf.h"

namespace sqztool {

namespace {

// The fonts of Debian's console-setup-linux package: a VGA font with the
// symbols of code page 437, and one with the Latin letters the first lacks.
const char* const kDefaultFonts[] = {"/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
                                     "/usr/share/consolefonts/Uni2-VGA16.psf.gz"};

// Each phase of the blink lasts as long as on a VGA (32 frames at 60 Hz).
constexpr int kBlinkMilliseconds = 535;

bool LoadFont(const std::string& path, std::vector<PsfFont>& fonts, std::string& error) {
  std::vector<uint8_t> data;
  if (const int rc = zynex::ReadWholeFile(path, &data, 1u << 20); rc != 0) {
    error = path + ": cannot be read (DOS error " + std::to_string(rc) + ")";
    return false;
  }
  PsfFont font;
  if (!ParsePsf(data, font, error)) {
    error = path + ": " + error;
    return false;
  }
  if (font.width != 8 || font.height != 16) {
    error = path + ": an 8x16 font is needed, this one is " + std::to_string(font.width) + "x" +
            std::to_string(font.height);
    return false;
  }
  fonts.push_back(std::move(font));
  return true;
}

}  // namespace

int run_png(const std::vector<std::string>& args) {
  int scale = 1;
  std::string font_file;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--scale" || args[i] == "--font") {
      if (i + 1 >= args.size()) return usage("png: " + args[i] + " needs a value");
      const std::string& v = args[++i];
      if (args[i - 1] == "--font") {
        font_file = v;
        continue;
      }
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || n < 1 || n > kMaxScale)
        return usage("png: --scale needs a whole number from 1 to " + std::to_string(kMaxScale));
      scale = static_cast<int>(n);
    } else {
      names.push_back(args[i]);
    }
  }
  if (names.size() != 2 && names.size() != 3) return usage("png: give SCREEN OUT.png, or LIBRARY NAME OUT.png");

  std::vector<uint8_t> data;
  if (names.size() == 2) {
    if (const int rc = zynex::ReadWholeFile(names[0], &data, 1u << 20); rc != 0)
      return fail(names[0] + ": " + (rc == 2 || rc == 3 ? "no such file" : "cannot be read (DOS error " + std::to_string(rc) + ")"));
  } else {
    zynex::ScreenLibrary lib;
    if (const int rc = lib.Open(names[0]); rc != zynex::kLibOk) return fail(names[0] + ": " + zynex::LibraryResultText(rc));
    const int index = lib.Find(names[1]);
    if (const int rc = lib.ReadImage(index, &data); rc != zynex::kLibOk)
      return fail(names[0] + " " + names[1] + ": " + zynex::LibraryResultText(rc));
  }
  DecodedImage img;
  std::string error;
  if (!decode_image(data, img, error)) return fail(names[0] + ": " + error);

  std::vector<PsfFont> fonts;
  if (!font_file.empty() && !LoadFont(font_file, fonts, error)) return fail(error);
  for (const char* path : kDefaultFonts) {
    std::string ignored;
    if (zynex::PathExists(path)) LoadFont(path, fonts, ignored);
  }
  if (fonts.empty())
    return fail("png: no console font (install Debian's console-setup-linux, or give --font FILE.psf)");
  int missing = 0;
  const Cp437Glyphs glyphs = GlyphsForCp437(fonts, missing);

  // Blinking cells blink as on the terminal: an animated PNG of the two
  // phases, which viewers without animation show with the text on.
  std::vector<uint8_t> file;
  const bool encoded = HasBlinkingCells(img)
                           ? EncodeBlinkingPng(RenderImage(img, glyphs, scale), RenderImage(img, glyphs, scale, true),
                                               kBlinkMilliseconds, file, error)
                           : EncodePng(RenderImage(img, glyphs, scale), file, error);
  if (!encoded) return fail(names.back() + ": " + error);
  if (const int rc = zynex::WriteFileAtomic(names.back(), file.data(), file.size()))
    return fail(names.back() + ": cannot be written (DOS error " + std::to_string(rc) + ")");
  return 0;
}

}  // namespace sqztool
