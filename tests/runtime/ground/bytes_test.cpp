#include "runtime/ground/bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace zynex::bytes {
namespace {

// Reads past the end give 0 and writes past the end change nothing, at every
// offset where the field would stick out.
TEST(Bytes, LittleEndianWithinBounds) {
  std::array<uint8_t, 6> b = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A};
  EXPECT_EQ(get16(b, 0), 0x1234);
  EXPECT_EQ(get16s(b, 4), static_cast<int16_t>(0x9ABC));
  EXPECT_EQ(get32(b, 0), 0x56781234u);
  EXPECT_EQ(get32(b, 2), 0x9ABC5678u);
  for (size_t at : {size_t{5}, size_t{6}, size_t{100}, SIZE_MAX}) {
    SCOPED_TRACE(at);
    EXPECT_EQ(get16(b, at), 0);
    EXPECT_EQ(get32(b, at), 0u);
    const auto before = b;
    put16(b, at, 0xFFFF);
    put32(b, at, 0xFFFFFFFF);
    put_pstring(b, at, 3, "abc");
    EXPECT_EQ(b, before);
    EXPECT_EQ(get_pstring(b, at, 3), "");
  }
  EXPECT_EQ(get32(b, 3), 0u);  // three bytes left
  put32(b, 2, 0x01020304);
  EXPECT_EQ(get32(b, 2), 0x01020304u);
  std::array<uint8_t, 5> s{};
  put_pstring(s, 0, 4, "abcdef");
  EXPECT_EQ(get_pstring(s, 0, 4), "abcd");
  s[0] = 9;  // a length past the room is taken as the room
  EXPECT_EQ(get_pstring(s, 0, 4), "abcd");
}

}  // namespace
}  // namespace zynex::bytes
