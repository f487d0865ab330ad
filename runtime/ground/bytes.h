// Little-endian numbers and length-prefixed strings in file records, read and
// written through explicit helpers, bounds checked against the span: a read
// past its end gives 0 (an empty string), a write past its end writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zynex::bytes {

// True when `n` bytes from `at` lie inside the span.
inline bool fits(size_t size, size_t at, size_t n) { return at <= size && size - at >= n; }

inline uint16_t get16(std::span<const uint8_t> b, size_t at) {
  if (!fits(b.size(), at, 2)) return 0;
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline int16_t get16s(std::span<const uint8_t> b, size_t at) { return static_cast<int16_t>(get16(b, at)); }
inline uint32_t get32(std::span<const uint8_t> b, size_t at) {
  if (!fits(b.size(), at, 4)) return 0;
  return static_cast<uint32_t>(get16(b, at)) | (static_cast<uint32_t>(get16(b, at + 2)) << 16);
}
inline void put16(std::span<uint8_t> b, size_t at, uint16_t v) {
  if (!fits(b.size(), at, 2)) return;
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(std::span<uint8_t> b, size_t at, uint32_t v) {
  if (!fits(b.size(), at, 4)) return;
  put16(b, at, static_cast<uint16_t>(v));
  put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A length-prefixed string occupying 1 + max bytes at `at`; a length byte
// above `max` is taken as `max`.
inline std::string get_pstring(std::span<const uint8_t> b, size_t at, size_t max) {
  if (!fits(b.size(), at, 1 + max)) return std::string();
  size_t n = b[at];
  if (n > max) n = max;
  return std::string(reinterpret_cast<const char*>(b.data() + at + 1), n);
}
// Writes `s` (cut to `max`) as a length-prefixed string; the room past the
// length is zero-filled.
inline void put_pstring(std::span<uint8_t> b, size_t at, size_t max, std::string_view s) {
  if (!fits(b.size(), at, 1 + max)) return;
  const size_t n = s.size() < max ? s.size() : max;
  b[at] = static_cast<uint8_t>(n);
  for (size_t i = 0; i < max; ++i) b[at + 1 + i] = i < n ? static_cast<uint8_t>(s[i]) : 0;
}

}  // namespace zynex::bytes
