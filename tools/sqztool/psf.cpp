/*
 * Turns the bytes of a console font into glyph bitmaps with a map from characters to glyph
 * numbers, then picks 8x16 shapes for the 256 codes of code page 437 from such fonts. ParsePsf
 * unpacks gzip data through Inflate, checks the header against the data size, copies the bitmaps
 * and walks the Unicode table, using Utf8At for PSF 2. GlyphsForCp437 relies on the finished
 * glyph_of maps, so a font must have been parsed successfully before it is passed in.
 */
#include "tools/sqztool/psf.h"

#include <zlib.h>

#include "runtime/ground/bytes.h"
#include "runtime/ground/codepage.h"

namespace sqztool {

namespace {

constexpr size_t kMaxInflated = 4u << 20;  // far above any console font
constexpr uint32_t kPsf2Magic = 0x864AB572;

bool Inflate(std::span<const uint8_t> in, std::vector<uint8_t>& out, std::string& error) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own zlib header.
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
    error = "cannot inflate";
    return false;
  }
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  int rc = Z_OK;
  uint8_t buf[16384];
  while (rc == Z_OK) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - z.avail_out));
    // The limit is tested after each chunk, so `out` can pass it by at most one buffer.
    // Overwriting rc also refuses a stream that ended in this very chunk. Truncated input leaves
    // the loop too, as inflate then stops returning Z_OK.
    if (out.size() > kMaxInflated) rc = Z_MEM_ERROR;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    error = "the gzip data is damaged or too large";
    return false;
  }
  return true;
}

// Decodes one UTF-8 character of a PSF 2 table; 0 length when malformed.
size_t Utf8At(std::span<const uint8_t> s, size_t at, char32_t& cp) {
  const uint8_t b = s[at];
  const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || at + len > s.size()) return 0;
  // The shift keeps just the payload bits of the lead byte. For C3 A9, len is 2 and the mask 1F,
  // giving 3; the next byte adds 29 hex, so cp becomes E9 hex.
  cp = len == 1 ? b : b & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((s[at + i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[at + i] & 0x3F);
  }
  return len;
}

}  // namespace

bool ParsePsf(std::span<const uint8_t> data, PsfFont& out, std::string& error) {
  std::vector<uint8_t> inflated;
  if (data.size() >= 2 && data[0] == 0x1F && data[1] == 0x8B) {
    if (!Inflate(data, inflated, error)) return false;
    // From here `data` views the local vector, so whatever `out` keeps must be copied before
    // returning.
    data = inflated;
  }
  out = PsfFont{};
  size_t count = 0, header = 0, glyph_bytes = 0;
  bool unicode = false, psf2 = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    const uint8_t mode = data[2];
    count = mode & 1 ? 512 : 256;
    unicode = (mode & 6) != 0;
    out.width = 8;
    out.height = data[3];
    out.bytes_per_row = 1;
    header = 4;
    glyph_bytes = out.height;
  } else if (data.size() >= 32 && zynex::bytes::get32(data, 0) == kPsf2Magic) {
    psf2 = true;
    header = zynex::bytes::get32(data, 8);
    unicode = zynex::bytes::get32(data, 12) & 1;
    count = zynex::bytes::get32(data, 16);
    glyph_bytes = zynex::bytes::get32(data, 20);
    out.height = static_cast<int>(zynex::bytes::get32(data, 24));
    out.width = static_cast<int>(zynex::bytes::get32(data, 28));
    // Sizes above the int range turn negative in the casts and fail here as well. Rows are padded
    // to whole bytes: a 12x24 glyph needs 2 * 24 = 48 bytes.
    if (out.width < 1 || out.width > 64 || out.height < 1 || out.height > 64 || count == 0 || count > 65536 ||
        header < 32 || glyph_bytes != static_cast<size_t>((out.width + 7) / 8 * out.height)) {
      error = "not a console font this reads (bad PSF 2 header)";
      return false;
    }
    out.bytes_per_row = (out.width + 7) / 8;
  } else {
    error = "not a PSF console font";
    return false;
  }
  // The header test comes first so that the unsigned subtraction cannot wrap.
  if (out.height < 1 || header > data.size() || count * glyph_bytes > data.size() - header) {
    error = "the font file is cut short";
    return false;
  }
  if (!unicode) {
    error = "the font has no Unicode table";
    return false;
  }
  out.glyphs.assign(data.begin() + static_cast<ptrdiff_t>(header),
                    data.begin() + static_cast<ptrdiff_t>(header + count * glyph_bytes));
  // The table: for each glyph its characters, then sequences (not used),
  // then the end mark.
  const std::span<const uint8_t> table = data.subspan(header + count * glyph_bytes);
  size_t at = 0;
  // A table that ends early is accepted; the remaining glyphs just get no characters.
  for (size_t g = 0; g < count && at < table.size(); ++g) {
    bool in_sequence = false;
    while (at < table.size()) {
      char32_t cp = 0;
      if (psf2) {
        if (table[at] == 0xFF) {
          ++at;
          break;
        }
        if (table[at] == 0xFE) {
          in_sequence = true;
          ++at;
          continue;
        }
        const size_t len = Utf8At(table, at, cp);
        if (len == 0) {
          error = "the font's Unicode table is damaged";
          return false;
        }
        at += len;
      } else {
        if (at + 2 > table.size()) {
          at = table.size();
          break;
        }
        cp = zynex::bytes::get16(table, at);
        at += 2;
        if (cp == 0xFFFF) break;
        if (cp == 0xFFFE) {
          in_sequence = true;
          continue;
        }
      }
      // emplace keeps the first glyph when a character is listed twice.
      if (!in_sequence) out.glyph_of.emplace(cp, static_cast<int>(g));
    }
  }
  return true;
}

Cp437Glyphs GlyphsForCp437(std::span<const PsfFont> fonts, int& missing) {
  Cp437Glyphs glyphs{};
  missing = 0;
  // Near forms for characters some fonts lack.
  auto alternate = [](char32_t cp) -> char32_t {
    switch (cp) {
      case 0x25BA: return 0x25B6;  // ► as ▶
      case 0x25C4: return 0x25C0;  // ◄ as ◀
      default: return 0;
    }
  };
  for (int c = 0; c < 256; ++c) {
    const char32_t cp = c == 0 ? U' ' : zynex::Cp437Glyph(static_cast<uint8_t>(c));
    bool found = false;
    // All fonts are tried for the exact character before any is tried for its near form, so an
    // exact match in a later font wins.
    for (const char32_t want : {cp, alternate(cp)}) {
      for (const PsfFont& f : fonts) {
        if (found || want == 0 || f.width != 8 || f.height != 16) continue;
        const auto it = f.glyph_of.find(want);
        if (it == f.glyph_of.end()) continue;
        for (int y = 0; y < 16; ++y) glyphs[static_cast<size_t>(c)][static_cast<size_t>(y)] = *f.row(it->second, y);
        found = true;
      }
    }
    missing += !found;
  }
  return glyphs;
}

}  // namespace sqztool
