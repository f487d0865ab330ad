// Little-endian numbers and length-prefixed strings in file records, read and
// written through explicit helpers with the bounds checked by the caller's
// span sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zynex::bytes {

inline uint16_t get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline int16_t get16s(std::span<const uint8_t> b, size_t at) { return static_cast<int16_t>(get16(b, at)); }
inline uint32_t get32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(get16(b, at)) | (static_cast<uint32_t>(get16(b, at + 2)) << 16);
}
inline void put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A length-prefixed string occupying 1 + max bytes at `at`; a length byte
// above `max` is taken as `max`.
inline std::string get_pstring(std::span<const uint8_t> b, size_t at, size_t max) {
  size_t n = b[at];
  if (n > max) n = max;
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), n);
}
// Writes `s` (cut to `max`) as a length-prefixed string; the room past the
// length is zero-filled.
inline void put_pstring(std::span<uint8_t> b, size_t at, size_t max, std::string_view s) {
  const size_t n = s.size() < max ? s.size() : max;
  b[at] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < max; ++i) b[at + 1 + i] = i < n ? static_cast<uint8_t>(s[i]) : 0;
}

}  // namespace zynex::bytes
