#include "designer/core/document.h"

#include <algorithm>

namespace tessora {

namespace {

bool OnDesign(int col, int row) { return col >= 1 && col <= kScreenWidth && row >= 1 && row <= kMaxRows; }

size_t Offset(int col, int row) { return (static_cast<size_t>(row - 1) * kScreenWidth + static_cast<size_t>(col - 1)) * 2; }

Document* g_shown = nullptr;

}  // namespace

Document::Document() : cells(kScreenBytes) {
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
}

uint8_t Document::Char(int col, int row) const { return OnDesign(col, row) ? cells[Offset(col, row)] : 0; }
uint8_t Document::Attr(int col, int row) const { return OnDesign(col, row) ? cells[Offset(col, row) + 1] : 0; }

uint8_t* Document::CellBytes(int col, int row) {
  return cells.data() + Offset(std::clamp(col, 1, kScreenWidth), std::clamp(row, 1, kMaxRows));
}
const uint8_t* Document::CellBytes(int col, int row) const {
  return cells.data() + Offset(std::clamp(col, 1, kScreenWidth), std::clamp(row, 1, kMaxRows));
}

void Document::Put(int col, int row, uint8_t ch, uint8_t attr) {
  if (!OnDesign(col, row)) return;
  uint8_t* c = cells.data() + Offset(col, row);
  c[0] = ch;
  c[1] = attr;
}

void Document::PutAttr(int col, int row, uint8_t attr) {
  if (OnDesign(col, row)) cells[Offset(col, row) + 1] = attr;
}

void Document::Write(int col, int row, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) Put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
}

void Document::Fill(int left, int top, int right, int bottom, uint8_t ch, uint8_t attr) {
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) Put(c, r, ch, attr);
}

CellSpan DataAreaSpan(const Document& doc, int col, int row, int length) {
  if (col < 1 || col > kScreenWidth || row < 1 || row > doc.rows || length < 2) return {};
  const int first = (row - 1) * kScreenWidth + col - 1;
  return {first + 1, std::min(first + length - 1, doc.rows * kScreenWidth - 1)};
}

bool InDataArea(const Document& doc, int col, int row) {
  const int at = (row - 1) * kScreenWidth + col - 1;
  for (const zynex::FieldRecord& f : doc.fields) {
    const CellSpan span = DataAreaSpan(doc, f.col, f.row, f.length);
    if (at >= span.first && at <= span.last) return true;
  }
  return false;
}

namespace design {

void Bind(Document* doc) { g_shown = doc; }

Document& Shown() {
  static Document spare;  // no designer: writes land nowhere that matters
  return g_shown ? *g_shown : spare;
}

}  // namespace design
}  // namespace tessora
