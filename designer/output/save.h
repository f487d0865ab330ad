// Saving a screen: the SQZ file with its backup, the text copy or the RUN
// file the save format asks for, and the lines of the save report. The
// designer's Save commands gather the request and show the report; this
// part needs no terminal.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "designer/output/generate.h"
#include "runtime/screen/sqz.h"

namespace tessora::output {

// What an existing file of the name is, from its first (up to) 36 bytes, as
// the overwrite question describes it ("25 line Full Screen: Overwrite? ",
// "NON Tessora file! Overwrite? ", ...).
std::string ExistingFileDescription(std::span<const uint8_t> head);

// The text copy: one line per row from `first_row` to `last_row`; rows
// outside the rectangle are empty, rows inside hold the rectangle's
// characters at their columns, trailing blanks removed. Written as UTF-8.
std::string TextCopy(zynex::CellView screen, const zynex::ImageRect& rect, int first_row, int last_row);

struct SaveRequest {
  std::string dir;   // "" or ending in "/"
  std::string base;  // the screen's base name
  zynex::CellView screen;
  int size_type = zynex::kFull25;  // working screen size, 1..6
  int first_row = 1;               // first working row
  zynex::ImageRect rect;           // what is saved
  std::vector<zynex::FieldRecord> fields;
  zynex::SqzSaveOptions options;
  bool backup = true;
  char format = 'S';               // S SQZ only, T text copy too, other: RUN file too
  GenerateSettings generate;       // for the RUN file
};

struct SaveOutcome {
  bool saved = false;    // the SQZ file was written
  int dos_error = 0;     // why not
  std::string report;    // lines, each starting with ";"
  GenerateResult run;    // the RUN file's run, when there was one
};

// Backs the old SQZ file up to .BAK (when asked), writes the new one through
// a temporary and a rename, then the text copy or the RUN file.
SaveOutcome SaveScreen(const SaveRequest& request, const ShowMessage& show);

}  // namespace tessora::output
