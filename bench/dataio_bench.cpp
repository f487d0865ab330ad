// dbftool's data in and out on one million records, each goal a ratio of
// medians of interleaved runs in the same run:
//   `dbftool list --json`                  / `dbftool list --csv`          (x_csv)
//   `dbftool import` of the CSV listing    / `dbftool appendfrom` of the
//                                            same records from a DBF file  (x_appendfrom)
//   `dbftool import`                       / python3-dbf loading the CSV   (x_python_dbf)
// The python3-dbf peer runs once (it takes about a minute); it is left out
// when /usr/bin/python3 has no dbf module.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "bench/process_timing.h"

namespace {

namespace fs = std::filesystem;
using bench::run_seconds;
using bench::tool_path;

constexpr int kRecords = 1000000;
const char* const kFields[] = {"NAME:C:20", "CITY:C:15", "AGE:N:3", "PAY:N:10:2", "BORN:D", "OK:L"};

// The files: a CSV listing of a million records (ISO dates) and the DBF
// it was imported into, in a temporary folder.
struct Data {
  std::string dir, csv, dbf;
  Data() {
    char tmpl[] = "/tmp/dataio-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    csv = dir + "/people.csv";
    dbf = dir + "/people.dbf";
    FILE* f = std::fopen(csv.c_str(), "wb");
    std::fputs("NAME,CITY,AGE,PAY,BORN,OK\r\n", f);
    for (int i = 1; i <= kRecords; ++i)
      std::fprintf(f, "Person %d,Springfield,%d,%.2f,%04d-%02d-%02d,%c\r\n", i, i % 100, i * 1.25, 1950 + i % 50,
                   1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
    std::fclose(f);
    fresh(dbf);
    run_seconds({tool_path("dbftool"), "import", dbf, csv});
  }
  ~Data() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // An empty file of the records' structure.
  void fresh(const std::string& path) const {
    std::vector<std::string> args = {tool_path("dbftool"), "create", "--force", path};
    args.insert(args.end(), std::begin(kFields), std::end(kFields));
    run_seconds(args);
  }
};

Data& data() {
  static Data d;
  return d;
}

double list_csv() { return run_seconds({tool_path("dbftool"), "list", "--csv", data().dbf}); }
double list_json() { return run_seconds({tool_path("dbftool"), "list", "--json", data().dbf}); }
double import_csv() {
  const std::string out = data().dir + "/imported.dbf";
  data().fresh(out);
  return run_seconds({tool_path("dbftool"), "import", out, data().csv});
}
double append_from() {
  const std::string out = data().dir + "/appended.dbf";
  data().fresh(out);
  return run_seconds({tool_path("dbftool"), "appendfrom", out, data().dbf});
}
double python_dbf() {
  const std::string out = data().dir + "/python.dbf";
  fs::remove(out);
  return run_seconds({"/usr/bin/python3", ZYNEX_BENCH_DIR "/import_with_dbf.py", out, data().csv});
}

void goal(benchmark::State& state, const char* name, double (*measure)(), double (*baseline)(), int rounds) {
  data();
  for (auto _ : state) {
    const auto [m, b] = bench::interleaved_medians(measure, baseline, rounds);
    state.SetIterationTime(m);
    if (b >= 1e9) {
      state.SkipWithError("the baseline did not run");
      return;
    }
    state.counters[name] = m / b;
    state.counters["baseline_ms"] = b * 1000;
  }
}

void BM_ListJsonToCsv(benchmark::State& state) { goal(state, "x_csv", list_json, list_csv, 9); }
BENCHMARK(BM_ListJsonToCsv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportToAppendFrom(benchmark::State& state) { goal(state, "x_appendfrom", import_csv, append_from, 5); }
BENCHMARK(BM_ImportToAppendFrom)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportToPythonDbf(benchmark::State& state) {
  if (std::system("/usr/bin/python3 -c 'import dbf' 2>/dev/null") != 0) {
    state.SkipWithError("/usr/bin/python3 has no dbf module (python3-dbf)");
    return;
  }
  goal(state, "x_python_dbf", import_csv, python_dbf, 1);
}
BENCHMARK(BM_ImportToPythonDbf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
