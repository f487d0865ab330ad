// DBF engine on a file of one million records: navigation reading every
// field, Search, Pack and AppendFrom, each reported as a ratio to a plain
// sequential read of the same file measured in the same run (counter
// x_plain_read). The goals of the engine are ratios to baselines measured
// in the same run, as medians of interleaved runs:
//   GoTop + SKIP reading every field      / `cat` of the file        (x_cat)
//   `dbftool list --csv` of the file      / the engine's scan above  (x_scan)
//   `dbftool search` for the last record  / a plain memmem over it   (x_memmem)
// Search in the engine is also reported as a ratio to `grep -c -F` (x_grep).
// Against the peers, one process each (the peers' ratios, skipped with a
// message where the peer is missing):
//   `dbftool pack`, 1M and 10M records, a tenth deleted / `cp` + `sync` (x_cp_sync)
//   a one-record `dbftool append`          / shapelib's `dbfadd`       (x_dbfadd)
//   `dbftool list --csv` of 100k memos     / dbfread reading them      (x_dbfread)
//   `dbftool appendfrom`, one structure    / shapelib's `dbfcat`       (x_dbfcat)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_timing.h"
#include "runtime/database/bulk.h"
#include "runtime/database/dbf.h"
#include "runtime/database/memo.h"
#include "runtime/ground/country.h"
#include "runtime/ground/errors.h"

namespace {

namespace db = zynex::db;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1000000;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Reads the whole file with plain 64 KiB reads, touching every byte.
double plain_read(const std::string& path) {
  auto t = Clock::now();
  int fd = ::open(path.c_str(), O_RDONLY);
  std::vector<char> buf(65536);
  unsigned sum = 0;
  for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;)
    for (ssize_t i = 0; i < n; ++i) sum += static_cast<unsigned char>(buf[i]);
  ::close(fd);
  benchmark::DoNotOptimize(sum);
  return seconds_since(t);
}

double best_of(int n, double (*f)(const std::string&), const std::string& arg) {
  double best = 1e9;
  for (int i = 0; i < n; ++i) best = std::min(best, f(arg));
  return best;
}

// The benchmark files, made once per run in a temporary directory.
struct Data {
  std::string dir, people, deleted_tenth;
  double baseline = 0;  // seconds for a plain read of `people`

  Data() {
    char tmpl[] = "/tmp/dbf-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    zynex::InitCountry();
    db::InitDbfEngine();
    zynex::SetHaltOff();
    people = dir + "/PEOPLE.DBF";
    deleted_tenth = dir + "/TENTH.DBF";
    make(people, false);
    make(deleted_tenth, true);
    baseline = best_of(3, plain_read, people);
  }
  ~Data() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  static std::vector<db::FieldSpec> fields() {
    return {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AGE", 'N', 3, 0},
            {"PAY", 'N', 10, 2},  {"BORN", 'D', 8, 0},  {"OK", 'L', 1, 0}};
  }

  // Writes `records` records straight after the header the engine created,
  // in blocks; the last record's name is the one Search looks for.
  static void make(const std::string& path, bool every_tenth_deleted, int records = kRecords) {
    db::CreateDbf(path, fields());
    std::string file;
    {
      FILE* f = std::fopen(path.c_str(), "rb");
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) file.append(buf, n);
      std::fclose(f);
    }
    file.pop_back();  // the 1Ah after the header
    const uint32_t count = static_cast<uint32_t>(records);
    for (int b = 0; b < 4; ++b) file[4 + b] = static_cast<char>(count >> (8 * b));
    FILE* f = std::fopen(path.c_str(), "wb");
    char rec[64];
    for (int i = 1; i <= records; ++i) {
      const char* name = i == records ? "Zebediah Last" : "Person";
      int n = std::snprintf(rec, sizeof rec, "%c%-20.20s%-15.15s%3d%10.2f%04d%02d%02d%c",
                            every_tenth_deleted && i % 10 == 0 ? '*' : ' ', name, "Springfield", i % 100,
                            i * 1.25, 1950 + i % 50, 1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F');
      file.append(rec, static_cast<size_t>(n));
      if (file.size() >= (1 << 20)) {
        std::fwrite(file.data(), 1, file.size(), f);
        file.clear();
      }
    }
    file.push_back('\x1A');
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }

