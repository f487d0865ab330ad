/*
 * Reads a saved screen into decoded cells, its rectangle and its data fields, and words the
 * messages for what goes wrong. ReadScreenFile reports failure through the status of the
 * LoadedScreen, which a caller must check before using the rest; LoadFailureMessage turns that
 * status into dialog text. MergeFields is a separate step that folds loaded fields into a list
 * that may already hold some, so a freshly read screen can still have two fields at one place or
 * too many of them.
 */
#include "designer/output/load.h"

#include <span>

#include "designer/output/generate.h"
#include "runtime/ground/files.h"
#include "runtime/ground/strutil.h"

namespace tessora::output {

namespace {

constexpr size_t kMaxScreenFile = 1u << 20;

}  // namespace

// No success path sets the status, so the result depends on LoadedScreen starting out as kOk.
LoadedScreen ReadScreenFile(const std::string& name) {
  LoadedScreen out;
  std::vector<uint8_t> data;
  if (const int err = zynex::ReadWholeFile(name, &data, kMaxScreenFile, true)) {
    out.status = err == 8 ? LoadStatus::kTooLarge : LoadStatus::kOpenFailed;
    out.dos_error = err;
    return out;
  }
  zynex::SqzImage& img = out.image;
  switch (zynex::ParseSqz(data, img, true)) {
    case zynex::SqzStatus::kOk: break;
    case zynex::SqzStatus::kUnknownType:
      out.status = LoadStatus::kBadImage;
      // The byte at offset 21 becomes the error number; a file of 21 bytes or fewer has no such
      // byte and gets 13 instead.
      out.error_number = data.size() > 21 ? data[21] : 13;
      return out;
    case zynex::SqzStatus::kInvalid:
      // The first two bytes separate a damaged screen from a foreign file: 'S' followed by the
      // value 3 or 4 gives kBadImage, 'S' followed by 5 gives kInvalid.
      out.status = data.size() >= 2 && data[0] == 'S' && (data[1] == 3 || data[1] == 4) ? LoadStatus::kBadImage
                                                                                        : LoadStatus::kInvalid;
      out.error_number = 13;
      return out;
  }
  // Sized before decoding because Canvas is given a bare pointer into this buffer, with two bytes
  // for each cell.
  out.cells.assign(static_cast<size_t>(zynex::kMaxScreenRows) * zynex::kScreenCols * 2, 0);
  out.rect = zynex::SqzCellRect(img);
  if (!zynex::DecodeSqzCells(data, img, out.rect.left, out.rect.top,
                             zynex::Canvas{out.cells.data(), zynex::kMaxScreenRows}, nullptr)) {
    out.status = LoadStatus::kBadImage;
    out.error_number = 13;
    return out;
  }
  if (img.version == 4) {
    // Refuses a partial record at the end; a length of zero passes and gives no fields.
    if (img.fields_length % zynex::kFieldRecordSize != 0) {
      out.status = LoadStatus::kBadImage;
      out.error_number = 13;
      return out;
    }
    for (size_t off = img.fields_offset; off + zynex::kFieldRecordSize <= img.fields_offset + img.fields_length;
         off += zynex::kFieldRecordSize) {
      out.fields.push_back(zynex::DecodeField(
          std::span<const uint8_t, zynex::kFieldRecordSize>(data.data() + off, zynex::kFieldRecordSize)));
    }
    return out;
  }
  const std::string get = zynex::ForceExtension(name, "GET");
  // Without a GET file the screen simply has no fields, and the load still succeeds.
  if (!zynex::PathExists(get)) return out;
  std::vector<uint8_t> old;
  if (const int err = zynex::ReadWholeFile(get, &old, kMaxScreenFile, true)) {
    out.status = LoadStatus::kGetReadFailed;
    out.dos_error = err;
    return out;
  }
  auto fields = zynex::ConvertGetFile(old);
  if (!fields) {
    out.status = LoadStatus::kGetWrongSize;
    return out;
  }
  out.fields = std::move(*fields);
  return out;
}

std::string LoadFailureMessage(const LoadedScreen& loaded, const std::string& name) {
  switch (loaded.status) {
    case LoadStatus::kOk: return {};
    case LoadStatus::kOpenFailed: return name + OpenFailureReason(loaded.dos_error);
    case LoadStatus::kTooLarge: return "There is not enough memory to Load the file " + name;
    case LoadStatus::kInvalid:
      return "Invalid .SQZ file format found in " + name + "Cannot load this .SQZ file." + "; CENTERTEXT";
    case LoadStatus::kBadImage:
      return "Was not able to load the screen from " + name + " due to error number " +
             std::to_string(loaded.error_number) + "; CENTERTEXT";
    case LoadStatus::kGetWrongSize: return zynex::ForceExtension(name, "GET") + " has the wrong size Data Field area.";
    case LoadStatus::kGetReadFailed: return "Error reading Data Field file data.";
  }
  return {};
}

std::vector<std::string> MergeFields(std::vector<zynex::FieldRecord>& list,
                                     const std::vector<zynex::FieldRecord>& incoming, int coord_base) {
  std::vector<std::string> messages;
  for (const zynex::FieldRecord& f : incoming) {
    // The limit is tested before the place, and the break leaves one notice for all that remain.
    // With room for one more and A, B, C incoming at free places, A is added, B raises the notice
    // and C is never looked at.
    if (list.size() >= static_cast<size_t>(zynex::kMaxFields)) {
      messages.push_back(";The Gets from this file make too many GET records.;Only kept up to the maximum allowed (" +
                         std::to_string(zynex::kMaxFields) + ")" + "; CENTERTEXT");
      break;
    }
    bool taken = false;
    // The list grows as the outer loop runs, so two incoming records at one place also collide,
    // and the first stays.
    for (const zynex::FieldRecord& have : list) taken = taken || (have.col == f.col && have.row == f.row);
    if (!taken) {
      list.push_back(f);
      continue;
    }
    // The record's details fill the blank lines of the notice.
    const auto yn = [](uint8_t v) { return std::string(v ? "Y" : "N"); };
    // Pads on the left and never cuts a longer number. With a coord_base of 1, column 5 and row 12
    // come out as "( 4, 11)".
    const auto right = [](int n, size_t w) {
      std::string t = std::to_string(n);
      return t.size() < w ? std::string(w - t.size(), ' ') + t : t;
    };
    messages.push_back("The following Data Field is NOT being kept.;There are 2 Data Fields in the SQZ file in the "
                       "same spot!;;Get Data Field:" + yn(f.get) + ";Variable Name.:" + f.name +
                       ";Database Alias:" + f.alias + ";Picture Clause:" + f.picture + ";Blankfield....:" +
                       yn(f.blank) + ";No Edit Field.:" + yn(f.no_edit) + ";Lower Range...:" + f.lower +
                       ";Upper Range...:" + f.upper + ";Field Type....:" + f.type + ";Field Length..:" +
                       std::to_string(f.length) + ";Field Decimals:" + std::to_string(f.decimals) +
                       ";(Col, Row)....: (" + right(f.col - coord_base, 2) + "," + right(f.row - coord_base, 3) + ")");
  }
  return messages;
}

}  // namespace tessora::output
