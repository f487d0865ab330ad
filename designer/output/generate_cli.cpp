/*
 * Turns a command line into one template run and an exit status. RunGenerate is the outer shell
 * that catches a memory shortage; inside it Generate reads the arguments, starts the database
 * units, loads the screen, reports the fields left out and hands the rest to GenerateRunFile.
 * LoadScreenForGenerate turns a LoadedScreen into the run's input, or its failure status into a
 * one-line reason. Dialog texts and the report share one format, so MessageLines unpacks both.
 */
#include "designer/output/generate_cli.h"

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "designer/output/load.h"
#include "runtime/database/dbf.h"
#include "runtime/database/vfile.h"
#include "runtime/ground/codepage.h"
#include "runtime/ground/country.h"
#include "runtime/ground/files.h"
#include "runtime/ground/strutil.h"

namespace tessora::output {

namespace {

// The exit status paragraph must stay in step with the switch that ends Generate and with the
// value Usage returns.
constexpr char kHelp[] =
    "Usage: tessora --generate TEMPLATE SCREEN[.SQZ] [--coordinates basic|dbase|pascal]\n"
    "Runs a template file (.TQT) over a saved screen and its data fields and\n"
    "writes the program source it produces beside the screen: SCREEN.RUN, or\n"
    "the files its EXTENSION directives name.\n"
    "\n"
    "  --coordinates SYSTEM   positions as basic (row, column from 1,1), dbase\n"
    "                         (row, column from 0,0) or pascal (column, row\n"
    "                         from 1,1); default: the configured system\n"
    "\n"
    "A template given without a directory is looked for in the current\n"
    "directory, then among the templates installed with the program.\n"
    "The files written are listed on standard output, messages go to standard\n"
    "error. Exit status: 0 done, 1 the template held an error (the output\n"
    "shows where), 2 bad arguments or a file that cannot be read or written.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "tessora: %s\nTry 'tessora --generate --help' for more information.\n",
               zynex::TerminalText(2, message).c_str());
  return 2;
}

// A message box text as plain lines: ";" breaks the lines, the box's
// directives are dropped.
std::vector<std::string> MessageLines(const std::string& text) {
  // The text ";Done; CENTERTEXT" has three pieces: an empty one, "Done", and one that is blank
  // once the directive is cut, so only "Done" is returned. The last piece moves start one past the
  // size, which ends the loop.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (const size_t d = line.find("CENTERTEXT"); d != std::string::npos) line.erase(d, 10);
    const size_t b = line.find_first_not_of(' ');
    const size_t e = line.find_last_not_of(' ');
    if (b != std::string::npos) lines.push_back(line.substr(b, e - b + 1));
    start = end + 1;
  }
  return lines;
}

std::string ProgramDir() {
  std::vector<char> buf(4096);
  // readlink does not end the text with a null byte, so the string is built from the returned
  // length. A failure yields an empty path, which InstalledTemplateDirs answers with no
  // directories.
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string path(buf.data(), static_cast<size_t>(n));
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string ReadFailure(const std::string& path, int err) {
  if (err == zynex::kDosAccessDenied && zynex::NotARegularFile(path)) return zynex::kNotARegularFileText;
  switch (err) {
    case zynex::kDosFileNotFound: return "file not found";
    case zynex::kDosPathNotFound: return "path not found";
    case zynex::kDosAccessDenied: return "file access denied";
    case 8: return "file too large for a screen";
    default: return "cannot be read (DOS error " + std::to_string(err) + ")";
  }
}

}  // namespace

bool LoadScreenForGenerate(const std::string& path, GenerateScreen& screen, std::string& error,
                           std::vector<zynex::FieldRecord>& dropped) {
  // Nothing in the caller's screen is touched until the status proves good, so a failed load
  // leaves it as it was passed in.
  LoadedScreen loaded = ReadScreenFile(path);
  const std::string invalid = "Invalid .SQZ file format found in " + path + ". Cannot load this .SQZ file.";
  switch (loaded.status) {
    case LoadStatus::kOk: break;
    case LoadStatus::kOpenFailed: error = path + ": " + ReadFailure(path, loaded.dos_error); return false;
    case LoadStatus::kTooLarge: error = path + ": " + ReadFailure(path, 8); return false;
    case LoadStatus::kInvalid: error = invalid; return false;
    case LoadStatus::kBadImage:
      // ReadScreenFile uses 13 for an image it could not parse or decode, so that number shares
      // the wording of an invalid file.
      error = loaded.error_number == 13 ? invalid : path + ": " + zynex::kUnknownTypeText;
      return false;
    case LoadStatus::kGetWrongSize: error = zynex::ForceExtension(path, "GET") + " has the wrong size Data Field area."; return false;
    case LoadStatus::kGetReadFailed:
      error = zynex::ForceExtension(path, "GET") + ": " + ReadFailure(zynex::ForceExtension(path, "GET"), loaded.dos_error);
      return false;
  }
  const size_t slash = path.find_last_of('/');
  // The slash stays with the directory: "out/MENU.SQZ" gives dir "out/" and base "MENU", so an
  // output name is joined without adding a separator.
  screen.dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  screen.base = zynex::DropExtension(slash == std::string::npos ? path : path.substr(slash + 1));
  // Must match the height of the cell buffer that ReadScreenFile allocates.
  screen.rows = zynex::kMaxScreenRows;
  screen.cells = std::move(loaded.cells);
  const zynex::ImageRect at = loaded.rect;
  screen.rect = at;
  screen.full_screen = loaded.image.type != zynex::kSubScreen;
  const auto& m = loaded.image.menu;
  // Edges may touch: with the rectangle at columns 10 to 20, a menu at 10 to 20 counts, but one
  // starting at 9 does not.
  screen.has_menu = loaded.image.has_menu && m.left >= at.left && m.right <= at.right && m.top >= at.top &&
                    m.bottom <= at.bottom;
  screen.menu = screen.has_menu ? m : zynex::ImageRect{0, 0, 0, 0};
  // The designer's merge rule: one field per place, at most 64.
  screen.fields.clear();
  MergeFields(screen.fields, loaded.fields);
  // MergeFields appends to an empty list in the order read, so the kept fields are a subsequence
  // of the loaded ones and one pass in step finds the rest. With A, B, C read and B at A's place
  // the list is A, C: A matches, B differs from C and is dropped, C matches.
  size_t kept = 0;
  for (const zynex::FieldRecord& f : loaded.fields) {
    if (kept < screen.fields.size() && screen.fields[kept] == f) {
      ++kept;
      continue;
    }
    dropped.push_back(f);
  }
  return true;
}

