#include "tools/sqztool/png.h"

#include <png.h>

#include <algorithm>

#include "runtime/ground/colours.h"

namespace sqztool {

Picture RenderImage(const DecodedImage& img, const Cp437Glyphs& glyphs, int scale) {
  scale = std::clamp(scale, 1, kMaxScale);
  const bool bright = img.info.blink == 9;
  const int cols = img.cells.right - img.cells.left + 1, rows = img.cells.bottom - img.cells.top + 1;
  Picture p;
  p.width = std::max(0, cols) * 8 * scale;
  p.height = std::max(0, rows) * 16 * scale;
  p.rgb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3, 0);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const uint8_t* cell = img.cell(img.cells.left + col, img.cells.top + row);
      const uint8_t a = cell[1];
      const uint32_t fg = zynex::CgaRgb(a & 15), bg = zynex::CgaRgb(bright ? (a >> 4) & 15 : (a >> 4) & 7);
      const auto& glyph = glyphs[cell[0]];
      for (int y = 0; y < 16 * scale; ++y) {
        uint8_t* out = &p.rgb[((static_cast<size_t>(row) * 16 * static_cast<size_t>(scale) + static_cast<size_t>(y)) *
                                   static_cast<size_t>(p.width) +
                               static_cast<size_t>(col) * 8 * static_cast<size_t>(scale)) *
                              3];
        const uint8_t bits = glyph[static_cast<size_t>(y / scale)];
        for (int x = 0; x < 8 * scale; ++x, out += 3) {
          const uint32_t c = bits & (0x80 >> (x / scale)) ? fg : bg;
          out[0] = static_cast<uint8_t>(c >> 16);
          out[1] = static_cast<uint8_t>(c >> 8);
          out[2] = static_cast<uint8_t>(c);
        }
      }
    }
  }
  return p;
}

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

}  // namespace

bool EncodePng(const Picture& picture, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (picture.width <= 0 || picture.height <= 0) {
    error = "the image has no cells";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, nullptr);
    error = "not enough memory for the PNG writer";
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(&picture.rgb[y * static_cast<size_t>(picture.width) * 3]);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "the PNG could not be written";
    return false;
  }
  png_set_write_fn(png, &out, AppendToVector, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace sqztool
