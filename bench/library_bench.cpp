// Popping a screen from a 100-screen library against popping the same image
// from a stand-alone SQZ file, on a headless machine. The stand-alone pop
// (open, read, PopImage: the popper's stand-alone path) is the baseline; the
// report ends with each figure as a ratio to it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/console.h"
#include "platform/dosfs.h"
#include "platform/machine.h"
#include "runtime/ground/errors.h"
#include "runtime/screen/library.h"
#include "runtime/screen/sqz.h"

namespace {

namespace dos = zynex::platform::dos;

// A 25-line screen with a box of text, different for each `seed`.
std::vector<uint8_t> Screen(int seed) {
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      uint8_t* p = &cells[(r * 80 + c) * 2];
      const bool text = r > 3 && r < 20 && c > 5 && c < 70;
      p[0] = text ? static_cast<uint8_t>('A' + (r * 7 + c + seed) % 26) : ' ';
      p[1] = text ? static_cast<uint8_t>(0x10 + (c / 10 + seed) % 7) : 0x17;
    }
  return zynex::BuildSqzFile({cells.data(), 25}, {1, 1, 80, 25}, 2, {}, {});
}

struct Fixture {
  std::string dir, library, file;
  Fixture() {
    char tmpl[] = "/tmp/library-bench-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    dir = tmpl;
    library = dir + "/BENCH.TXL";
    file = dir + "/S50.SQZ";
    zynex::ScreenLibrary lib;
    if (lib.Create(library) != zynex::kLibOk) std::abort();
    for (int i = 0; i < zynex::kLibMaxScreens; ++i) {
      const std::vector<uint8_t> img = Screen(i);
      if (lib.Add("S" + std::to_string(i), img) != zynex::kLibOk) std::abort();
      if (i == 50 && dos::write_file_atomic(file, img.data(), img.size()) != dos::kOk) std::abort();
    }
    zynex::platform::install_machine(
        std::make_unique<zynex::platform::Machine>(std::make_unique<zynex::platform::HeadlessConsole>()));
    zynex::SetHaltOff();
  }
  ~Fixture() {
    zynex::CloseLibraries();
    std::filesystem::remove_all(dir);
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void Check(benchmark::State& state) {
  if (zynex::ErrorNumber() != 0) state.SkipWithError(zynex::Errors().context.c_str());
}

void BM_PopStandAloneFile(benchmark::State& state) {
  const std::string& file = F().file;
  std::vector<uint8_t> buf(8000);
  for (auto _ : state) {
    dos::File f;
    size_t got = 0;
    f.open(file, dos::Mode::Read);
    f.read(buf.data(), buf.size(), &got);
    f.close();
    zynex::PopImage({buf.data(), got});
  }
  Check(state);
}
BENCHMARK(BM_PopStandAloneFile);

// An application's use: the slot is opened once and PopLib re-opens the
// file for each pop.
void BM_PopLib(benchmark::State& state) {
  zynex::OpenLibrary(1, F().library, false);
  for (auto _ : state) zynex::PopLib(1, "S50");
  Check(state);
}
BENCHMARK(BM_PopLib);

// The same with the file kept open between pops.
void BM_PopLibKeptOpen(benchmark::State& state) {
  zynex::OpenLibrary(2, F().library, true);
  for (auto _ : state) zynex::PopLib(2, "S50");
  Check(state);
}
BENCHMARK(BM_PopLibKeptOpen);

// The popper's library path: open the library, find and pop the screen.
void BM_OpenLibraryAndPop(benchmark::State& state) {
  for (auto _ : state) {
    zynex::OpenLibrary(3, F().library, false);
    zynex::PopLib(3, "S50");
  }
  Check(state);
}
BENCHMARK(BM_OpenLibraryAndPop);

}  // namespace

int main(int argc, char** argv) {
  F();
  return bench::RunWithRatios(argc, argv, "BM_PopStandAloneFile");
}
