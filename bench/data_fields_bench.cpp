// What the data fields cost a designer command on a 25-line screen with the
// full 64 fields, each 30 cells long: drawing the data-area fill over the
// view, composing the whole view with it, redrawing the symbols after a
// drawing command, and the undo snapshot that carries the fields, each as a
// ratio to copying the screen's 10,560 bytes once, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/designer_bench.h"
#include "bench/ratio_reporter.h"
#include "designer/core/app.h"
#include "designer/core/compose.h"
#include "designer/core/state.h"
#include "designer/core/working.h"
#include "designer/fields/field_model.h"
#include "designer/fields/register.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/database/browse/start.h"

namespace {

namespace platform = zynex::platform;
using tessora::Designer;

Designer& Started() {
  static Designer* d = [] {
    Designer* designer = bench::StartDesigner(tessora::RegisterDataFieldCommands);
    for (int i = 0; i < zynex::kMaxFields; ++i) {
      zynex::FieldRecord f;
      f.col = static_cast<int16_t>(1 + (i % 2) * 40);
      f.row = static_cast<int16_t>(2 + i / 2 % 24);
      f.length = 30;
      f.fg = 7;
      designer->screen.fields.push_back(f);
    }
    designer->screen.data_areas_visible = true;
    return designer;
  }();
  return *d;
}

void BM_CopyScreen(benchmark::State& state) {
  Started();
  std::vector<uint8_t> out(tessora::kScreenBytes);
  for (auto _ : state) {
    std::memcpy(out.data(), platform::machine().display.mem.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyScreen);

void BM_DataAreaFill(benchmark::State& state) {
  Designer& d = Started();
  for (auto _ : state) tessora::fields::DrawDataAreaFill(d);
}
BENCHMARK(BM_DataAreaFill);

void BM_Compose(benchmark::State& state) {
  Designer& d = Started();
  for (auto _ : state) tessora::Compose(d);
}
BENCHMARK(BM_Compose);

void BM_RedrawFields(benchmark::State& state) {
  Designer& d = Started();
  for (auto _ : state) tessora::fields::RedrawFields(d);
}
BENCHMARK(BM_RedrawFields);

void BM_TakeSnapshot(benchmark::State& state) {
  Designer& d = Started();
  for (auto _ : state) tessora::TakeSnapshot(d);
}
BENCHMARK(BM_TakeSnapshot);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_CopyScreen"); }
