// sqztool import and sqztool html: the command lines over import.h.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/ground/codepage.h"
#include "runtime/ground/files.h"
#include "tools/sqztool/commands.h"
#include "tools/sqztool/import.h"

namespace sqztool {

namespace {

// A file, or standard input for "-".
bool read_input(const std::string& path, std::vector<uint8_t>& data, std::string& error) {
  if (path == "-") {
    data.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (!std::cin.bad()) return true;
    error = "standard input cannot be read";
    return false;
  }
  const int rc = zynex::ReadWholeFile(path, &data, 1u << 20);
  if (rc == 0) return true;
  error = path + ": " + (rc == 2 || rc == 3                  ? "no such file"
                         : rc == 8                          ? "larger than 1 MB"
                         : zynex::NotARegularFile(path)      ? zynex::kNotARegularFileText
                                                            : "cannot be read (DOS error " + std::to_string(rc) + ")");
  return false;
}

// "N" in decimal or "0xNN" in hex, 0 to `max`.
bool parse_number(const std::string& s, int max, int& out) {
  // strtol turns an empty string into 0 with nothing left over, so without this test "1,,3,4"
  // would pass as a menu with a 0 in it.
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 lets the prefix choose: 0x70 is 112 and 70 is 70. A value too large for long comes back
  // as LONG_MAX, which the range test below refuses, so errno need not be read.
  const long v = std::strtol(s.c_str(), &end, 0);
  if (*end != '\0' || v < 0 || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// Takes the options and the input name in whatever order they come, a repeated option replacing
// its earlier value. Bad arguments end in usage() with status 2, failures of the work itself in
// fail() with status 1.
int run_import(const std::vector<std::string>& args) {
  std::string input, output;
  ImportOptions opts;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "-o" || a == "--menu" || a == "--bar") {
      if (!has_value) return usage("import: " + a + " needs a value");
      const std::string& v = args[++i];
      if (a == "-o") {
        output = v;
      } else if (a == "--bar") {
        int bar = 0;
        if (!parse_number(v, 255, bar)) return usage("import: --bar needs an attribute of 0 to 255 (e.g. 0x70)");
        opts.bar = static_cast<uint8_t>(bar);
      } else {
        int n[4];
        size_t start = 0;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
          const size_t comma = v.find(',', start);
          // A comma must follow the first three numbers and must not follow the fourth: "1,2,3"
          // stops at k = 2 and "1,2,3,4,5" at k = 3.
          if ((k < 3) == (comma == std::string::npos)) ok = false;
          else ok = parse_number(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start), 66, n[k]);
          start = comma + 1;
        }
        if (!ok) return usage("import: --menu needs TOP,LEFT,BOTTOM,RIGHT");
        opts.has_menu = true;
        // The argument gives top before left, while the rectangle is filled left first:
        // "3,10,12,40" becomes {10, 3, 40, 12}.
        opts.menu = zynex::ImageRect{n[1], n[0], n[3], n[2]};
      }
    } else if (input.empty() && (a == "-" || a.empty() || a[0] != '-')) {
      input = a;
    } else {
      return usage("import: unexpected argument '" + a + "'");
    }
  }
  // Both names are checked before anything is read, so a missing -o is reported without first
  // waiting for standard input.
  if (input.empty()) return usage("import: missing FILE");
  if (output.empty()) return usage("import: missing -o SCREEN.SQZ");
  std::vector<uint8_t> text;
  std::string error;
  if (!read_input(input, text, error)) return fail(error);
  std::vector<uint8_t> file;
  if (!import_text(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), opts, file, error))
    return fail(input + ": " + error);
  // Reached only after the whole conversion has succeeded, so text that is refused leaves an
  // earlier output file alone.
  if (const int rc = zynex::WriteFileAtomic(output, file.data(), file.size()))
    return fail(output + ": cannot be written (DOS error " + std::to_string(rc) + ")");
  return 0;
}

int run_html(const std::vector<std::string>& args) {
  if (args.size() != 1) return usage("html: give one SCREEN");
  std::vector<uint8_t> data;
  std::string error;
  if (!read_input(args[0], data, error)) return fail(error);
  DecodedImage img;
  if (!decode_image(data, img, error)) return fail(args[0] + ": " + error);
  std::cout << html_image(img, args[0]);
  // Text may still sit in the buffer; flushing first makes a full disk show in the stream state
  // tested next.
  std::cout.flush();
  return std::cout ? 0 : fail("cannot write the output");
}

}  // namespace sqztool
