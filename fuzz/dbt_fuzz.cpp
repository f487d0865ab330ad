// Reads, copies and packs memo texts of an arbitrary DBT file. The first
// bytes of the input choose the block numbers the records point at.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_workdir.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"

namespace {

const std::string& Dir() { return fuzzing::WorkDir("dbt-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zynex::db;
  if (size < 3) return 0;
  const std::string dbf = Dir() + "/M.DBF", dbt = Dir() + "/M.DBT", copy = Dir() + "/C.DBF";
  ResetDbfEngine();
  InitMemo();
  zynex::ResetErrorState();
  zynex::SetHaltOff();
  CreateDbf(dbf, {{"BODY", 'M', 0, 0}});
  CreateDbf(copy, {{"BODY", 'M', 0, 0}});
  // Written after CreateDbf and before USE, so the fuzzed bytes are what stands at this path when
  // the table opens.
  if (FILE* f = fopen(dbt.c_str(), "wb")) {
    fwrite(data + 3, 1, size - 3, f);
    fclose(f);
  }
  USE(dbf);
  for (int i = 0; i < 3 && zynex::ErrorNumber() == 0; ++i) {
    ClearRecord();
    // Block numbers stay within 0 to 15 (byte 35 gives 3), and equal remainders make records share
    // a block.
    PutFieldLong(1, data[i] % 16);
    Append();
  }
  Select(2);
  USE(copy);
  // The loop below moves through M.DBF, so slot 1 must be current again while C.DBF stays open in
  // slot 2.
  Select(1);
  for (GoTop(); !dEOF() && RecNo() <= 3; SKIP(1)) {
    zynex::ClearError();
    ReadMemo(GetFieldLong(1));
    if (Slot(1) && Slot(2) && Engine().memo.copy) Engine().memo.copy(*Slot(2), *Slot(1), GetFieldLong(1));
  }
  zynex::ClearError();
  PackMemoFile();
  // Block numbers come from the records again, not from data, so any address changed by the pack
  // is followed.
  for (GoTop(); !dEOF() && RecNo() <= 3; SKIP(1)) ReadMemo(GetFieldLong(1));
  ResetDbfEngine();
  for (const auto& p : {dbf, dbt, copy, Dir() + "/C.DBT", Dir() + "/M.$$$"}) unlink(p.c_str());
  return 0;
}
