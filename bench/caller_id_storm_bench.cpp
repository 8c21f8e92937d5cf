// Figures for qd321 /C under a storm of caller-ID reports: 20 other lists of
// 300 entries beside qd.lst, none holding the caller, and a modem that sends
// a RING and a new NMBR every millisecond. Prints the CPU seconds qd321 used
// and the bytes it read, in whole readings of the other lists.
//
// Usage: caller_id_storm_bench QD321 TITLE_DAT [SECONDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "process_cpu.h"
#include "qd321_pty.h"

namespace {

using namespace telorin::bench;
namespace fs = std::filesystem;

constexpr int kOtherLists = 20;
constexpr int kEntries = 300;

// One entry in the list file's three fixed-width lines.
std::string Entry(std::string name, std::string number) {
  name.resize(36, ' ');
  number.resize(60, ' ');
  return name + " 0\r\n" + std::string(60, ' ') + "\r\n" + number + "\r\n";
}

// qd.lst and the other lists; returns the bytes of the other lists.
std::size_t WriteLists(const fs::path& dir) {
  std::ofstream(dir / "qd.lst", std::ios::binary) << Entry("Hardware store", "555-0100");
  std::size_t bytes = 0;
  for (int l = 0; l < kOtherLists; ++l) {
    std::string text;
    for (int e = 0; e < kEntries; ++e) {
      text += Entry("Friend " + std::to_string(l) + "-" + std::to_string(e),
                    "(212) 4" + std::to_string(100000 + l * 1000 + e));
    }
    char name[32];
    std::snprintf(name, sizeof name, "other%02d.lst", l);
    std::ofstream(dir / name, std::ios::binary) << text;
    bytes += text.size();
  }
  return bytes;
}

// Bytes qd321 has read so far (every read(2), files and devices).
long long BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = -1;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return -1;
}

// Answers every command line from qd321 with OK; returns what it read.
std::string AnswerCommands(int modem, int ms) {
  std::string got;
  pollfd p{modem, POLLIN, 0};
  while (poll(&p, 1, ms) > 0) {
    char buf[4096];
    const ssize_t n = read(modem, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\r' && write(modem, "\r\nOK\r\n", 6) != 6) return got;
    }
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QD321 TITLE_DAT [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 5;
  const std::string qd321 = fs::absolute(argv[1]).string();
  const fs::path dir = ScratchDir("caller-id-storm-bench", argv[2]);
  const std::size_t listBytes = WriteLists(dir);
  WriteSettings(dir);

  // The modem: a pseudo-terminal whose far side is linked as COM1.
  int modem = -1, modemSide = -1;
  if (openpty(&modem, &modemSide, nullptr, nullptr, nullptr) != 0) {
    std::perror("openpty");
    return 1;
  }
  fs::create_symlink(ttyname(modemSide), dir / "COM1");

  int master = -1;
  const pid_t pid = StartQd321(qd321, dir, master, {"/C"});
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  Terminal term(master);
  const bool listShown = term.WaitFor("Total entries: 1", 10);
  // The initialisation string and the caller-ID command, each answered OK.
  std::string commands;
  for (int i = 0; i < 30 && commands.find("VCID") == std::string::npos; ++i) {
    commands += AnswerCommands(modem, 100);
    term.ReadFor(10);
  }
  const bool prepared = commands.find("AT+VCID=1") != std::string::npos;

  const double cpu0 = CpuSeconds(pid);
  const long long read0 = BytesRead(pid);
  const Clock::time_point t0 = Clock::now();
  const Clock::time_point end = t0 + std::chrono::seconds(seconds);
  long reports = 0;
  std::size_t sent = 0;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  while (Clock::now() < end) {
    const std::string report =
        "\r\nRING\r\n\r\nNMBR=555" + std::to_string(1000000 + reports % 9000000) + "\r\n";
    if (write(modem, report.data(), report.size()) == static_cast<ssize_t>(report.size())) {
      sent += report.size();
    }
    ++reports;
    term.ReadFor(0);
    AnswerCommands(modem, 0);
    next.tv_nsec += 1'000'000;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  const double elapsed = Seconds(Clock::now() - t0);
  const double cpu = CpuSeconds(pid) - cpu0;
  const long long bytesRead = BytesRead(pid) - read0;
  const bool windowSeen = term.WaitFor("A call is coming in:", 1);

  std::printf("storm of %ld reports over %.1f s (%d other lists of %d entries, %zu bytes)\n",
              reports, elapsed, kOtherLists, kEntries, listBytes);
  std::printf(
      "qd321: CPU %.3f s (%.0f%% of a core); read %lld bytes = %.1f readings of the lists\n", cpu,
      100.0 * cpu / elapsed, bytesRead,
      static_cast<double>(bytesRead - static_cast<long long>(sent)) /
          static_cast<double>(listBytes));
  if (!listShown || !prepared || !windowSeen) {
    std::printf("  [list shown: %s, modem prepared: %s, caller window seen: %s]\n",
                listShown ? "yes" : "no", prepared ? "yes" : "no", windowSeen ? "yes" : "no");
  }

  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  close(modem);
  close(modemSide);
  fs::remove_all(dir);
  return 0;
}
