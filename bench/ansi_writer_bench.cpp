// What a frame costs the terminal console: a full redraw (the baseline)
// against the usual frames, where nothing or one cell changed, and decoding
// a burst of typed input. The report ends with each figure as a ratio to the
// full redraw measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/ansi_writer.h"
#include "platform/input_decoder.h"
#include "platform/machine.h"

namespace {

using zynex::platform::AnsiWriter;
using zynex::platform::Display;

// A busy 25-line screen: text in changing colours over a blue desk.
Display Busy() {
  Display d;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      uint8_t* p = d.cell(c, r);
      const bool text = r > 2 && r < 22 && c > 4 && c < 75;
      p[0] = text ? static_cast<uint8_t>(0xB0 + (r * 3 + c) % 48) : ' ';
      p[1] = text ? static_cast<uint8_t>(0x10 + (c / 8) % 16) : 0x17;
    }
  return d;
}

void BM_FullRedraw(benchmark::State& state) {
  const Display d = Busy();
  AnsiWriter w;
  w.resize(25, 80);
  size_t bytes = 0;
  for (auto _ : state) {
    w.invalidate();
    bytes += w.frame(d).size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_FullRedraw);

void BM_UnchangedFrame(benchmark::State& state) {
  const Display d = Busy();
  AnsiWriter w;
  w.resize(25, 80);
  w.frame(d);
  for (auto _ : state) benchmark::DoNotOptimize(w.frame(d));
}
BENCHMARK(BM_UnchangedFrame);

void BM_OneCellChanged(benchmark::State& state) {
  Display d = Busy();
  AnsiWriter w;
  w.resize(25, 80);
  w.frame(d);
  uint8_t n = 0;
  for (auto _ : state) {
    d.cell(40, 12)[0] = static_cast<uint8_t>('A' + (n++ % 26));
    benchmark::DoNotOptimize(w.frame(d));
  }
}
BENCHMARK(BM_OneCellChanged);

void BM_DecodeTypedBurst(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < 20; ++i) input += "hello\x1b[A\x1b[1;5C\x1bOP\xc3\xa9\x1b[<0;10;5M\x1b[<0;10;5m";
  zynex::platform::InputDecoder d;
  zynex::platform::InputEvent ev;
  for (auto _ : state) {
    d.feed(input);
    while (d.next(ev)) benchmark::DoNotOptimize(ev);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_DecodeTypedBurst);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv, "BM_FullRedraw");
}
