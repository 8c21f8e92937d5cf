// Start-up side by side: qd321 with a 300-entry list (telorin-modem behind
// COM1) and, when it is installed, minicom on the same kind of 80 x 25
// pseudo-terminal, TERM and modem, in interleaved pairs. For each program:
// the median time from the start to the end of its first frame (the last byte
// before 300 ms of quiet) and the median resident memory then (VmRSS).
//
// Usage: startup_bench QD321 TITLE_DAT TELORIN_MODEM [PAIRS]
//        startup_bench --trace OUT QD321 TITLE_DAT TELORIN_MODEM
// With --trace, qd321 runs once under `strace -f -o OUT` (file calls,
// directory reads and waits) in the same set-up, and nothing is measured.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_list.h"
#include "qd321_pty.h"

namespace {

namespace fs = std::filesystem;
using telorin::bench::Clock;
using telorin::bench::Seconds;

struct Sample {
  double firstFrameMs = 0;
  long rssKb = 0;
  bool seen = false;
};

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
  return -1;
}

// Reads until `quietMs` pass without a byte; the time of the last byte.
Clock::time_point DrainUntilQuiet(int fd, int quietMs, std::string& out) {
  Clock::time_point last = Clock::now();
  const Clock::time_point end = last + std::chrono::seconds(5);
  char buf[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (Clock::now() >= end || poll(&p, 1, quietMs) <= 0) return last;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return last;
    out.append(buf, static_cast<std::size_t>(n));
    last = Clock::now();
  }
}

// Runs argv in `dir` on a new pty; measures, then ends it with `quit` (keys)
// or SIGTERM.
Sample Measure(const std::vector<std::string>& argv, const fs::path& dir, const char* mustShow,
               const char* quitKeys) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    setenv("HOME", dir.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  Sample s;
  if (pid < 0) return s;
  std::string shown;
  const Clock::time_point last = DrainUntilQuiet(master, 300, shown);
  s.firstFrameMs = Seconds(last - start) * 1000;
  s.rssKb = RssKb(pid);
  s.seen = shown.find(mustShow) != std::string::npos;
  if (quitKeys != nullptr && write(master, quitKeys, std::strlen(quitKeys)) > 0) {
    std::string rest;
    DrainUntilQuiet(master, 300, rest);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

bool OnPath(const std::string& name, std::string& found) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "";
  std::size_t from = 0;
  while (from <= p.size()) {
    std::size_t to = p.find(':', from);
    if (to == std::string::npos) to = p.size();
    std::string candidate = p.substr(from, to - from) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      found = candidate;
      return true;
    }
    from = to + 1;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string trace;
  if (argc > 2 && std::string(argv[1]) == "--trace") {
    trace = argv[2];
    argv += 2;
    argc -= 2;
  }
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s [--trace OUT] QD321 TITLE_DAT TELORIN_MODEM [PAIRS]\n",
                 argv[0]);
    return 2;
  }
  const int pairs = argc > 4 ? std::atoi(argv[4]) : 15;
  const std::string qd321 = fs::absolute(argv[1]).string();
  const fs::path dir = telorin::bench::ScratchDir("startup-bench", argv[2]);
  telorin::bench::WriteBenchList(dir / "qd.lst");
  telorin::bench::WriteSettings(dir);

  int ready[2];
  if (pipe(ready) != 0) return 1;
  const pid_t modem = fork();
  if (modem == 0) {
    dup2(ready[1], STDOUT_FILENO);
    execl(argv[3], argv[3], "--dir", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  char line[256] = {};
  if (read(ready[0], line, sizeof line - 1) <= 0) {
    std::fprintf(stderr, "telorin-modem did not start\n");
    return 1;
  }
  close(ready[0]);
  const std::string device = fs::read_symlink(dir / "COM1").string();

  if (!trace.empty()) {
    std::string strace;
    int status = 0;
    if (OnPath("strace", strace)) {
      Sample q = Measure({strace, "-f", "-o", fs::absolute(trace).string(), "-e",
                          "trace=file,getdents64,poll,ppoll,pselect6,select,epoll_wait", qd321},
                         dir, "Total entries: 300", "\x1bOR");
      if (!q.seen) std::fprintf(stderr, "the first screen was not seen\n");
    } else {
      std::fprintf(stderr, "strace is not installed\n");
      status = 77;
    }
    kill(modem, SIGTERM);
    waitpid(modem, nullptr, 0);
    fs::remove_all(dir);
    return status;
  }

  std::string minicom;
  const bool haveMinicom = OnPath("minicom", minicom);
  std::vector<double> qFrame, qRss, mFrame, mRss;
  bool allSeen = true;
  for (int i = 0; i < pairs; ++i) {
    Sample q = Measure({qd321}, dir, "Total entries: 300", "\x1bOR");
    allSeen = allSeen && q.seen;
    qFrame.push_back(q.firstFrameMs);
    qRss.push_back(static_cast<double>(q.rssKb));
    if (haveMinicom) {
      Sample m = Measure({minicom, "-o", "-D", device, "-b", "2400"}, dir, "Welcome", nullptr);
      allSeen = allSeen && m.seen;
      mFrame.push_back(m.firstFrameMs);
      mRss.push_back(static_cast<double>(m.rssKb));
    }
  }
  std::printf("start-up, median of %d interleaved runs, 300 entries, 80x25 pty, TERM=xterm-256color%s\n",
              pairs, allSeen ? "" : "  [a first screen was not seen]");
  std::printf("  qd321:   first frame %.2f ms, resident %.0f kB\n", Median(qFrame), Median(qRss));
  if (haveMinicom) {
    std::printf("  minicom: first frame %.2f ms, resident %.0f kB\n", Median(mFrame), Median(mRss));
    std::printf("  ratio qd321/minicom: first frame %.2fx, resident %.2fx\n",
                Median(qFrame) / Median(mFrame), Median(qRss) / Median(mRss));
  } else {
    std::printf("  minicom is not installed: no comparison\n");
  }
  kill(modem, SIGTERM);
  int status = 0;
  waitpid(modem, &status, 0);
  fs::remove_all(dir);
  return 0;
}
