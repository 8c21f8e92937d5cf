// Figures for the call timer of qd321 on a pseudo-terminal: "Begin call
// timer" from the options menu, then the CPU seconds used and the bytes sent
// to the terminal while the timer and the status clock run.
//
// Usage: call_timer_bench QD321 TITLE_DAT [SECONDS]
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "process_cpu.h"
#include "qd321_pty.h"

namespace {

using namespace telorin::bench;
namespace fs = std::filesystem;

// Reads from the pty until no byte arrives for `quietMs` or `until` comes.
// The timer writes every second, so every read is bounded by its deadline.
std::string Drain(int fd, int quietMs, Clock::time_point until) {
  std::string out;
  char buf[65536];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<long long>(quietMs, left))) <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// The same with a deadline of ten quiet spells.
std::string Drain(int fd, int quietMs) {
  return Drain(fd, quietMs, Clock::now() + std::chrono::milliseconds(10 * quietMs));
}

void WriteFiles(const fs::path& dir) {
  std::ofstream list(dir / "qd.lst", std::ios::binary);
  std::string name = "Hardware store";
  name.resize(36, ' ');
  list << name << " 1\r\n"
       << std::string(60, ' ') << "\r\n"
       << "555-0100" << std::string(52, ' ') << "\r\n";
  telorin::bench::WriteSettings(dir);
}

bool Send(int fd, const char* keys) {
  const auto n = static_cast<ssize_t>(std::strlen(keys));
  return write(fd, keys, static_cast<std::size_t>(n)) == n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QD321 TITLE_DAT [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
  const std::string qd321 = fs::absolute(argv[1]).string();
  const fs::path dir = telorin::bench::ScratchDir("call-timer-bench", argv[2]);
  WriteFiles(dir);

  int master = -1;
  pid_t pid = StartQd321(qd321, dir, master);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  Drain(master, 300);
  // F1, "B" (Begin call timer), ENTER.
  if (!Send(master, "\x1bOP")) return 1;
  Drain(master, 200);
  if (!Send(master, "B\r")) return 1;
  std::string entered = Drain(master, 300);
  const bool timing = entered.find("Press ESC when your call is done.") != std::string::npos;

  const double cpu0 = CpuSeconds(pid);
  const Clock::time_point t0 = Clock::now();
  std::size_t bytes = 0;
  const Clock::time_point end = t0 + std::chrono::seconds(seconds);
  while (Clock::now() < end) bytes += Drain(master, 1000, end).size();
  const double elapsed = Seconds(Clock::now() - t0);
  const double cpu1 = CpuSeconds(pid);
  std::printf(
      "call timer running %.1f s: CPU %.3f s, %zu bytes to the terminal (%.1f a second)%s\n",
      elapsed, cpu1 - cpu0, bytes, static_cast<double>(bytes) / elapsed,
      timing ? "" : "  [talk phase not seen]");

  // ESC ends the call (logged), F3 ends the program.
  Send(master, "\x1b");
  Drain(master, 500);
  Send(master, "\x1bOR");
  Drain(master, 300);
  int status = 0;
  waitpid(pid, &status, 0);
  const bool logged = fs::exists(dir / "qd.log");
  std::printf("call logged: %s; exit status after F3: %d\n", logged ? "yes" : "no",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  close(master);
  fs::remove_all(dir);
  return 0;
}
