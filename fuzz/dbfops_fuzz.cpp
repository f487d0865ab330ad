// Applies a fuzzed sequence of engine operations (append, replace, delete,
// recall, pack, memo writes, memo pack, AppendFrom) to a fuzzed DBF/DBT pair,
// then reads the pair back with the engine's own reader: a file that opened
// must open again with the count the engine had, every record and memo
// address must read, and no marker or temporary may be left behind.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_workdir.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/dbf_internal.h"
#include "runtime/database/memo.h"
#include "runtime/ground/errors.h"

namespace {

const std::string& Dir() { return fuzzing::WorkDir("dbfops-fuzz"); }

void Put(const std::string& path, const uint8_t* data, size_t n) {
  if (FILE* f = fopen(path.c_str(), "wb")) {
    fwrite(data, 1, n, f);
    fclose(f);
  }
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zynex::db;
  namespace fs = std::filesystem;
  if (size < 4 || size > 64 * 1024) return 0;
  const size_t dbf_len = std::min<size_t>((data[0] | (data[1] << 8)), size - 2);
  const size_t dbt_len = std::min<size_t>(data[2] * 16u, size - 2 - dbf_len);
  const uint8_t* ops = data + 2 + dbf_len + dbt_len;
  const size_t n_ops = size - 2 - dbf_len - dbt_len;
  const std::string dbf = Dir() + "/F.DBF", dbt = Dir() + "/F.DBT", src = Dir() + "/S.DBF";
  ResetDbfEngine();
  InitMemo();
  zynex::ResetErrorState();
  zynex::SetHaltOff();
  Put(dbf, data + 2, dbf_len);
  Put(dbt, data + 2 + dbf_len, dbt_len);
  CreateDbf(src, {{"ID", 'N', 6, 0}, {"TEXT", 'M', 10, 0}, {"NAME", 'C', 8, 0}});
  USE(src);
  for (int i = 1; i <= 3; ++i) {
    ClearRecord();
    PutFieldLong(1, i);
    PutFieldLong(2, WriteMemo({"source " + std::to_string(i)}));
    Append();
  }
  USE("");
  zynex::ClearError();

  USE(dbf);
  if (zynex::ErrorNumber() != 0) {
    ResetDbfEngine();
    return 0;
  }
  for (size_t i = 0; i + 1 < n_ops && i < 64; i += 2) {
    zynex::ClearError();
    const uint8_t arg = ops[i + 1];
    const int memo_field = [] {
      for (int f = 1; f <= FieldCount(); ++f)
        if (FieldType(f) == 'M') return f;
      return 0;
    }();
    switch (ops[i] % 9) {
      case 0: ClearRecord(); Append(); break;
      case 1: GO(arg % 8 + 1); if (zynex::ErrorNumber() == 0) Replace(); break;
      case 2: GO(arg % 8 + 1); DeleteRec(); break;
      case 3: GO(arg % 8 + 1); RecallRec(); break;
      case 4: Pack(); break;
      case 5:
        if (memo_field) {
          GO(arg % 8 + 1);
          const int32_t block = WriteMemo({std::string(arg, 'm')});
          if (zynex::ErrorNumber() == 0) {
            PutFieldLong(memo_field, block);
            Replace();
          }
        }
        break;
      case 6: if (memo_field) PackMemoFile(); break;
      case 7: GoTop(); AppendFrom(src); break;
      default: SKIP(static_cast<int8_t>(arg)); break;
    }
  }
  zynex::ClearError();
  const int32_t count = RecCount();
  CloseDatabases();
  // The pair reads back through the engine as the engine left it.
  USE(dbf);
  Check(zynex::ErrorNumber() == 0);
  Check(RecCount() == count);
  for (int32_t r = 1; r <= RecCount(); ++r) {
    GO(r);
    Check(zynex::ErrorNumber() == 0);
  }
  ResetDbfEngine();
  for (const auto& e : fs::directory_iterator(Dir())) {
    const std::string name = e.path().filename().string();
    Check(name == "F.DBF" || name == "F.DBT" || name == "S.DBF" || name == "S.DBT");
  }
  for (const auto& p : {dbf, dbt, src, Dir() + "/S.DBT"}) unlink(p.c_str());
  return 0;
}
