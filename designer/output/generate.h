// RUN file generation: runs a template file over a saved screen and its data
// fields and writes the program source it produces (the RUN file, and the
// files its EXTENSION directives name). The engine needs no terminal: the
// designer's save command and `tessora --generate` call the same function
// and show its messages their own way.
//
// The DBF engine and its virtual-file unit must be started (the stored
// template lines live in the virtual file "*TEMPLATS* LINKED LIST"); the run
// uses the lowest free work area and selects the previous one again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "designer/core/coordinates.h"
#include "runtime/screen/image.h"
#include "runtime/screen/sqz.h"

namespace tessora::output {

using tessora::Coordinates;

// The saved screen the template runs over.
struct GenerateScreen {
  // Where the output files go and the screen's file name without extension:
  // the RUN file is dir + base + ".RUN". `dir` is empty or ends in "/".
  std::string dir;
  std::string base;
  // The working screen: rows of 80 cells (character, attribute), row 1
  // first; read for the menu text of ADD MENU.
  std::vector<uint8_t> cells;
  int rows = 0;
  zynex::ImageRect rect;        // the saved rectangle
  bool full_screen = true;      // the rectangle is the whole working screen
  bool has_menu = false;        // a menu area lies wholly inside the rectangle
  zynex::ImageRect menu{0, 0, 0, 0};
  std::vector<zynex::FieldRecord> fields;  // in field order
};

// The designer's settings the run reads.
struct GenerateSettings {
  std::string template_name;    // path\name; ".TQT" is added when it has no extension
  Coordinates coordinates = Coordinates::kBasic;
  uint8_t begin_delimiter = 174;  // the configured pair
  uint8_t end_delimiter = 175;
  // Directories searched for a template given without a directory that is
  // not in the current one (the templates installed beside the program).
  std::vector<std::string> template_dirs;
};

// Blink mode of the FOREGROUND and BACKGROUND values. It is kept from run to
// run (a BLINK directive changes it for the runs that follow).
enum class BlinkMode { kForeground, kBackground };

// What lasts between runs; ResetOutputState gives the start-up values.
struct OutputState {
  BlinkMode blink = BlinkMode::kForeground;
};
OutputState& Output();
void ResetOutputState();

// How the run went.
enum class GenerateStatus {
  kDone,            // the template was processed to its end (or EXIT TEMPLATE)
  kNoTemplateName,  // no template name set
  kTemplateMissing, // the template file does not exist or cannot be opened
  kStopped,         // a reserved extension or lines that could not be stored
  kOutputFailed,    // an output file could not be created or written
};

struct GenerateResult {
  GenerateStatus status = GenerateStatus::kDone;
  bool template_error = false;  // error lines were written (the error message was shown)
  std::vector<std::string> files;  // output files written, in order
};

// Message boxes of the run, as dialog texts (";" separates lines and the
// box's directives such as " CENTERTEXT" are part of the text). `wait` is
// false for the notice shown while the run works.
using ShowMessage = std::function<void(const std::string& text, bool wait)>;

// Runs the template over the screen. Lines for the save report are appended
// to `report`, each starting with ";". `show` may be empty.
GenerateResult GenerateRunFile(const GenerateSettings& settings, const GenerateScreen& screen, std::string& report,
                               const ShowMessage& show);

// The reason text of a DOS error number in the open-failure messages
// (" file not found", " - Path not found!", ...).
std::string OpenFailureReason(int dos_error);

// Checks a screen file name as the user types it (no drive, extension or
// path; only characters DOS allows). Returns the message to show, or an empty
// text when the name is usable.
std::string CheckScreenFileName(std::string_view name);

}  // namespace tessora::output
