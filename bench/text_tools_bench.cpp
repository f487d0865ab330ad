// What the text and colour tools cost the terminal on an 80x25 screen: the
// bytes the console sends for one action (a typed character, a centred
// line) against a
// full redraw of the same screen, measured in the same run, and the time of
// each action with its frame, and of wrapping twenty rows of text, as a
// ratio to the full redraw.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/designer_bench.h"
#include "bench/ratio_reporter.h"
#include "designer/core/app.h"
#include "designer/core/cursor.h"
#include "designer/core/state.h"
#include "designer/core/video.h"
#include "designer/tools/register.h"
#include "designer/tools/text.h"
#include "designer/tools/wordwrap.h"
#include "platform/ansi_writer.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "runtime/database/browse/start.h"

namespace {

namespace platform = zynex::platform;
using tessora::Designer;

// A designer started on a headless 25-line screen with some text on it.
Designer& Started() {
  static Designer* d = [] {
    Designer* designer = bench::StartDesigner(tessora::RegisterToolCommands);
    for (int r = 3; r <= 22; ++r) tessora::design::Write(4, r, "Name of the customer   Street and number", 0x1E);
    return designer;
  }();
  return *d;
}

platform::AnsiWriter Writer() {
  platform::AnsiWriter w;
  w.resize(25, 80);
  w.frame(platform::machine().display);
  return w;
}

void Report(benchmark::State& state, size_t bytes) {
  state.counters["bytes/action"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_FullRedraw(benchmark::State& state) {
  Started();
  platform::AnsiWriter w = Writer();
  size_t bytes = 0;
  for (auto _ : state) {
    w.invalidate();
    bytes += w.frame(platform::machine().display).size();
  }
  Report(state, bytes);
}
BENCHMARK(BM_FullRedraw);

// Overwrite (0) and insert (1), which shifts the rest of the segment.
void BM_TypeCharacter(benchmark::State& state) {
  Designer& d = Started();
  const bool insert = state.range(0) != 0;
  platform::AnsiWriter w = Writer();
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    tessora::MoveCursorTo(d, 10 + n % 60, 24);
    tessora::TypeChar(d, static_cast<uint8_t>('a' + n++ % 26), insert);
    bytes += w.frame(platform::machine().display).size();
  }
  Report(state, bytes);
}
BENCHMARK(BM_TypeCharacter)->Arg(0)->Arg(1);

void BM_CenterLine(benchmark::State& state) {
  Designer& d = Started();
  platform::AnsiWriter w = Writer();
  size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    // Each pass over the twenty rows centres them or puts them back left.
    const int row = 3 + n % 20;
    const bool centre = (n++ / 20) % 2 == 0;
    tessora::MoveCursorTo(d, 10, row);
    tessora::JustifyText(d, centre ? tessora::Justify::kCenter : tessora::Justify::kLeft);
    bytes += w.frame(platform::machine().display).size();
  }
  Report(state, bytes);
}
BENCHMARK(BM_CenterLine);

void BM_WrapTwentyRows(benchmark::State& state) {
  Started();
  std::vector<tessora::TextLine> rows;
  for (int r = 3; r <= 22; ++r) {
    tessora::TextLine& line = rows.emplace_back();
    for (int c = 4; c <= 43; ++c) line.push_back({tessora::design::Char(c, r), tessora::design::Attr(c, r)});
  }
  for (auto _ : state) {
    tessora::TextLine line = tessora::GatherText(rows);
    benchmark::DoNotOptimize(tessora::WrapText(line, 25, 24));
  }
}
BENCHMARK(BM_WrapTwentyRows);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, "BM_FullRedraw"); }
