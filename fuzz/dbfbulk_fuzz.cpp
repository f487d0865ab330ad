// Bulk operations over arbitrary input. The first byte picks the target:
// even: the text helpers (TextToReal, TextToLong, ValidDate) on the rest as
// text; odd: the rest is a DBF file that is appended from, searched, peeked,
// poked and packed.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"

namespace {

namespace db = zynex::db;

const std::string& work_dir() { return fuzzing::WorkDir("dbfbulk-fuzz"); }

void write_file(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void texts(uint8_t mode, std::string_view text) {
  // Only even bytes reach here, so bit 0 carries nothing: bit 1 picks the separator and the higher
  // bits the date format. Mode 14 gives ',' and format 3.
  db::Settings().decimal_point = mode & 2 ? ',' : '.';
  db::Settings().date_format = (mode >> 2) % 9;
  db::TextToReal(text);
  db::TextToLong(text);
  db::ValidDate(text);
}

void file_ops(const uint8_t* data, size_t size) {
  const std::string src = work_dir() + "/SRC.DBF";
  const std::string dest = work_dir() + "/DEST.DBF";
  write_file(src, data, size);
  // The directory outlives each input, so a memo file left beside SRC.DBF by an earlier run would
  // make this one depend on it.
  std::remove((work_dir() + "/SRC.DBT").c_str());

  db::Select(1);
  db::CreateDbf(dest, {{"NAME", 'C', 8, 0}, {"N", 'N', 6, 2}, {"I", 'N', 4, 0}, {"D", 'D', 8, 0},
                       {"L", 'L', 1, 0}, {"C", 'C', 3, 0}});
  db::USE(dest);
  db::AppendFrom(src);
  // The check after USE(src) must see an error from opening src, not one left by the append.
  zynex::ClearError();
  db::USE("");

  db::USE(src);
  if (zynex::ErrorNumber() == 0) {
    int field = 0;
    db::Search("A", true, field);
    db::Search("zz", false, field);
    // Runs one past the fields on both sides: with 3 fields, f goes from 0 to 4.
    for (int f = 0; f <= db::FieldCount() + 1; ++f) {
      db::Peek(f, 1);
      // On a file with no records this addresses record 0.
      db::Poke("xyz", f, db::RecCount());
    }
    zynex::ClearError();
    db::Pack();
  }
  zynex::ClearError();
  db::USE("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Engine setup happens once per process, so settings carry over between inputs; texts therefore
  // sets both of its settings on every call.
  static bool started = [] {
    db::InitDbfEngine();
    db::InitMemo();
    zynex::SetHaltOff();
    return true;
  }();
  (void)started;
  // data[0] needs one byte; an input of just that byte gives an empty text or an empty SRC.DBF.
  if (size == 0) return 0;
  if (data[0] % 2 == 0) texts(data[0], std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  else file_ops(data + 1, size - 1);
  zynex::ClearError();
  return 0;
}
