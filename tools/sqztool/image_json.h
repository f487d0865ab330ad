// An SQZ image as JSON (dump and build) and as text for the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/screen/sqz.h"
#include "tools/sqztool/json.h"

namespace sqztool {

// An image decoded into an off-screen 80 x 66 canvas.
struct DecodedImage {
  zynex::SqzImage info;
  zynex::ImageRect cells;            // where the cells lie in the canvas
  std::vector<uint8_t> canvas;       // 80 x 66 cells, character then attribute
  const uint8_t* cell(int col, int row) const { return &canvas[((row - 1) * 80 + col - 1) * 2]; }
};

// Checks and decodes a file's image; on failure `error` is the library's text.
bool decode_image(std::span<const uint8_t> data, DecodedImage& out, std::string& error);

Json dump_image(const DecodedImage& img, std::span<const uint8_t> data);
// A version 4 file from a dump; on failure `error` says which member is wrong.
bool build_image(const Json& doc, std::vector<uint8_t>& out, std::string& error);

// Rows of the image in UTF-8 with ANSI colours (reset at each row end).
std::string ansi_image(const DecodedImage& img);
// Rows of the image in UTF-8, trailing blanks removed.
std::string text_image(const DecodedImage& img);

}  // namespace sqztool
