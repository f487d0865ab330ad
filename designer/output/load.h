// Reading a saved screen back: the SQZ file (version 4, or version 3 with its
// ".GET" companion) checked and decoded, and the merge of its data fields
// into the designer's field list. Needs no terminal: the designer's Load
// command and `tessora --generate` both read screens through it.
#pragma once

#include <string>
#include <vector>

#include "runtime/screen/sqz.h"

namespace tessora::output {

enum class LoadStatus {
  kOk,
  kOpenFailed,    // `dos_error` says why
  kTooLarge,      // more than a screen file can hold
  kInvalid,       // neither version 3 nor version 4
  kBadImage,      // the runtime refuses the image: `error_number` (13, or the type)
  kGetWrongSize,  // the ".GET" companion is not a multiple of 49 bytes
  kGetReadFailed, // the ".GET" companion cannot be read
};

struct LoadedScreen {
  zynex::SqzImage image;                  // the checked header
  std::vector<uint8_t> cells;             // 66 rows of 80 cells, the image at its place
  zynex::ImageRect rect;                  // where its cells are
  std::vector<zynex::FieldRecord> fields; // in the file's order
  LoadStatus status = LoadStatus::kOk;
  int dos_error = 0;
  int error_number = 0;
};

LoadedScreen ReadScreenFile(const std::string& name);

// The designer's message for a failed load of `name`, as a dialog text.
std::string LoadFailureMessage(const LoadedScreen& loaded, const std::string& name);

// Merges records that arrive from a file into the field list: a record at a
// position that already holds a field is not kept, and none is kept once the
// list holds 64. Returns the messages to show, in order; the one for a field
// not kept lists its details, its position less `coord_base` (the
// coordinate system's, Current::coord_base).
std::vector<std::string> MergeFields(std::vector<zynex::FieldRecord>& list,
                                     const std::vector<zynex::FieldRecord>& incoming, int coord_base = 0);

}  // namespace tessora::output
