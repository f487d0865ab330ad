// `tessora --generate TEMPLATE SCREEN.SQZ`: the generation run over a saved
// screen without the terminal, for build systems.
#pragma once

#include <string>
#include <vector>

#include "designer/output/generate.h"

namespace tessora::output {

// What the designer's configuration supplies as defaults.
struct GenerateDefaults {
  Coordinates coordinates = Coordinates::kBasic;
  uint8_t begin_delimiter = 174;
  uint8_t end_delimiter = 175;
};

// Reads a saved screen (version 4, or version 3 with its ".GET" companion)
// as the run's input; on failure returns false with a one-line reason. The
// fields go through the designer's merge rule (MergeFields: one field per
// place, at most 64); the records it does not keep are put in `dropped`.
bool LoadScreenForGenerate(const std::string& path, GenerateScreen& screen, std::string& error,
                           std::vector<zynex::FieldRecord>& dropped);

// Where the templates installed with the program are looked for: beside it
// and in the installed share directory.
std::vector<std::string> InstalledTemplateDirs();

// Runs the command. `argv` holds the program name, then "--generate" and the
// rest of the command line in any order. Prints the report lines to standard
// output and the messages to standard error; returns 0, 1 when the template
// held an error, 2 for bad arguments or files that cannot be read or written.
int RunGenerate(int argc, char** argv, const GenerateDefaults& defaults = {});

}  // namespace tessora::output
