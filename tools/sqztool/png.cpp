/*
 * Draws a decoded screen as RGB pixels and packs the pixels into PNG bytes in memory. A still
 * picture goes from RenderImage straight through EncodePng. For blinking text the caller renders
 * the screen twice, with the text shown and hidden, and EncodeBlinkingPng encodes both pictures,
 * takes the results apart into chunks and joins them as the two frames of one animated file. No
 * state is kept between calls.
 */
#include "tools/sqztool/png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "runtime/ground/colours.h"

namespace sqztool {

bool HasBlinkingCells(const DecodedImage& img) {
  // With this setting the top attribute bit belongs to the background colour, so no cell can
  // blink; RenderImage makes the same test.
  if (img.info.blink == 9) return false;
  for (int row = img.cells.top; row <= img.cells.bottom; ++row)
    for (int col = img.cells.left; col <= img.cells.right; ++col)
      if (img.cell(col, row)[1] & 0x80) return true;
  return false;
}

Picture RenderImage(const DecodedImage& img, const Cp437Glyphs& glyphs, int scale, bool blink_off) {
  // Keeps the divisions by scale below from dividing by zero, and the picture's size bounded.
  scale = std::clamp(scale, 1, kMaxScale);
  const bool bright = img.info.blink == 9;
  // The edges are inclusive, hence the + 1: columns 0 to 79 are 80 cells, 640 pixels wide at scale
  // 1. A reversed rectangle ends as an empty picture, which EncodePng refuses.
  const int cols = img.cells.right - img.cells.left + 1, rows = img.cells.bottom - img.cells.top + 1;
  Picture p;
  p.width = std::max(0, cols) * 8 * scale;
  p.height = std::max(0, rows) * 16 * scale;
  p.rgb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3, 0);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < cols; ++col) {
      const uint8_t* cell = img.cell(img.cells.left + col, img.cells.top + row);
      const uint8_t a = cell[1];
      // Attribute 0xF1 gives foreground 1 in either case, and background 15 when bright or 7 when
      // the top bit means blinking.
      const uint32_t fg = zynex::CgaRgb(a & 15), bg = zynex::CgaRgb(bright ? (a >> 4) & 15 : (a >> 4) & 7);
      static constexpr std::array<uint8_t, 16> kBlank{};
      // A glyph without set bits paints only the background, so a hidden cell keeps its place and
      // both phases have the same size.
      const auto& glyph = blink_off && !bright && (a & 0x80) ? kBlank : glyphs[cell[0]];
      for (int y = 0; y < 16 * scale; ++y) {
        // Whole pixel rows above, then pixels to the left, times 3 bytes. At scale 1 and 80
        // columns, row 1, column 2, y 0 starts at (16 * 640 + 16) * 3 = 30768.
        uint8_t* out = &p.rgb[((static_cast<size_t>(row) * 16 * static_cast<size_t>(scale) + static_cast<size_t>(y)) *
                                   static_cast<size_t>(p.width) +
                               static_cast<size_t>(col) * 8 * static_cast<size_t>(scale)) *
                              3];
        const uint8_t bits = glyph[static_cast<size_t>(y / scale)];
        for (int x = 0; x < 8 * scale; ++x, out += 3) {
          // The highest bit is the leftmost pixel. At scale 2, x 0 and 1 both test 0x80, which
          // doubles the pixel, as y / scale doubles the line.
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

// Nothing is buffered here, but libpng given a null flush function would use its own, which
// expects a FILE.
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
  // Made before setjmp because libpng reports errors by jumping back there, which would skip the
  // destructor of a vector created later. The rows point into the picture and are only read.
  std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(&picture.rgb[y * static_cast<size_t>(picture.width) * 3]);
  // Zero on the first pass; libpng returns here with another value if any call below fails, and
  // `out` may then hold part of a file.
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

namespace {

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// The chunks of a PNG file that EncodePng wrote (its own output: well formed).
std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  // Starts after the 8-byte signature. A chunk is length, type, data and checksum, 12 bytes around
  // the data: IHDR with 13 bytes of data takes 25, so the next chunk is at 33.
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t len = static_cast<size_t>(png[at]) << 24 | static_cast<size_t>(png[at + 1]) << 16 |
                       static_cast<size_t>(png[at + 2]) << 8 | png[at + 3];
    if (at + 12 + len > png.size()) break;
    chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4),
                      std::vector<uint8_t>(png.begin() + static_cast<ptrdiff_t>(at + 8),
                                           png.begin() + static_cast<ptrdiff_t>(at + 8 + len))});
    at += 12 + len;
  }
  return chunks;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, so `start` is taken after the length is
  // written.
  Put32(out, static_cast<uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
}

// A frame control chunk's data: the whole picture, shown for `ms`.
std::vector<uint8_t> FrameControl(uint32_t sequence, const Picture& p, int ms) {
  std::vector<uint8_t> d;
  Put32(d, sequence);
  Put32(d, static_cast<uint32_t>(p.width));
  Put32(d, static_cast<uint32_t>(p.height));
  Put32(d, 0);
  Put32(d, 0);
  // The delay is a 16-bit fraction, so `ms` must fit in 65535: 535 is stored as 0x02 0x17 over
  // 0x03E8, which is 1000.
  d.push_back(static_cast<uint8_t>(ms >> 8));  // delay: ms / 1000 seconds
  d.push_back(static_cast<uint8_t>(ms));
  d.push_back(0x03);
  d.push_back(0xE8);
  d.push_back(0);  // dispose: none
  d.push_back(0);  // blend: source
  return d;
}

}  // namespace

bool EncodeBlinkingPng(const Picture& on, const Picture& off, int ms, std::vector<uint8_t>& out, std::string& error) {
  std::vector<uint8_t> first, second;
  if (!EncodePng(on, first, error) || !EncodePng(off, second, error)) return false;
  // The file has one IHDR, taken from the first picture, and it has to describe both frames.
  if (on.width != off.width || on.height != off.height) {
    error = "the frames differ in size";
    return false;
  }
  out.assign(first.begin(), first.begin() + 8);
  // One count runs through the fcTL and fdAT chunks together without gaps: 0 and 1 for the two
  // controls, then 2 onward for the second frame's data.
  uint32_t sequence = 0;
  bool control_written = false;
  for (const Chunk& c : Chunks(first)) {
    // A control chunk ahead of the image data makes the ordinary picture the first frame. The data
    // may be split over several IDAT chunks, so the flag keeps it to one control.
    if (c.type == "IDAT" && !control_written) {
      PutChunk(out, "fcTL", FrameControl(sequence++, on, ms));
      control_written = true;
    }
    if (c.type == "IEND") {
      PutChunk(out, "fcTL", FrameControl(sequence++, off, ms));
      for (const Chunk& d : Chunks(second)) {
        if (d.type != "IDAT") continue;
        std::vector<uint8_t> frame_data;
        // fdAT is IDAT data with a sequence number in front, so the compressed bytes are copied
        // unchanged.
        Put32(frame_data, sequence++);
        frame_data.insert(frame_data.end(), d.data.begin(), d.data.end());
        PutChunk(out, "fdAT", frame_data);
      }
    }
    PutChunk(out, c.type, c.data);
    // Written after IHDR has been copied, since acTL must come before the first IDAT.
    if (c.type == "IHDR") {
      std::vector<uint8_t> animation;
      Put32(animation, 2);  // frames
      Put32(animation, 0);  // played without end
      PutChunk(out, "acTL", animation);
    }
  }
  return true;
}

}  // namespace sqztool
