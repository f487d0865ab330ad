// sqztool: looks into SQZ screen files and makes them from JSON.
//
//   sqztool dump FILE        the image as one JSON object
//   sqztool build JSON OUT   a version 4 file from such an object
//   sqztool ansi FILE        the screen in colour on standard output
//   sqztool text FILE        the screen's text
//   sqztool import TEXT ... -o OUT   a full screen from text with ANSI colours
//   sqztool html FILE        the screen as an HTML page
//   sqztool png FILE OUT     the screen as a PNG picture (or LIB NAME OUT)
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/ground/codepage.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/files.h"
#include "runtime/ground/system.h"
#include "runtime/screen/sqz.h"
#include "tools/sqztool/commands.h"
#include "tools/sqztool/image_json.h"
#include "zynex/version.h"

namespace sqztool {

int fail(const std::string& what) {
  std::cerr << "sqztool: " << zynex::TerminalText(2, what) << "\n";
  return 1;
}

int usage(const std::string& what) {
  std::cerr << "sqztool: " << zynex::TerminalText(2, what) << "\nTry 'sqztool --help' for more information.\n";
  return 2;
}

}  // namespace sqztool

namespace {

const char* kUsage =
    "usage: sqztool dump FILE        print the image as JSON\n"
    "       sqztool build JSON OUT   write a version 4 SQZ file from JSON\n"
    "       sqztool ansi FILE        show the screen in colour\n"
    "       sqztool text FILE        print the screen's text\n"
    "       sqztool import TEXT [--menu TOP,LEFT,BOTTOM,RIGHT] [--bar ATTR] -o OUT\n"
    "                                make a full screen from text with ANSI colours\n"
    "                                (UTF-8 or code page 437)\n"
    "       sqztool html FILE        print the screen as an HTML page\n"
    "       sqztool png [--scale N] [--font FILE.psf] FILE OUT.png\n"
    "       sqztool png [--scale N] [--font FILE.psf] LIBRARY NAME OUT.png\n"
    "                                draw the screen (a file, or a library's screen\n"
    "                                by name) as a PNG picture, 8x16 pixels a cell\n"
    "                                times N, with a console font (default: Debian's\n"
    "                                console-setup-linux VGA fonts)\n"
    "Exit status: 0 done, 1 a failure (said on standard error), 2 bad arguments.\n";

using sqztool::fail;

// The largest input read: a screen file holds at most 64 KB of cells and 64
// field records besides its header; a JSON description of one stays well
// under 16 MB.
constexpr size_t kMaxSqzFile = zynex::kSqzHeaderSize + 65536 + zynex::kMaxFields * zynex::kFieldRecordSize;
constexpr size_t kMaxJsonFile = 16u << 20;

// Memory held against the heap budget for the length of the command.
struct Held {
  size_t bytes = 0;
  ~Held() { if (bytes) zynex::ReleaseHeap(bytes); }
};

bool read_file(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& error, Held& held) {
  const int rc = zynex::ReadWholeFile(path, &out, limit);
  if (rc == 8) {
    error = path + ": more than " + std::to_string(limit) + " bytes, larger than any valid input";
    return false;
  }
  if (rc != zynex::kDosOk) {
    error = path + ": " + (zynex::NotARegularFile(path) ? zynex::kNotARegularFileText : zynex::ErrorMessage(rc));
    return false;
  }
  if (!zynex::ReserveHeap(out.size())) {
    error = path + ": not enough memory (heap budget)";
    return false;
  }
  held.bytes += out.size();
  return true;
}

// Through the platform's one atomic-write path: a failed write leaves any
// earlier file as it was, a symbolic link is written through, a FIFO or a
// device is written directly.
bool write_file(const std::string& path, const std::vector<uint8_t>& data, std::string& error) {
  if (const int rc = zynex::WriteFileAtomic(path, data.data(), data.size())) {
    error = path + ": " + zynex::ErrorMessage(rc);
    return false;
  }
  return true;
}

int show(const std::string& command, const std::string& path) {
  std::vector<uint8_t> data;
  std::string error;
  Held held;
  if (!read_file(path, kMaxSqzFile, data, error, held)) return fail(error);
  sqztool::DecodedImage img;
  if (!sqztool::decode_image(data, img, error)) return fail(path + ": " + error);
  if (command == "dump") {
    std::cout << sqztool::dump_image(img, data).write();
  } else if (command == "ansi") {
    std::cout << sqztool::ansi_image(img);
  } else {
    std::cout << sqztool::text_image(img);
  }
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write the output");
}

int build(const std::string& json_path, const std::string& out_path) {
  std::vector<uint8_t> text;
  std::string error;
  Held held;
  if (!read_file(json_path, kMaxJsonFile, text, error, held)) return fail(error);
  sqztool::Json doc;
  if (!sqztool::parse_json(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), doc, error)) {
    return fail(json_path + ": " + error);
  }
  std::vector<uint8_t> file;
  if (!sqztool::build_image(doc, file, error)) return fail(json_path + ": " + error);
  if (!write_file(out_path, file, error)) return fail(error);
  return 0;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << zynex::VersionLine("sqztool") << "\n";
    return 0;
  }
  if (args.size() == 2 && (args[0] == "dump" || args[0] == "ansi" || args[0] == "text")) return show(args[0], args[1]);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (!args.empty() && args[0] == "import") return sqztool::run_import({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "html") return sqztool::run_html({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "png") return sqztool::run_png({args.begin() + 1, args.end()});
  std::cerr << kUsage;
  return 2;
}

// A runtime routine that raised an error fails the command, even when the
// command went on.
int main(int argc, char** argv) {
  const int rc = RunCommand(argc, argv);
  const zynex::ErrorState& e = zynex::Errors();
  if (rc != 0 || e.first_number == 0) return rc;
  std::fprintf(stderr, "%s: %s: %s\n", "sqztool", zynex::ErrorMessage(e.first_number),
               zynex::TerminalText(2, e.first_context).c_str());
  return 1;
}
