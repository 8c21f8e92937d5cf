// CPU time of another process, for benchmarks that drive a real program.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace telorin::bench {

// CPU seconds of a single-threaded process: the scheduler's nanoseconds where
// the kernel keeps them, else clock ticks; -1 when the process is gone.
inline double CpuSeconds(pid_t pid) {
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = -1;
  if (sched >> ns && ns > 0) return static_cast<double>(ns) / 1e9;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  // Fields after the command: state is field 3; utime 14, stime 15.
  std::string rest = stat.substr(close + 2);
  char* p = rest.data();
  long long utime = 0, stime = 0;
  for (int field = 3; field <= 15; ++field) {
    char* end = nullptr;
    long long v = std::strtoll(p, &end, 10);
    if (field == 14) utime = v;
    if (field == 15) stime = v;
    p = (field == 3) ? std::strchr(p, ' ') + 1 : end + 1;
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace telorin::bench
