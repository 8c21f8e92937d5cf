// telorin-lists log NAME --csv on generated logs of 100,000 and 1,000,000
// records (about 12 and 125 MB), to a file and to standard output: wall time
// and peak memory of the child. Prints figures; asserts nothing.
// Usage: log_csv_bench PATH-TO-telorin-lists
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"
#include "generated_log.h"
#include "dialtext/call_log.h"

namespace {

namespace fs = std::filesystem;

// Generates a log for each of two sizes, times its export first to a file and then without -o, and
// deletes it before the next size. Records are streamed to disk one by one, so the larger log is
// never held whole in memory here. Both logs draw from one seeded generator, so the second
// continues where the first stopped. Report reduces the repeated runs of one command line to a
// single printed row.
void WriteLog(const fs::path& path, int records, std::mt19937& rng) {
  std::ofstream out(path, std::ios::binary);
  out << telorin::CallLogHeader();
  for (int i = 0; i < records; ++i) out << telorin::CallLogRecord(GeneratedCall(i, rng));
}

void Report(const std::string& what, const std::vector<std::string>& args, int runs) {
  std::vector<Run> all;
  for (int i = 0; i < runs; ++i) all.push_back(RunChild(args));
  // Sorting by time puts the median in the middle: index 2 of five runs, index 1 of three. The
  // status printed belongs to the slowest run.
  std::sort(all.begin(), all.end(), [](const Run& a, const Run& b) { return a.ms < b.ms; });
  long rss = 0;
  for (const Run& r : all) rss = std::max(rss, r.maxRssKb);
  std::printf("  %-46s median %8.1f ms, peak memory %5.1f MB (goal < 16), status %d\n",
              what.c_str(), all[all.size() / 2].ms, static_cast<double>(rss) / 1024.0,
              all.back().status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: log_csv_bench PATH-TO-telorin-lists\n");
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path work =
      fs::temp_directory_path() / ("telorin-log-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  std::mt19937 rng(20270102);
  std::printf("telorin-lists log NAME --csv (median of the runs, peak over them)\n");
  for (int records : {100000, 1000000}) {
    const std::string name = "r" + std::to_string(records);
    WriteLog(work / (name + ".log"), records, rng);
    // The larger log gets 3 runs rather than 5, which limits the total time.
    const int runs = records > 100000 ? 3 : 5;
    std::printf("  %s.log: %d records, %.1f MB (%d runs)\n", name.c_str(), records,
                static_cast<double>(fs::file_size(work / (name + ".log"))) / 1e6, runs);
    // The name is passed without ".log", and --dir says where to find it.
    Report("to a file (-o)", {program, "log", name, "--csv", "--dir", work.string(), "-o",
                              (work / "out.csv").string()},
           runs);
    // Must come after the run with -o, which writes out.csv.
    std::printf("  %-46s %.1f MB\n", "the CSV",
                static_cast<double>(fs::file_size(work / "out.csv")) / 1e6);
    Report("to standard output", {program, "log", name, "--csv", "--dir", work.string()}, runs);
    // Removed now so that both logs never take up disk space together.
    fs::remove(work / (name + ".log"));
  }
  fs::remove_all(work);
  return 0;
}