std::vector<std::string> InstalledTemplateDirs() {
  const std::string dir = ProgramDir();
  if (dir.empty()) return {};
  return {dir + "/templates", dir + "/../share/zynex/templates"};
}

namespace {

int Generate(int argc, char** argv, const GenerateDefaults& defaults) {
  GenerateSettings settings;
  settings.coordinates = defaults.coordinates;
  settings.begin_delimiter = defaults.begin_delimiter;
  settings.end_delimiter = defaults.end_delimiter;
  std::vector<std::string> names;
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // An empty argument is caught before its first character is read and counts as a name, so an
    // empty template name gets its own message below. A lone dash is a name too.
    if (options_end || a.empty() || a[0] != '-' || a == "-") {
      names.emplace_back(a);
      continue;
    }
    if (a == "--generate") continue;
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    std::string value;
    if (a == "--coordinates") {
      if (i + 1 >= argc) return Usage("--coordinates needs basic, dbase or pascal");
      value = argv[++i];
    } else if (a.rfind("--coordinates=", 0) == 0) {
      value = std::string(a.substr(14));
    } else {
      return Usage("unknown option '" + std::string(a) + "'");
    }
    const std::string given = value;
    value = zynex::AsciiUpper(value);
    if (value == "BASIC") settings.coordinates = Coordinates::kBasic;
    else if (value == "DBASE") settings.coordinates = Coordinates::kDbase;
    else if (value == "PASCAL") settings.coordinates = Coordinates::kPascal;
    else return Usage("--coordinates takes basic, dbase or pascal, not '" + given + "'");
  }
  if (names.size() != 2) return Usage(names.size() < 2 ? "needs a template and a screen" : "too many names");
  if (names[0].empty()) return Usage("the template name is empty");
  settings.template_name = names[0];
  settings.template_dirs = InstalledTemplateDirs();

  // GenerateRunFile needs the database engine and the virtual files running. They start only after
  // the arguments have passed, so a usage error or --help leaves without them.
  zynex::InitCountry();
  zynex::db::InitDbfEngine();
  zynex::db::InitVirtualFiles();

  GenerateScreen screen;
  std::string error;
  std::vector<zynex::FieldRecord> dropped;
  const std::string screen_name = zynex::AddExtension(names[1], "SQZ");
  if (!LoadScreenForGenerate(screen_name, screen, error, dropped)) {
    std::fprintf(stderr, "tessora: %s\n", zynex::TerminalText(2, error).c_str());
    return 2;
  }
  for (const zynex::FieldRecord& f : dropped) {
    // The loader does not say why a record was dropped, so its place is looked up again among the
    // kept fields; if no kept field is there, the limit was the cause.
    bool taken = false;
    for (const zynex::FieldRecord& have : screen.fields) taken = taken || (have.col == f.col && have.row == f.row);
    const std::string why = taken ? "another field is at that place" : "a screen holds at most 64 fields";
    std::fprintf(stderr, "tessora: %s: not kept: %s at column %d, row %d (%s)\n",
                 zynex::TerminalText(2, screen_name).c_str(), zynex::TerminalText(2, zynex::Trim(f.name)).c_str(),
                 f.col, f.row, why.c_str());
  }
  std::string report;
  const GenerateResult result = GenerateRunFile(settings, screen, report, [](const std::string& text, bool wait) {
    if (!wait) return;
    for (const std::string& line : MessageLines(text)) std::fprintf(stderr, "%s\n", zynex::TerminalText(2, line).c_str());
  });
  // Printed whatever the status, so lines gathered before a run failed still appear.
  for (const std::string& line : MessageLines(report)) std::printf("%s\n", zynex::TerminalText(1, line).c_str());
  std::fflush(stdout);
  switch (result.status) {
    case GenerateStatus::kDone: return result.template_error ? 1 : 0;
    case GenerateStatus::kStopped: return 1;
    default: return 2;
  }
}

}  // namespace

int RunGenerate(int argc, char** argv, const GenerateDefaults& defaults) {
  try {
    return Generate(argc, argv, defaults);
  } catch (const std::bad_alloc&) {
    // A fixed text written directly, so reporting the shortage builds no string. Other exceptions
    // pass through.
    std::fputs("tessora: not enough memory to generate the output\n", stderr);
    return 2;
  }
}

}  // namespace tessora::output
