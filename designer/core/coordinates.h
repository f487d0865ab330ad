// The coordinate systems positions are shown and generated in: B Basic (row,
// column from 1,1), D dBase (row, column from 0,0), P Pascal (column, row
// from 1,1). One type for the designer's displays and the RUN file writer.
#pragma once

namespace tessora {

enum class Coordinates : char { kBasic = 'B', kDbase = 'D', kPascal = 'P' };

// The system a configuration byte names; anything but B and P is dBase.
constexpr Coordinates CoordinatesFromByte(char c) {
  return c == 'B' ? Coordinates::kBasic : c == 'P' ? Coordinates::kPascal : Coordinates::kDbase;
}

// What a shown position subtracts from a 1-based column or row: dBase counts
// from 0, Basic and Pascal from 1.
constexpr int CoordinateBase(Coordinates c) { return c == Coordinates::kDbase ? 1 : 0; }

}  // namespace tessora
