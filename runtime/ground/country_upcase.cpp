/*
 * Upper-cases code page 437 bytes by lookup in a 256-entry table built at compile time, so both
 * overloads give the same result for a byte.
 */
#include "runtime/ground/country_upcase.h"

#include <array>

namespace zynex {

namespace {

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> t{};
  // Starting from the identity lets bytes without a mapping pass through unchanged.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<uint8_t>(c - 32);
  // The DOS case map of code page 437.
  constexpr uint8_t from[] = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C,
                              0x8D, 0x91, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
  constexpr uint8_t to[] = {0x9A, 0x90, 'A', 0x8E, 'A', 0x8F, 0x80, 'E', 'E', 'E', 'I', 'I',
                            'I', 0x92, 'O', 0x99, 'O', 'U', 'U', 'Y', 'A', 'I', 'O', 'U', 0xA5};
  // The two lists pair up by position and must stay equally long: 0x81 becomes 0x9A.
  for (size_t i = 0; i < sizeof from; ++i) t[from[i]] = to[i];
  return t;
}

constexpr std::array<uint8_t, 256> kUpper = MakeTable();

}  // namespace

uint8_t CountryUpCase(uint8_t c) { return kUpper[c]; }

std::string CountryUpCase(std::string_view s) {
  std::string out(s);
  // Where char is signed, 0x81 would be a negative index without the cast.
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
  return out;
}

}  // namespace zynex