  // The file of `records` records with a tenth deleted, made on first use.
  const std::string& deleted_tenth_of(int records) {
    if (records == kRecords) return deleted_tenth;
    static std::string large;
    if (large.empty()) {
      large = dir + "/TENTH" + std::to_string(records) + ".DBF";
      make(large, true, records);
    }
    return large;
  }
};

Data& data() {
  static Data d;
  return d;
}

void report(benchmark::State& state, double total_seconds) {
  const double per_iteration = total_seconds / static_cast<double>(state.iterations());
  state.counters["x_plain_read"] = per_iteration / data().baseline;
}

void BM_PlainSequentialRead(benchmark::State& state) {
  data();  // the files are made before timing starts
  double total = 0;
  for (auto _ : state) total += plain_read(data().people);
  report(state, total);
}
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond);

// GoTop and SKIP over every record, reading every field; seconds.
double engine_scan(const std::string& path) {
  db::Select(1);
  db::USE(path);
  auto t = Clock::now();
  size_t sum = 0;
  for (db::GoTop(); !db::dEOF(); db::SKIP(1)) {
    sum += db::GetFieldView(1).size() + db::GetFieldView(2).size() + db::GetFieldView(5).size();
    sum += static_cast<size_t>(db::GetFieldLong(3)) + static_cast<size_t>(db::GetFieldReal(4));
    sum += db::GetFieldBool(6);
  }
  benchmark::DoNotOptimize(sum);
  const double s = seconds_since(t);
  db::USE("");
  return s;
}

// Runs a program with standard output to /dev/null; seconds, or 1e9 when it
// does not start or exits with a status above 1.
double run_program(const std::vector<std::string>& argv) { return bench::run_seconds(argv, 1); }

double cat_file(const std::string& path) { return run_program({"/bin/cat", path}); }

std::string dbftool() { return bench::tool_path("dbftool"); }

double dbftool_csv(const std::string& path) { return run_program({dbftool(), "list", "--csv", path}); }
double dbftool_search(const std::string& path) { return run_program({dbftool(), "search", path, "Zebediah Last"}); }

// A plain memmem over the file as mapped from the page cache; seconds.
double memmem_file(const std::string& path) {
  auto t = Clock::now();
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st {};
  fstat(fd, &st);
  const size_t size = static_cast<size_t>(st.st_size);
  void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
  const void* hit = memmem(map, size, "Zebediah Last", 13);
  benchmark::DoNotOptimize(hit);
  munmap(map, size);
  ::close(fd);
  return seconds_since(t);
}

// One goal: `measure` and `baseline` run interleaved `rounds` times; the
// counter `name` is the ratio of their medians. A shared machine slows
// single runs by up to twice: fifteen rounds keep the medians steady.
void goal(benchmark::State& state, const char* name, double (*measure)(const std::string&),
          double (*baseline)(const std::string&), int rounds = 15) {
  data();  // the files are made before timing starts
  measure(data().people);  // warm the page cache and the program
  baseline(data().people);
  for (auto _ : state) {
    const auto [m, b] = bench::interleaved_medians([&] { return measure(data().people); },
                                                   [&] { return baseline(data().people); }, rounds);
    state.SetIterationTime(m);
    state.counters[name] = m / b;
    state.counters["baseline_ms"] = b * 1000;
  }
}

void BM_GoTopSkipReadingEveryField(benchmark::State& state) { goal(state, "x_cat", engine_scan, cat_file); }
BENCHMARK(BM_GoTopSkipReadingEveryField)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DbftoolListCsv(benchmark::State& state) { goal(state, "x_scan", dbftool_csv, engine_scan); }
BENCHMARK(BM_DbftoolListCsv)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DbftoolSearch(benchmark::State& state) { goal(state, "x_memmem", dbftool_search, memmem_file, 21); }
BENCHMARK(BM_DbftoolSearch)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double grep_count(const std::string& path) {
  auto t = Clock::now();
  FILE* p = popen(("LC_ALL=C grep -c -F 'Zebediah Last' '" + path + "'").c_str(), "r");
  char buf[64];
  while (std::fgets(buf, sizeof buf, p)) {
  }
  pclose(p);
  return seconds_since(t);
}

