// The built-in log pager on a 200 MB log (about 1.6 million calls), qd321 on
// a pseudo-terminal: time from choosing "View Telorin's log" to the first
// page's prompt, time per page turn, time for ESC back to the list, and
// qd321's peak resident memory (VmHWM) before and after. Prints figures;
// asserts nothing.
// Usage: log_viewer_bench QD321 TITLE_DAT
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <poll.h>

#include "dialtext/call_log.h"
#include "qd321_pty.h"

namespace {

namespace fs = std::filesystem;
using telorin::bench::Clock;
using telorin::bench::Seconds;
using telorin::bench::Terminal;

constexpr std::uintmax_t kLogBytes = 200'000'000;

// "Call 000042.": every record's name its own.
std::string CallName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "Call %06d.", i % 1000000);
  return name;
}

std::uintmax_t WriteLog(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << telorin::CallLogHeader();
  std::uintmax_t size = 0;
  for (int i = 0; size < kLogBytes; ++i) {
    telorin::CallRecord r;
    r.logName = CallName(i);
    r.dialText = "555-" + std::to_string(1000 + i % 9000);
    r.startDate = "01-05-1994";
    r.startTime = "14:45:09";
    r.callLength = "OO:O3:12";
    if (i % 4 == 0) r.notes = {"Asked about the order", "Call back on Monday"};
    const std::string record = telorin::CallLogRecord(r);
    out << record;
    size += record.size();
  }
  out.close();
  return fs::file_size(path);
}

// qd321's peak and current resident memory in kB, from /proc.
void Memory(pid_t pid, long& peakKb, long& nowKb) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  peakKb = nowKb = -1;
  while (status >> key) {
    if (key == "VmHWM:") status >> peakKb;
    if (key == "VmRSS:") status >> nowKb;
  }
}

// Reads what qd321 writes until `text` has come (when given) and then nothing
// more for 50 ms; the time of the last byte read. `seen` gets the bytes.
Clock::time_point ReadUntilQuiet(int master, const std::string& text, std::string& seen) {
  Clock::time_point lastByte = Clock::now();
  const Clock::time_point giveUp = lastByte + std::chrono::seconds(10);
  for (;;) {
    const bool waiting = !text.empty() && seen.find(text) == std::string::npos;
    if (waiting && Clock::now() > giveUp) return lastByte;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, waiting ? 1000 : 50) <= 0) {
      if (waiting) continue;
      return lastByte;
    }
    char buf[65536];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return lastByte;
    seen.append(buf, static_cast<std::size_t>(n));
    lastByte = Clock::now();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: log_viewer_bench QD321 TITLE_DAT\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string qd321 = fs::absolute(argv[1]).string();
  const fs::path dir = telorin::bench::ScratchDir("log-viewer-bench", argv[2]);
  telorin::bench::WriteCallFiles(dir);
  const std::uintmax_t size = WriteLog(dir / "qd.log");
  std::printf("log pager: qd.log of %.1f MB\n", static_cast<double>(size) / 1e6);

  int master = -1;
  const pid_t pid = telorin::bench::StartQd321(qd321, dir, master);
  if (pid < 0) return 1;
  Terminal tty(master);
  if (!tty.WaitFor("ENTER=dial", 10)) std::printf("  [main list not seen]\n");
  tty.ReadFor(300);
  long peak = 0, now = 0;
  Memory(pid, peak, now);
  std::printf("  at the main list: peak memory %.1f MB, now %.1f MB\n", static_cast<double>(peak) / 1024.0, static_cast<double>(now) / 1024.0);

  tty.Send("\x1bOP");  // F1: the options menu
  tty.WaitFor("View", 5);
  tty.Send("V");
  std::string seen;
  ReadUntilQuiet(master, "", seen);
  if (seen.find("Press any key") != std::string::npos) std::printf("  [V alone opened it]\n");
  seen.clear();
  const Clock::time_point asked = Clock::now();
  tty.Send("\r");
  const Clock::time_point firstPage = ReadUntilQuiet(master, "Press any key to continue...", seen);
  const bool shown = seen.find("Press any key to continue...") != std::string::npos;
  std::printf("  ENTER on \"View Telorin's log\" to the first page drawn: %.1f ms (goal < 300)%s\n",
              Seconds(firstPage - asked) * 1000, shown ? "" : "  [prompt not seen]");

  // A page turn is over when qd321 has written its last byte for it (the
  // screen is sent as changes, so no one text marks a page).
  constexpr int kTurns = 200;
  double slowest = 0, total = 0;
  for (int i = 0; i < kTurns; ++i) {
    const Clock::time_point sent = Clock::now();
    tty.Send("x");
    seen.clear();
    const double ms = Seconds(ReadUntilQuiet(master, "", seen) - sent) * 1000;
    total += ms;
    if (ms > slowest) slowest = ms;
  }
  std::printf("  %d page turns: %.2f ms each to the last byte, slowest %.2f ms\n", kTurns,
              total / kTurns, slowest);
  Memory(pid, peak, now);
  std::printf("  paging: peak memory %.1f MB (goal < 16), now %.1f MB\n", static_cast<double>(peak) / 1024.0,
              static_cast<double>(now) / 1024.0);

  const Clock::time_point leaving = Clock::now();
  tty.Send("\x1b");
  seen.clear();
  const Clock::time_point listBack = ReadUntilQuiet(master, "ENTER=dial", seen);
  std::printf("  ESC back to the list: %.1f ms%s\n", Seconds(listBack - leaving) * 1000,
              seen.find("ENTER=dial") != std::string::npos ? "" : "  [list not seen]");
  tty.ReadFor(300);
  tty.Send("\x1bOR");  // F3 ends the program
  int status = 0;
  tty.ReadFor(500);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  close(master);

  // The outside viewer ("TRUE" runs true(1), found in lower case) on a UTF-8
  // terminal: the time from ENTER to the list again, which is spent writing
  // the log's UTF-8 copy, and the memory that took.
  {
    std::ifstream in(dir / "qd.cnf", std::ios::binary);
    std::string cnf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    cnf.replace(cnf.find("TYPE"), 4, "TRUE");
    std::ofstream(dir / "qd.cnf", std::ios::binary) << cnf;
  }
  setenv("LC_ALL", "C.UTF-8", 1);
  const pid_t outside = telorin::bench::StartQd321(qd321, dir, master);
  if (outside < 0) return 1;
  Terminal tty2(master);
  if (!tty2.WaitFor("ENTER=dial", 10)) std::printf("  [main list not seen]\n");
  tty2.ReadFor(300);
  tty2.Send("\x1bOP");
  tty2.WaitFor("View", 5);
  tty2.Send("V");
  seen.clear();
  ReadUntilQuiet(master, "", seen);
  seen.clear();
  const Clock::time_point viewing = Clock::now();
  tty2.Send("\r");
  const Clock::time_point again = ReadUntilQuiet(master, "ENTER=dial", seen);
  Memory(outside, peak, now);
  std::printf("  outside viewer: ENTER to the list again (the UTF-8 copy written): %.1f ms%s\n",
              Seconds(again - viewing) * 1000,
              seen.find("ENTER=dial") != std::string::npos ? "" : "  [list not seen]");
  std::printf("  outside viewer: peak memory %.1f MB (goal < 16)\n",
              static_cast<double>(peak) / 1024.0);
  tty2.Send("\x1bOR");
  tty2.ReadFor(500);
  if (waitpid(outside, &status, WNOHANG) == 0) {
    kill(outside, SIGTERM);
    waitpid(outside, &status, 0);
  }
  close(master);
  fs::remove_all(dir);
  return 0;
}
