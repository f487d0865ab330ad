// dbftool's data in and out on one million records, each goal a ratio of
// medians of interleaved runs in the same run:
//   `dbftool list --json`                  / `dbftool list --csv`          (x_csv)
//   `dbftool import` of the CSV listing    / `dbftool appendfrom` of the
//                                            same records from a DBF file  (x_appendfrom)
//   `dbftool import`                       / python3-dbf loading the CSV   (x_python_dbf)
// The python3-dbf peer runs once (it takes about a minute); it is left out
// when /usr/bin/python3 has no dbf module.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1000000;
const char* const kFields[] = {"NAME:C:20", "CITY:C:15", "AGE:N:3", "PAY:N:10:2", "BORN:D", "OK:L"};

std::string tool(const std::string& name) {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
  return dir.substr(0, dir.find_last_of('/')) + "/../tools/" + name + "/" + name;
}

// Runs a program with standard output to /dev/null; seconds, or 1e9 when it fails.
double run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t = Clock::now();
  pid_t pid = 0;
  const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
  int status = 0;
  if (started) waitpid(pid, &status, 0);
  const double s = std::chrono::duration<double>(Clock::now() - t).count();
  posix_spawn_file_actions_destroy(&actions);
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : 1e9;
}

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
    run({tool("dbftool"), "import", dbf, csv});
  }
  ~Data() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // An empty file of the records' structure.
  void fresh(const std::string& path) const {
    std::vector<std::string> args = {tool("dbftool"), "create", "--force", path};
    args.insert(args.end(), std::begin(kFields), std::end(kFields));
    run(args);
  }
};

Data& data() {
  static Data d;
  return d;
}

double list_csv() { return run({tool("dbftool"), "list", "--csv", data().dbf}); }
double list_json() { return run({tool("dbftool"), "list", "--json", data().dbf}); }
double import_csv() {
  const std::string out = data().dir + "/imported.dbf";
  data().fresh(out);
  return run({tool("dbftool"), "import", out, data().csv});
}
double append_from() {
  const std::string out = data().dir + "/appended.dbf";
  data().fresh(out);
  return run({tool("dbftool"), "appendfrom", out, data().dbf});
}
double python_dbf() {
  const std::string out = data().dir + "/python.dbf";
  fs::remove(out);
  return run({"/usr/bin/python3", ZYNEX_BENCH_DIR "/import_with_dbf.py", out, data().csv});
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void goal(benchmark::State& state, const char* name, double (*measure)(), double (*baseline)(), int rounds) {
  data();
  for (auto _ : state) {
    std::vector<double> m, b;
    for (int i = 0; i < rounds; ++i) {
      m.push_back(measure());
      b.push_back(baseline());
    }
    state.SetIterationTime(median(m));
    if (median(b) >= 1e9) {
      state.SkipWithError("the baseline did not run");
      return;
    }
    state.counters[name] = median(m) / median(b);
    state.counters["baseline_ms"] = median(b) * 1000;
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
