// Decoding and squeezing typical 25- and 50-line screens, each reported as a
// multiple of copying the same cells with memcpy in the same run (CPU time,
// median of the repetitions).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/screen/sqz.h"

using namespace zynex;

namespace {

// Buffers have the full height for both sizes; the rectangle passed to the squeezer limits the
// work to 25 or 50 lines.
constexpr int kRows = kMaxScreenRows;

// A designed-looking screen: shaded background, boxes, text, a status line.
std::vector<uint8_t> typical_screen(int lines) {
  std::vector<uint8_t> s(80 * kRows * 2, 0);
  // Coordinates count from 1 and a cell is a character byte followed by its attribute: column 12,
  // row 2 is at ((2 - 1) * 80 + 11) * 2 = 182. Nothing is range-checked, so callers must stay
  // within 80 columns and kRows.
  auto put = [&](int col, int row, uint8_t ch, uint8_t attr) {
    s[((row - 1) * 80 + col - 1) * 2] = ch;
    s[((row - 1) * 80 + col - 1) * 2 + 1] = attr;
  };
  for (int r = 1; r <= lines; ++r)
    for (int c = 1; c <= 80; ++c) put(c, r, 0xB0, 0x19);
  // A box takes 12 rows and the next starts 14 further down: 25 lines hold one (rows 2 to 13), 50
  // lines hold three (from rows 2, 16 and 30). The bound keeps the last line free for the status
  // line.
  for (int top = 2; top + 12 <= lines; top += 14) {
    for (int r = top; r <= top + 11; ++r)
      for (int c = 12; c <= 68; ++c) {
        const bool edge = r == top || r == top + 11 || c == 12 || c == 68;
        // The row test comes first, so the corners get the horizontal character 0xCD too.
        put(c, r, edge ? (r == top || r == top + 11 ? 0xCD : 0xBA) : ' ', edge ? 0x1F : 0x17);
      }
    const char* text[] = {"Customer name", "Street and number", "City", "Telephone", "Notes"};
    for (int i = 0; i < 5; ++i) {
      const std::string t = text[i];
      // The longest label has 17 characters and ends at column 31, clear of the shaded entry area
      // from column 36. The fifth label falls on top + 10, the last row inside the box.
      for (size_t k = 0; k < t.size(); ++k) put(15 + static_cast<int>(k), top + 2 + 2 * i, t[k], k == 0 ? 0x1E : 0x17);
      for (int c = 36; c <= 64; ++c) put(c, top + 2 + 2 * i, 0xB0, 0x70);
    }
  }
  for (int c = 1; c <= 80; ++c) put(c, lines, c % 11 == 0 ? '|' : 'a' + c % 26, 0x30);
  return s;
}

template <class F>
void timed(benchmark::State& state, size_t bytes, F&& work) {
  for (auto _ : state) work();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Memcpy(benchmark::State& state) {
  // The baseline copies as many bytes as the screen has cells to hold: 4000 for 25 lines, 8000 for
  // 50.
  const size_t bytes = static_cast<size_t>(state.range(0)) * 80 * 2;
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  timed(state, bytes, [&] {
    std::memcpy(b.data(), a.data(), bytes);
    // Without these two barriers the compiler could drop the copy, since b is not read afterwards.
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  });
}

void BM_Squeeze(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const auto screen = typical_screen(lines);
  const int type = lines == 25 ? kFull25 : kFull50;
  timed(state, static_cast<size_t>(lines) * 160, [&] {
    auto items = Squeeze(CellView{screen.data(), kRows}, {1, 1, 80, lines}, type);
    benchmark::DoNotOptimize(items.data());
  });
}

void BM_Decode(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const auto screen = typical_screen(lines);
  const int type = lines == 25 ? kFull25 : kFull50;
  const auto file = BuildSqzFile(CellView{screen.data(), kRows}, {1, 1, 80, lines}, type, {}, {});
  SqzImage img;
  // Building and parsing the file happen once, outside the timed loop; the figure covers the
  // decoding of cells alone.
  ParseSqz(file, img);
  std::vector<uint8_t> video(80 * kRows * 2);
  state.counters["stream_bytes"] = static_cast<double>(img.cells_length);
  timed(state, static_cast<size_t>(lines) * 160, [&] {
    DecodeSqzCells(file, img, 1, 1, Canvas{video.data(), kRows}, nullptr);
    benchmark::DoNotOptimize(video.data());
    benchmark::ClobberMemory();
  });
}

// Prints each figure as a ratio to memcpy of the same number of lines.
class MemcpyRatios : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      std::string name = r.benchmark_name();
      // MinTime adds a suffix to the name, so "BM_Memcpy/25/min_time:0.050" is stored as
      // "BM_Memcpy/25", the key Finalize looks up. A name without the suffix stays whole, because
      // find then returns npos.
      name = name.substr(0, name.find("/min_time"));
      cpu_[name].push_back(r.GetAdjustedCPUTime());
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Takes its argument by value, so sorting leaves cpu_ in order. Seven rounds give index 3, the
    // middle one; an empty list gives 0.
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v.empty() ? 0.0 : v[v.size() / 2];
    };
    std::printf("\nRatio to memcpy of the same cells (median CPU time, same run):\n");
    for (const char* what : {"BM_Decode", "BM_Squeeze"})
      for (const char* lines : {"25", "50"}) {
        const double base = median(cpu_[std::string("BM_Memcpy/") + lines]);
        const double t = median(cpu_[std::string(what) + "/" + lines]);
        // A baseline that did not run has median 0, and its lines are left out instead of dividing
        // by zero. what + 3 skips the "BM_" prefix.
        if (base > 0) std::printf("  %-14s %s lines %7.2f\n", what + 3, lines, t / base);
      }
  }

 private:
  std::map<std::string, std::vector<double>> cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Interleaved: every benchmark once per round, several rounds.
  for (int round = 0; round < 7; ++round) {
    for (int lines : {25, 50}) {
      // Registering the same names again in each round makes 7 * 6 = 42 separate runs, with the
      // three benches of one size next to each other, so slow drift of the machine's speed affects
      // them alike.
      benchmark::RegisterBenchmark("BM_Memcpy", BM_Memcpy)->Arg(lines)->MinTime(0.05);
      benchmark::RegisterBenchmark("BM_Decode", BM_Decode)->Arg(lines)->MinTime(0.05);
      benchmark::RegisterBenchmark("BM_Squeeze", BM_Squeeze)->Arg(lines)->MinTime(0.05);
    }
  }
  MemcpyRatios reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
