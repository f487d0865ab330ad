// Opens arbitrary bytes as a DBF file, walks it both ways and reads every
// field of every record it reaches, through every typed read.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"

namespace {

const std::string& Dir() { return fuzzing::WorkDir("dbf-fuzz"); }

void ReadFields() {
  const int n = zynex::db::FieldCount();
  for (int f = 0; f <= n + 1; ++f) {
    zynex::db::FieldText(f);
    zynex::db::FieldType(f);
    zynex::db::FieldLen(f);
    zynex::db::GetFieldReal(f);
    zynex::db::GetFieldLong(f);
    zynex::db::GetFieldBool(f);
    zynex::db::GetFieldView(f);
  }
  zynex::db::Deleted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zynex::db;
  const std::string path = Dir() + "/F.DBF";
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(data, 1, size, f);
    fclose(f);
  }
  ResetDbfEngine();
  zynex::ResetErrorState();
  zynex::SetHaltOff();
  Settings().date_format = size % 9;
  Settings().four_digit_years = size & 1;
  USE(path);
  if (zynex::ErrorNumber() == 0) {
    LUpdate();
    int steps = 0;
    for (GoTop(); !dEOF() && zynex::ErrorNumber() == 0 && steps < 64; SKIP(1), ++steps) ReadFields();
    GoBottom();
    ReadFields();
    SKIP(-3);
    GO(RecCount() / 2 + 1);
    ReadFields();
    if (RecCount() > 0 && zynex::ErrorNumber() == 0) {
      GO(1);
      Replace();  // packs what was read back into the file
      ReadFields();
    }
  }
  ResetDbfEngine();
  unlink(path.c_str());
  return 0;
}
