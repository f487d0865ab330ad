/*
 * Turns a save request into files on disk and describes files that a save would overwrite.
 * SaveScreen encodes the whole screen in memory first, then copies the old file to its backup,
 * writes the new one, and goes on to the text copy or the RUN file as the format asks. Each
 * finished step adds a line to the report, and the first file error ends the sequence.
 */
#include "designer/output/save.h"

#include <stdexcept>

#include "runtime/ground/codepage.h"
#include "runtime/ground/files.h"

namespace tessora::output {

namespace {

std::string Size(int rows, int cols) { return std::to_string(rows) + " Rows by " + std::to_string(cols) + " Cols"; }

// Edges are inclusive, so a rectangle lies inside itself.
bool Inside(const zynex::ImageRect& inner, const zynex::ImageRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

}  // namespace

std::string ExistingFileDescription(std::span<const uint8_t> h) {
  const std::string other = "NON Tessora file! Overwrite? ";
  // The length is tested before any byte is read: version 3 needs indexes up to 5, version 4 up to
  // 25. An empty head, as from an unreadable file, gets the general answer.
  if (h.size() < 6 || h[0] != 'S') return other;
  if (h[1] == 3) {
    if (h[2] == 2 && h[3] == 1 && h[4] == 25 && h[5] == 80) return "Version 3.x Full Screen; Overwrite? ";
    // The corners are inclusive, hence the + 1: rows 5 to 14 and columns 10 to 49 give "10 Rows by
    // 40 Cols".
    return "Version 3.x Sub-Screen (" + Size(h[4] - h[2] + 1, h[5] - h[3] + 1) + ")" + ":" + " Overwrite? ";
  }
  if (h[1] != 4 || h.size() < 26) return other;
  const int type = h[21];
  if (type == 0) return "Sub-Screen (" + Size(h[24] - h[22] + 1, h[25] - h[23] + 1) + ");" + " Overwrite? ";
  if (type <= 6) return std::to_string(zynex::ScreenTypeLines(type)) + " line Full Screen: Overwrite? ";
  return other;
}

std::string TextCopy(zynex::CellView screen, const zynex::ImageRect& rect, int first_row, int last_row) {
  std::string text;
  for (int row = first_row; row <= last_row; ++row) {
    std::string line;
    if (row >= rect.top && row <= rect.bottom && row >= 1 && row <= screen.rows) {
      // Blanks stand in for the columns left of the rectangle, so its characters keep their screen
      // columns.
      line.assign(static_cast<size_t>(std::max(rect.left - 1, 0)), ' ');
      for (int col = std::max(rect.left, 1); col <= std::min(rect.right, zynex::kScreenCols); ++col) {
        // A cell is two bytes, character first; row 2, column 3 is at (80 + 2) * 2 = 164.
        line.push_back(static_cast<char>(screen.cells[(static_cast<size_t>(row - 1) * zynex::kScreenCols + col - 1) * 2]));
      }
      // On an all-blank line the search returns npos, and npos + 1 wraps to 0, so the whole line
      // is erased.
      line.erase(line.find_last_not_of(' ') + 1);
    }
    text += zynex::Cp437ToUtf8(line) + "\n";
  }
  return text;
}

SaveOutcome SaveScreen(const SaveRequest& r, const ShowMessage& show) {
  SaveOutcome out;
  const std::string stem = r.dir + r.base;
  const std::string sqz = stem + ".SQZ";
  std::vector<uint8_t> bytes;
  // Everything is built before the disk is touched, so a screen that cannot be encoded leaves the
  // old file and its backup alone.
  try {
    std::vector<zynex::FieldBytes> records;
    records.reserve(r.fields.size());
    for (const zynex::FieldRecord& f : r.fields) records.push_back(zynex::EncodeField(f));
    bytes = zynex::BuildSqzFile(r.screen, r.rect, r.size_type, records, r.options);
  } catch (const std::invalid_argument&) {
    out.dos_error = zynex::kDosGeneralFailure;
    return out;
  }
  if (r.backup && zynex::PathExists(sqz)) {
    const std::string bak = stem + ".BAK";
    if (zynex::PathExists(bak)) {
      if ((out.dos_error = zynex::RemoveFile(bak)) != 0) return out;
      out.report += ";Erased " + bak;
    }
    // The old file is copied rather than renamed, so that the name always
    // holds a whole screen: the old one until the new one replaces it.
    std::vector<uint8_t> old;
    if ((out.dos_error = zynex::ReadWholeFile(sqz, &old)) != 0) return out;
    if ((out.dos_error = zynex::WriteFileAtomic(bak, old.data(), old.size())) != 0) return out;
    out.report += ";Renamed " + sqz + " to " + bak;
  }
  if ((out.dos_error = zynex::WriteFileAtomic(sqz, bytes.data(), bytes.size())) != 0) return out;
  // From here on the save counts as done: a later failure sets `dos_error` but leaves `saved`
  // true, and callers must look at both.
  out.saved = true;

  const int rows = zynex::ScreenTypeLines(r.size_type);
  // The last row is inclusive: first row 2 with 24 lines ends at row 25.
  const int last_row = r.first_row + rows - 1;
  const bool full = r.rect == zynex::ImageRect{1, r.first_row, zynex::kScreenCols, last_row};
  const bool menu = r.options.has_menu && Inside(r.options.menu, r.rect);
  const std::string what = full ? std::to_string(rows) + " line Full Screen (" + std::to_string(rows) + " Rows)"
                                : "Sub-Screen (" + Size(r.rect.height(), r.rect.width()) + ")";
  out.report += ";Saved the " + what + (menu ? " with Menu" : "") + " to " + sqz;

  if (r.format == 'S') return out;
  if (r.format == 'T') {
    const std::string txt = stem + ".TXT";
    const std::string text = TextCopy(r.screen, r.rect, r.first_row, last_row);
    if ((out.dos_error = zynex::WriteFileAtomic(txt, text.data(), text.size())) != 0) return out;
    out.report += ";Saved the screen as TEXT  to " + txt;
    return out;
  }
  GenerateScreen g;
  g.dir = r.dir;
  g.base = r.base;
  g.rows = r.screen.rows;
  g.cells.assign(r.screen.cells, r.screen.cells + static_cast<size_t>(r.screen.rows) * zynex::kScreenCols * 2);
  g.rect = r.rect;
  g.full_screen = full;
  g.has_menu = menu;
  g.menu = menu ? r.options.menu : zynex::ImageRect{0, 0, 0, 0};
  for (const zynex::FieldRecord& rec : r.fields) {
    // Only the field's position is tested, so one that starts inside and runs past the right edge
    // is still passed on.
    if (full || (rec.col >= r.rect.left && rec.col <= r.rect.right && rec.row >= r.rect.top && rec.row <= r.rect.bottom))
      g.fields.push_back(rec);
  }
  out.run = GenerateRunFile(r.generate, g, out.report, show);
  return out;
}

}  // namespace tessora::output
