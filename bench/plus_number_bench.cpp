// Figures for international numbers: qd321's time from start to the first
// full frame of a 300-entry list and its resident memory there, for a list of
// local numbers without telorin.conf and for the same list with every number
// in international form and "country = 44" set, side by side. The runs
// alternate between the two, so a machine that slows down meanwhile slows
// both. Given an earlier build of qd321 (BASELINE), the local list is also
// measured with it, in a third column.
//
// Usage: plus_number_bench QD321 TITLE_DAT [RUNS [BASELINE]]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qd321_pty.h"

namespace {

namespace fs = std::filesystem;
using telorin::bench::Clock;
using telorin::bench::Seconds;

// 300 entries; the numbers as `number(i)` writes them.
template <class Number>
void WriteList(const fs::path& file, Number number) {
  std::ofstream out(file, std::ios::binary);
  for (int i = 1; i <= 300; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "Entry number %03d", i);
    std::string n = name, note = "A note for entry " + std::to_string(i), num = number(i);
    n.resize(36, ' ');
    note.resize(60, ' ');
    num.resize(60, ' ');
    out << n << " " << i << "\r\n" << note << "\r\n" << num << "\r\n";
  }
}

// A field of /proc/PID/status in kB ("VmRSS", "VmHWM"); -1 when missing.
long StatusKb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

struct Run {
  double firstFrameMs = 0;
  long rssKb = 0, peakKb = 0;
  bool shown = false;
};

// qd321 in `dir` until its first frame (the last byte before 300 ms of
// quiet, the list's total among what came), its memory then, and F3.
Run Measure(const std::string& qd321, const fs::path& dir) {
  Run r;
  int master = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = telorin::bench::StartQd321(qd321, dir, master);
  if (pid < 0) return r;
  std::string seen;
  Clock::time_point last = start;
  const Clock::time_point giveUp = start + std::chrono::seconds(10);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (Clock::now() >= giveUp || poll(&p, 1, 300) <= 0) break;
    char buf[65536];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
    last = Clock::now();
  }
  r.shown = seen.find("Total entries: 300") != std::string::npos;
  r.firstFrameMs = Seconds(last - start) * 1000;
  r.rssKb = StatusKb(pid, "VmRSS");
  r.peakKb = StatusKb(pid, "VmHWM");
  telorin::bench::Terminal term(master);
  term.Send("\x1bOR");  // F3
  term.ReadFor(300);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  return r;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QD321 TITLE_DAT [RUNS [BASELINE]]\n", argv[0]);
    return 2;
  }
  const std::string qd321 = fs::absolute(argv[1]).string();
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
  const std::string baseline = argc > 4 ? fs::absolute(argv[4]).string() : "";
  const int sides = baseline.empty() ? 2 : 3;

  const fs::path local = telorin::bench::ScratchDir("plus-bench-local", argv[2]);
  WriteList(local / "qd.lst", [](int i) { return "555-0" + std::to_string(100 + i); });
  telorin::bench::WriteSettings(local);
  const fs::path plus = telorin::bench::ScratchDir("plus-bench-plus", argv[2]);
  WriteList(plus / "qd.lst", [](int i) {
    return (i % 2 ? "+44 20 7946 " : "+1 (555) 555-") + std::to_string(1000 + i);
  });
  telorin::bench::WriteSettings(plus);
  std::ofstream(plus / "telorin.conf") << "country = 44\n";

  std::vector<double> frame[3], rss[3], peak[3];
  bool allShown = true;
  for (int i = 0; i < runs; ++i) {
    for (int side = 0; side < sides; ++side) {
      const Run r = Measure(side == 2 ? baseline : qd321, side == 1 ? plus : local);
      allShown = allShown && r.shown;
      frame[side].push_back(r.firstFrameMs);
      rss[side].push_back(static_cast<double>(r.rssKb));
      peak[side].push_back(static_cast<double>(r.peakKb));
    }
  }
  std::printf("qd321, 300 entries, median of %d runs each%s\n", runs,
              allShown ? "" : "  [a list was not seen]");
  std::printf("%-34s %14s %22s%s\n", "", "local numbers", "\"+\" numbers, country",
              sides == 3 ? "  local, baseline" : "");
  const auto row = [&](const char* what, const std::vector<double>* v, const char* format) {
    std::printf("%-34s", what);
    const int widths[] = {14, 22, 17};
    for (int side = 0; side < sides; ++side) std::printf(format, widths[side] + 1, Median(v[side]));
    std::printf("\n");
  };
  row("start to first full frame (ms)", frame, "%*.1f");
  row("resident memory at the frame (kB)", rss, "%*.0f");
  row("peak resident memory (kB)", peak, "%*.0f");
  fs::remove_all(local);
  fs::remove_all(plus);
  return 0;
}