void BM_SearchTextInLastRecord(benchmark::State& state) {
  data();  // the files are made before timing starts
  db::Select(1);
  db::USE(data().people);
  double total = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    int field = 0;
    bool found = db::Search("zebediah last", true, field);
    total += seconds_since(t);
    if (!found || db::RecNo() != kRecords) state.SkipWithError("the text was not found in the last record");
  }
  report(state, total);
  const double grep = best_of(3, grep_count, data().people);
  state.counters["x_grep"] = total / static_cast<double>(state.iterations()) / grep;
  // The engine's own part of `dbftool search`, without the program's start.
  state.counters["x_memmem"] = total / static_cast<double>(state.iterations()) / best_of(5, memmem_file, data().people);
  db::USE("");
}
BENCHMARK(BM_SearchTextInLastRecord)->Unit(benchmark::kMillisecond);

void BM_PackEveryTenthDeleted(benchmark::State& state) {
  data();  // the files are made before timing starts
  const std::string work = data().dir + "/PACKME.DBF";
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::copy_file(data().deleted_tenth, work, fs::copy_options::overwrite_existing);
    db::Select(1);
    db::USE(work);
    state.ResumeTiming();
    auto t = Clock::now();
    db::Pack();
    total += seconds_since(t);
    if (db::RecCount() != kRecords - kRecords / 10) state.SkipWithError("pack kept the wrong number of records");
    state.PauseTiming();
    db::USE("");
    state.ResumeTiming();
  }
  report(state, total);
}
BENCHMARK(BM_PackEveryTenthDeleted)->Unit(benchmark::kMillisecond);

void BM_AppendFromOtherStructure(benchmark::State& state) {
  data();  // the files are made before timing starts
  const std::string dest = data().dir + "/DEST.DBF";
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::CreateDbf(dest, {{"AGE", 'C', 3, 0}, {"NAME", 'C', 10, 0}, {"PAY", 'N', 8, 0},
                         {"BORN", 'D', 8, 0}, {"EXTRA", 'N', 5, 1}, {"OK", 'C', 1, 0}});
    db::Select(1);
    db::USE(dest);
    state.ResumeTiming();
    auto t = Clock::now();
    db::AppendFrom(data().people);
    total += seconds_since(t);
    if (db::RecCount() != kRecords) state.SkipWithError("AppendFrom did not append every record");
    state.PauseTiming();
    db::USE("");
    state.ResumeTiming();
  }
  report(state, total);
}
BENCHMARK(BM_AppendFromOtherStructure)->Unit(benchmark::kMillisecond);

// ---- against the peers: each a ratio of medians of interleaved runs, one
// process each; skipped with a message where the peer is not installed ----
namespace peers {

// The program's path on PATH; empty when it is not installed.
std::string which(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string candidate = dirs.substr(start, colon - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = colon + 1;
  }
  return {};
}

// A Python that has dbfread (the distribution's, even when another comes
// first on PATH); empty when none has.
const std::string& python_with_dbfread() {
  static const std::string found = [] {
    for (const char* py : {"python3", "/usr/bin/python3"}) {
      const std::string cmd = std::string(py) + " -c 'import dbfread' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) == 0) return std::string(py[0] == '/' ? py : which(py));
    }
    return std::string();
  }();
  return found;
}

bool skip_without(benchmark::State& state, const std::string& found, const char* what) {
  if (!found.empty()) return false;
  state.SkipWithError((std::string(what) + " is not installed (scripts/deps.sh installs it)").c_str());
  return true;
}

// `measure` and `baseline` interleaved `rounds` times; the counter `name`
// is the ratio of their medians.
template <class M, class B>
void versus(benchmark::State& state, const char* name, M measure, B baseline, int rounds) {
  measure();  // warm the page cache and the programs
  baseline();
  for (auto _ : state) {
    const auto [m, b] = bench::interleaved_medians(measure, baseline, rounds);
    state.SetIterationTime(m);
    state.counters[name] = m / b;
    state.counters["peer_ms"] = b * 1000;
  }
}

// Syncs the file `path` (outside any timing).
void sync_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) ::fsync(fd);
  if (fd >= 0) ::close(fd);
}

