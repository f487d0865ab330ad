// The generation run on an arbitrary template over arbitrary data field
// records. Input: one byte of screen flags (bit 0 full screen, bit 1 a menu,
// bits 2-3 the coordinate system, bit 4 "~" as both delimiters), one byte of
// field count (taken modulo 9), that many 183-byte field records, then the
// template. Every run must end, and write only files beside the screen.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "designer/output/generate.h"
#include "fuzz/fuzz_workdir.h"
#include "platform/dosfs.h"
#include "runtime/database/dbf.h"
#include "runtime/database/vfile.h"
#include "runtime/ground/errors.h"

using namespace tessora::output;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzzing::WorkDir("template_fuzz") + "/";
  static const bool started = [] {
    zynex::db::InitDbfEngine();
    zynex::db::InitVirtualFiles();
    zynex::SetHaltOff();
    return true;
  }();
  (void)started;
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const size_t count = data[1] % 9;
  size_t at = 2;
  GenerateScreen screen;
  screen.dir = dir;
  screen.base = "MAIN";
  screen.rows = 25;
  screen.cells.assign(25 * 80 * 2, ' ');
  screen.full_screen = flags & 1;
  screen.rect = screen.full_screen ? zynex::ImageRect{1, 1, 80, 25} : zynex::ImageRect{5, 3, 44, 12};
  screen.has_menu = flags & 2;
  screen.menu = {10, 4, 30, 8};
  for (size_t i = 0; i < count && at + zynex::kFieldRecordSize <= size; ++i, at += zynex::kFieldRecordSize) {
    screen.fields.push_back(
        zynex::DecodeField(std::span<const uint8_t, zynex::kFieldRecordSize>(data + at, zynex::kFieldRecordSize)));
  }
  const std::string tqt = dir + "T.TQT";
  if (zynex::platform::dos::write_file_atomic(tqt, data + at, size - at) != 0) return 0;

  GenerateSettings settings;
  settings.template_name = tqt;
  settings.coordinates = (flags >> 2 & 3) == 1 ? Coordinates::kDbase
                         : (flags >> 2 & 3) == 2 ? Coordinates::kPascal
                                                 : Coordinates::kBasic;
  if (flags & 16) settings.begin_delimiter = settings.end_delimiter = '~';
  std::string report;
  ResetOutputState();
  const GenerateResult result = GenerateRunFile(settings, screen, report, [](const std::string&, bool) {});
  for (const std::string& file : result.files) {
    if (file.rfind(dir + "MAIN.", 0) != 0 || file.size() > dir.size() + 8) __builtin_trap();
    zynex::platform::dos::erase(file);
  }
  zynex::ClearError();
  return 0;
}
