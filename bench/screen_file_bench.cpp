// The designer's screen files: loading a 50-line screen with 64 fields
// (read, check, decode, fields) against a raw read of the same file, and
// saving it (squeeze, then the atomic write) against the atomic write of the
// finished bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "designer/output/load.h"
#include "designer/output/save.h"
#include "platform/dosfs.h"

namespace {

namespace dos = zynex::platform::dos;

// Test data shared by the load, read and write benches: a temporary directory, one screen's raw
// cells, its encoded fields and the finished SQZ bytes. The constructor writes MAIN.SQZ, which
// both reading benches open; the writing benches use COPY.SQZ and SAVE.SQZ, so that input stays
// unchanged.
struct Fixture {
  std::string dir;
  std::vector<uint8_t> cells;
  std::vector<zynex::FieldBytes> fields;
  std::vector<uint8_t> file;

  Fixture() {
    char tmpl[] = "/tmp/zynex-bench-XXXXXX";
    // mkdtemp fills in the X's inside tmpl itself, so the array must be writable; when it fails,
    // the files go straight into /tmp.
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    cells.resize(80 * 66 * 2);
    for (size_t i = 0; i < cells.size(); i += 2) {
      // i steps by two bytes, so every seventh cell holds a letter and the rest are blanks: i = 14
      // gives 'A' + 14, an 'O'. The attribute cycles through 0x17, 0x18 and 0x19 from row to row.
      cells[i] = static_cast<uint8_t>(i % 7 ? ' ' : 'A' + i % 26);
      cells[i + 1] = static_cast<uint8_t>(0x17 + (i / 160) % 3);
    }
    for (int i = 0; i < zynex::kMaxFields; ++i) {
      zynex::FieldRecord f;
      // Eight fields to a row band, ten columns and six rows apart: i = 63 lands at column 71, row
      // 43, and its 8 characters end at column 78.
      f.col = static_cast<int16_t>(1 + (i % 8) * 10);
      f.row = static_cast<int16_t>(1 + i / 8 * 6);
      f.name = "FIELD" + std::to_string(i);
      f.picture = "@!";
      f.length = 8;
      f.type = "C";
      fields.push_back(zynex::EncodeField(f));
    }
    file = zynex::BuildSqzFile({cells.data(), 50}, {1, 1, 80, 50}, zynex::kFull50, fields, {});
    dos::write_file_atomic(dir + "/MAIN.SQZ", file.data(), file.size());
  }
  ~Fixture() {
    for (const char* n : {"/MAIN.SQZ", "/COPY.SQZ", "/SAVE.SQZ"}) unlink((dir + n).c_str());
    rmdir(dir.c_str());
  }
};

Fixture& Files() {
  static Fixture f;
  return f;
}

void BM_RawRead(benchmark::State& state) {
  std::vector<uint8_t> data;
  for (auto _ : state) {
    dos::read_file(Files().dir + "/MAIN.SQZ", &data);
    benchmark::DoNotOptimize(data.data());
  }
}
BENCHMARK(BM_RawRead);

void BM_LoadScreen(benchmark::State& state) {
  for (auto _ : state) {
    tessora::output::LoadedScreen s = tessora::output::ReadScreenFile(Files().dir + "/MAIN.SQZ");
    // A load that fails or loses a field is marked as an error, which keeps its time out of the
    // ratio table.
    if (s.status != tessora::output::LoadStatus::kOk || s.fields.size() != 64) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(s.cells.data());
  }
}
BENCHMARK(BM_LoadScreen);

void BM_AtomicWrite(benchmark::State& state) {
  const Fixture& f = Files();
  for (auto _ : state) dos::write_file_atomic(f.dir + "/COPY.SQZ", f.file.data(), f.file.size());
}
BENCHMARK(BM_AtomicWrite);

void BM_SaveScreen(benchmark::State& state) {
  const Fixture& f = Files();
  tessora::output::SaveRequest r;
  r.dir = f.dir + "/";
  r.base = "SAVE";
  r.screen = {f.cells.data(), 50};
  r.size_type = zynex::kFull50;
  r.rect = {1, 1, 80, 50};
  // The fields are decoded before the timed loop, so an iteration pays for the save alone.
  for (const zynex::FieldBytes& raw : f.fields) r.fields.push_back(zynex::DecodeField(raw));
  r.backup = false;
  r.format = 'S';
  for (auto _ : state) {
    if (!tessora::output::SaveScreen(r, {}).saved) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveScreen);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_RawRead"); }