// `dbftool pack` of a copy of the file of range(0) records with a tenth
// deleted, against `cp` of that file and `sync` of the copy. Both start from
// a file on disk (the copy to pack is synced before it is timed, as `cp`'s
// source is), and each removes what it wrote before the other runs.
void BM_PackVersusCopyAndSync(benchmark::State& state) {
  const std::string& source = data().deleted_tenth_of(static_cast<int>(state.range(0)));
  const std::string work = data().dir + "/PACKED.DBF", copy = data().dir + "/COPIED.DBF";
  sync_file(source);
  versus(state, "x_cp_sync",
         [&] {
           fs::copy_file(source, work, fs::copy_options::overwrite_existing);
           sync_file(work);
           const double s = run_program({dbftool(), "pack", work});
           std::error_code ec;
           fs::remove(work, ec);
           return s;
         },
         [&] {
           const double s = run_program({"/bin/cp", source, copy}) + run_program({"/bin/sync", copy});
           std::error_code ec;
           fs::remove(copy, ec);
           return s;
         },
         9);
}
BENCHMARK(BM_PackVersusCopyAndSync)
    ->Arg(kRecords)
    ->Arg(10 * kRecords)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

std::vector<db::FieldSpec> append_fields() {
  return {{"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AGE", 'N', 3, 0}, {"PAY", 'N', 10, 2}};
}

// A one-record `dbftool append` against shapelib's `dbfadd`, each on its own
// file of the same structure.
void BM_AppendOneRecordVersusDbfadd(benchmark::State& state) {
  const std::string dbfadd = which("dbfadd");
  if (skip_without(state, dbfadd, "dbfadd (package shapelib)")) return;
  data();
  const std::string ours = data().dir + "/APPOURS.DBF", theirs = data().dir + "/APPPEER.DBF";
  db::CreateDbf(ours, append_fields());
  db::CreateDbf(theirs, append_fields());
  versus(state, "x_dbfadd", [&] { return run_program({dbftool(), "append", ours, "Person", "Springfield", "42", "1234.50"}); },
         [&] { return run_program({dbfadd, theirs, "Person", "Springfield", "42", "1234.50"}); }, 41);
}
BENCHMARK(BM_AppendOneRecordVersusDbfadd)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The file of 100,000 records with a memo text each that the memo listing reads.
const std::string& memo_file() {
  static const std::string path = [] {
    const std::string p = data().dir + "/MEMOS.DBF";
    db::InitMemo();
    db::CreateDbf(p, {{"NAME", 'C', 20, 0}, {"TEXT", 'M', 10, 0}});
    db::Select(1);
    db::USE(p);
    db::BeginUpdate();
    for (int i = 1; i <= 100000; ++i) {
      db::ClearRecord();
      db::PutFieldStr(1, "Person " + std::to_string(i));
      db::PutFieldLong(2, db::WriteMemo({"Notes on person " + std::to_string(i), "second line of the text"}));
      db::Append();
    }
    db::EndUpdate();
    db::USE("");
    return p;
  }();
  return path;
}

// `dbftool list --csv` of a file with memo texts against dbfread reading
// every record and its text.
void BM_MemoListingVersusDbfread(benchmark::State& state) {
  const std::string& python = python_with_dbfread();
  if (skip_without(state, python, "dbfread (package python3-dbfread)")) return;
  data();
  const std::string& file = memo_file();
  const std::string script =
      "import sys, dbfread\n"
      "n = 0\n"
      "for r in dbfread.DBF(sys.argv[1], encoding='cp437'):\n"
      "    n += len(r['NAME']) + len(r['TEXT'] or '')\n"
      "print(n)\n";
  versus(state, "x_dbfread", [&] { return run_program({dbftool(), "list", "--csv", file}); },
         [&] { return run_program({python, "-c", script, file}); }, 7);
}
BENCHMARK(BM_MemoListingVersusDbfread)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// `dbftool appendfrom` of the million records into an empty file of the same
// structure against shapelib's `dbfcat`.
void BM_AppendFromSameStructureVersusDbfcat(benchmark::State& state) {
  const std::string dbfcat = which("dbfcat");
  if (skip_without(state, dbfcat, "dbfcat (package shapelib)")) return;
  data();
  const std::string ours = data().dir + "/CATOURS.DBF", theirs = data().dir + "/CATPEER.DBF";
  versus(state, "x_dbfcat",
         [&] {
           db::CreateDbf(ours, Data::fields());
           return run_program({dbftool(), "appendfrom", ours, data().people});
         },
         [&] {
           db::CreateDbf(theirs, Data::fields());
           // dbfcat adds the extension itself.
           return run_program({dbfcat, fs::path(data().people).replace_extension().string(),
                               fs::path(theirs).replace_extension().string()});
         },
         3);
}
BENCHMARK(BM_AppendFromSameStructureVersusDbfcat)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace peers

}  // namespace
