// A working screen's design as the designer keeps it: its cells, its data
// fields, its menu area and its size. Commands change a document; the view
// on the display is drawn from it (compose.h), so what is saved, copied,
// undone or swapped is always the design and never something shown over it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/screen/image.h"
#include "runtime/screen/sqz.h"

namespace tessora {

inline constexpr int kMaxRows = zynex::kMaxScreenRows;
inline constexpr int kScreenWidth = zynex::kScreenCols;
inline constexpr size_t kRowBytes = static_cast<size_t>(kScreenWidth) * 2;
inline constexpr size_t kScreenBytes = kMaxRows * kRowBytes;  // 10,560
inline constexpr uint8_t kFieldSymbol = 21;

struct Document {
  std::vector<uint8_t> cells;            // kMaxRows rows of 80 cells, character then attribute
  int width = kScreenWidth;
  int rows = 25;                         // rows of the design
  int size_state = 2;                    // 1 24-line ... 6 66-line
  bool menu_defined = false;
  zynex::ImageRect menu{0, 0, 0, 0};
  uint8_t bar_attr = 0;                  // light bar of the menu area, 0 not chosen yet
  std::vector<zynex::FieldRecord> fields; // at most 64, coded only by the screen-file reader and writer

  Document();  // blanks in 07h

  // Cells by 1-based column and row; reads off the design give 0, writes
  // off it are dropped.
  uint8_t Char(int col, int row) const;
  uint8_t Attr(int col, int row) const;
  // The cell's two bytes (clamped onto the design), for copying rows.
  uint8_t* CellBytes(int col, int row);
  const uint8_t* CellBytes(int col, int row) const;
  void Put(int col, int row, uint8_t ch, uint8_t attr);
  void PutAttr(int col, int row, uint8_t attr);
  // Code page 437 text from the cell on; cut at column 80.
  void Write(int col, int row, std::string_view cp437, uint8_t attr);
  void Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr);
  // The design rows as the screen-file writer reads them.
  zynex::CellView View() const { return {cells.data(), rows}; }
};

// The cells (0-based index row * 80 + column) of a data area: the length - 1
// cells after its field's symbol in reading order, within the design's rows.
// Empty when first > last.
struct CellSpan {
  int first = 0, last = -1;
};
CellSpan DataAreaSpan(const Document& doc, int col, int row, int length);
// Whether a cell lies in some field's data area.
bool InDataArea(const Document& doc, int col, int row);

// The document of the working screen on display: the cell writes of the
// commands go to it. The designer binds its screen on construction.
namespace design {

void Bind(Document* doc);
Document& Shown();

inline int Rows() { return Shown().rows; }
inline uint8_t Char(int col, int row) { return Shown().Char(col, row); }
inline uint8_t Attr(int col, int row) { return Shown().Attr(col, row); }
inline uint8_t* CellBytes(int col, int row) { return Shown().CellBytes(col, row); }
inline void Put(int col, int row, uint8_t ch, uint8_t attr) { Shown().Put(col, row, ch, attr); }
inline void PutAttr(int col, int row, uint8_t attr) { Shown().PutAttr(col, row, attr); }
inline void Write(int col, int row, std::string_view cp437, uint8_t attr) { Shown().Write(col, row, cp437, attr); }
inline void Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  Shown().Fill(left, top, right, bottom, ch, attr);
}

}  // namespace design
}  // namespace tessora
