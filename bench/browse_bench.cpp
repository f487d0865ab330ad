// Browse on a file of one million records: opening it and going to the
// last record (End), as a ratio to opening the same file with the engine and
// going to the bottom, measured in the same run. The browse runs on the
// headless console, so the figure is the runtime's own work (records read
// and the table drawn), not the terminal's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/database/browse/browse.h"
#include "runtime/database/dbf.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"
#include "runtime/ground/keys.h"
#include "runtime/interact/sayget.h"
#include "runtime/screen/display.h"

namespace {

namespace db = zynex::db;
namespace fs = std::filesystem;
namespace platform = zynex::platform;

constexpr int kRecords = 1000000;

// The file, made once per run: the engine writes the header, the records
// are written after it in one go.
struct Data {
  std::string dir, path;
  Data() {
    char tmpl[] = "/tmp/browse-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/MILLION.DBF";
    zynex::InitCountry();
    db::InitDbfEngine();
    zynex::SetHaltOff();
    db::CreateDbf(path, {{"NAME", 'C', 20, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 10, 2}, {"BORN", 'D', 8, 0}});
    FILE* f = std::fopen(path.c_str(), "r+b");
    std::fseek(f, -1, SEEK_END);  // over the 1Ah after the header
    char rec[64];
    for (int i = 1; i <= kRecords; ++i) {
      const int n = std::snprintf(rec, sizeof rec, " %-20.20s%3d%10.2f%04d%02d%02d", "Person", i % 100, i * 1.25,
                                  1950 + i % 50, 1 + i % 12, 1 + i % 28);
      std::fwrite(rec, 1, static_cast<size_t>(n), f);
    }
    std::fputc(0x1A, f);
    unsigned char count[4];
    for (int b = 0; b < 4; ++b) count[b] = static_cast<unsigned char>(kRecords >> (8 * b));
    std::fseek(f, 4, SEEK_SET);
    std::fwrite(count, 1, 4, f);
    std::fclose(f);
  }
  ~Data() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Data& data() {
  static Data d;
  return d;
}

void BM_EngineOpenAndGoBottom(benchmark::State& state) {
  data();
  for (auto _ : state) {
    db::USE(data().path);
    db::GoBottom();
    benchmark::DoNotOptimize(db::RecNo());
    db::USE("");
  }
}
BENCHMARK(BM_EngineOpenAndGoBottom)->Unit(benchmark::kMicrosecond);

void BM_BrowseOpenAndEnd(benchmark::State& state) {
  data();
  auto console = std::make_unique<platform::HeadlessConsole>();
  platform::HeadlessConsole* keys = console.get();
  platform::install_machine(std::make_unique<platform::Machine>(std::move(console)));
  zynex::InitKeyboardLayer();
  zynex::InitScreenDisplay();
  zynex::InitSayGet();
  for (auto _ : state) {
    keys->ext(0x4F);  // End
    keys->key(27, 1);
    db::USE(data().path);
    db::BROWSE("");
    benchmark::DoNotOptimize(db::RecNo());
    db::USE("");
  }
  platform::remove_machine();
}
BENCHMARK(BM_BrowseOpenAndEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_EngineOpenAndGoBottom"); }
