// Filling and copying runs of screen cells (two bytes each) in wide moves:
// the runs of a screen are short, and a string move costs more to start
// than such a run takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zynex {

// Fills `n` cells from `p` with one cell, sixteen bytes a store.
inline void fill_cells(uint8_t* p, uint8_t ch, uint8_t attr, size_t n) {
  const uint16_t cell = static_cast<uint16_t>(ch | (attr << 8));
  uint16_t pattern[8];
  for (uint16_t& c : pattern) c = cell;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) std::memcpy(p + 2 * i, pattern, 16);
  if (i == n) return;
  // The rest: the last sixteen bytes again (the same cells), or for a short
  // run pieces of eight, four and two, with no call for a move of any length.
  if (n >= 8) {
    std::memcpy(p + 2 * n - 16, pattern, 16);
    return;
  }
  uint8_t* q = p;
  if (n & 4) {
    std::memcpy(q, pattern, 8);
    q += 8;
  }
  if (n & 2) {
    std::memcpy(q, pattern, 4);
    q += 4;
  }
  if (n & 1) std::memcpy(q, pattern, 2);
}

// Copies `n` cells sixteen bytes a move.
inline void copy_cells(uint8_t* dst, const uint8_t* src, size_t n) {
  const size_t b = 2 * n;
  size_t i = 0;
  for (; i + 16 <= b; i += 16) std::memcpy(dst + i, src + i, 16);
  if (i + 8 <= b) {
    std::memcpy(dst + i, src + i, 8);
    i += 8;
  }
  if (i + 4 <= b) {
    std::memcpy(dst + i, src + i, 4);
    i += 4;
  }
  if (i < b) std::memcpy(dst + i, src + i, 2);
}

}  // namespace zynex
