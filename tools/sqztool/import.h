// A screen from a text file with ANSI colours, and a screen as an HTML page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/image.h"
#include "tools/sqztool/image_json.h"

namespace sqztool {

struct ImportOptions {
  bool has_menu = false;
  zynex::ImageRect menu{0, 0, 0, 0};
  uint8_t bar = 0x70;  // light-bar attribute of the menu
};

// A version 4 full screen (25, 43, 50 or 66 lines, the fewest that hold the
// text) from text in UTF-8 or, when it is not valid UTF-8, code page 437.
// SGR colour sequences set the attributes; cursor moves (CSI A, B, C, D, H)
// place the text. On failure `error` names the line and column.
bool import_text(std::string_view text, const ImportOptions& opts, std::vector<uint8_t>& out, std::string& error);

// A self-contained HTML page of the image: glyphs as Unicode in cells of
// one fixed size that touch, the CGA palette, blinking cells blinking
// through CSS.
std::string html_image(const DecodedImage& img, std::string_view title);

}  // namespace sqztool
