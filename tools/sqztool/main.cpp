// sqztool: looks into SQZ screen files and makes them from JSON.
//
//   sqztool dump FILE        the image as one JSON object
//   sqztool build JSON OUT   a version 4 file from such an object
//   sqztool ansi FILE        the screen in colour on standard output
//   sqztool text FILE        the screen's text
//   sqztool import TEXT ... -o OUT   a full screen from text with ANSI colours
//   sqztool html FILE        the screen as an HTML page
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

#include "tools/sqztool/commands.h"
#include "tools/sqztool/image_json.h"

namespace {

const char* kUsage =
    "usage: sqztool dump FILE        print the image as JSON\n"
    "       sqztool build JSON OUT   write a version 4 SQZ file from JSON\n"
    "       sqztool ansi FILE        show the screen in colour\n"
    "       sqztool text FILE        print the screen's text\n"
    "       sqztool import TEXT [--menu TOP,LEFT,BOTTOM,RIGHT] [--bar ATTR] -o OUT\n"
    "                                make a full screen from text with ANSI colours\n"
    "                                (UTF-8 or code page 437)\n"
    "       sqztool html FILE        print the screen as an HTML page\n";

int fail(const std::string& what) {
  std::cerr << "sqztool: " << what << "\n";
  return 1;
}

bool read_file(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  try {
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {  // a directory, or a read that failed
    error = path + ": " + std::strerror(errno);
    return false;
  }
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

// Writes beside the target and renames over it, so a failed write leaves
// any earlier file as it was.
bool write_file(const std::string& path, const std::vector<uint8_t>& data, std::string& error) {
  const std::string tmp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (out) out.flush();
    if (!out) {
      error = path + ": " + std::strerror(errno);
      std::remove(tmp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

int show(const std::string& command, const std::string& path) {
  std::vector<uint8_t> data;
  std::string error;
  if (!read_file(path, data, error)) return fail(error);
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
  if (!read_file(json_path, text, error)) return fail(error);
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

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() == 2 && (args[0] == "dump" || args[0] == "ansi" || args[0] == "text")) return show(args[0], args[1]);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (!args.empty() && args[0] == "import") return sqztool::run_import({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "html") return sqztool::run_html({args.begin() + 1, args.end()});
  std::cerr << kUsage;
  return 2;
}
