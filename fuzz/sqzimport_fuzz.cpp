// sqztool import on arbitrary text: whatever it accepts must be an image the
// reader takes, and its HTML page must come out for it.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runtime/screen/sqz.h"
#include "tools/sqztool/import.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sqztool::ImportOptions opts;
  if (size > 0 && data[0] == 'M') {  // with a menu, to reach its checks
    opts.has_menu = true;
    opts.menu = zynex::ImageRect{1, 1, 20, size > 1 ? data[1] % 70 : 3};
  }
  std::vector<uint8_t> out;
  std::string error;
  if (!sqztool::import_text(std::string_view(reinterpret_cast<const char*>(data), size), opts, out, error)) return 0;
  sqztool::DecodedImage img;
  if (!sqztool::decode_image(out, img, error)) abort();
  if (sqztool::html_image(img, "fuzz").empty()) abort();
  return 0;
}
