// Parses a 300-entry list file as the program reads it at start-up. Run
// alone it prints the time per entry; bench/list_parse_bench.sh runs it under
// callgrind and prints the instructions per entry (repeatable figures).
//
// Usage: list_parse_bench [ROUNDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_list.h"
#include "store/phone_list.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string file = telorin::bench::BenchListFile();
  std::size_t entries = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) entries += telorin::ParseListFile(file).list.entries.size();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("list parse: %d rounds of 300 entries, %.1f ns per entry (%zu entries)\n", rounds,
              s * 1e9 / static_cast<double>(entries), entries);
  return 0;
}
