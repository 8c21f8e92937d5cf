// System calls of qd321 while it waits, counted by strace -c: over a 20-s
// result wait dialing through telorin-modem (the number rings on), and under
// a modem flood of 1 MB/s in bursts (4 KB every 4 ms) on a pseudo-terminal of
// our own, where each wake-up (a poll) is counted against the bursts sent.
//
// Usage: wait_calls_bench QD321 TELORIN_MODEM TITLE_DAT [SECONDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "qd321_pty.h"

namespace {

using namespace telorin::bench;
namespace fs = std::filesystem;

// The total stays -1 when the summary yields no total row, for example because strace could not be
// started.
struct Calls {
  long total = -1;
  std::map<std::string, std::pair<long, long>> bySyscall;  // calls, errors
};

// strace -c on `pid` for `seconds` while the terminal is read; the summary.
Calls Count(pid_t pid, Terminal& term, int seconds, const fs::path& out) {
  // The parent keeps reading the terminal while strace runs as a second child; unread output could
  // fill the pseudo-terminal and block the very process being counted.
  pid_t tracer = fork();
  if (tracer == 0) {
    const std::string p = std::to_string(pid);
    execlp("strace", "strace", "-c", "-q", "-p", p.c_str(), "-o", out.c_str(),
           static_cast<char*>(nullptr));
    // Reached only when strace cannot be started; _exit leaves the parent's copied stdio buffers
    // unflushed.
    _exit(127);
  }
  term.ReadFor(500);  // strace attaches
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // Reads in slices of at most a second: with 2300 ms left, 1000, 1000 and then about 300.
    term.ReadFor(static_cast<int>(std::min<long long>(left.count(), 1000)));
  }
  // On SIGINT strace detaches and writes its summary. The wait must come before the file is
  // opened, or the summary could be missing or cut short.
  kill(tracer, SIGINT);
  waitpid(tracer, nullptr, 0);
  Calls c;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    // Skips blank lines, the heading and the dashed rules, leaving only rows of figures.
    if (first.empty() || first[0] == '%' || first[0] == '-') continue;
    // "% time seconds usecs/call calls [errors] syscall"
    std::string w[6];
    // The errors column is blank for a call that never failed, so a row has five or six words.
    // "40.00 0.000100 5 20 3 read" gives 20 calls and 3 errors; without the 3, the name moves to
    // w[4] and errors become 0.
    int n = 0;
    std::istringstream again(line);
    while (n < 6 && again >> w[n]) ++n;
    // Tested first, or the total row would be entered as a system call of that name.
    if (n >= 5 && w[n - 1] == "total") {
      c.total = std::atol(w[3].c_str());
    } else if (n == 6) {
      c.bySyscall[w[5]] = {std::atol(w[3].c_str()), std::atol(w[4].c_str())};
    } else if (n == 5) {
      c.bySyscall[w[4]] = {std::atol(w[3].c_str()), 0};
    }
  }
  return c;
}

void Print(const char* what, const Calls& c) {
  std::printf("%s: %ld system calls\n", what, c.total);
  for (const auto& [name, v] : c.bySyscall)
    std::printf("    %-16s %6ld calls, %5ld errors\n", name.c_str(), v.first, v.second);
}

// Adds both names, since which of the two system calls a poll() ends in depends on the platform's
// C library.
long PollCalls(const Calls& c) {
  long n = 0;
  for (const char* name : {"poll", "ppoll"}) {
    auto it = c.bySyscall.find(name);
    if (it != c.bySyscall.end()) n += it->second.first;
  }
  return n;
}

// A modem of our own on a pseudo-terminal linked as COM1: OK to each command
// line, and from the dial command on a burst of 4 KB every 4 ms while `flood`.
class BurstModem {
 public:
  // An early return leaves the thread unstarted, which the destructor allows for. The object keeps
  // the slave side open itself, so the master does not see a hang-up while no program has the port
  // open.
  explicit BurstModem(const fs::path& dir) {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // With a full terminal buffer a write now fails at once instead of blocking, so the thread
    // still gets to see stop_.
    fcntl(master_, F_SETFL, O_NONBLOCK);
    char name[128];
    if (ttyname_r(slave_, name, sizeof name) != 0) return;
    // create_symlink fails if the name exists, so an earlier COM1 link must go first; removing a
    // missing one does no harm.
    fs::remove(dir / "COM1");
    fs::create_symlink(name, dir / "COM1");
    thread_ = std::thread([this] { Run(); });
  }
  ~BurstModem() {
    // Stop, join, then close: the thread uses master_ until it has ended.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(master_);
    close(slave_);
  }
  std::atomic<bool> flood{false};
  // Counts writes of which the terminal took at least one byte; a write refused by a full buffer
  // adds nothing.
  std::atomic<long> bursts{0};
  bool Dialed() const { return dialed_; }

 private:
  void Run() {
    std::string heard;
    const std::string burst(4096, 'x');
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 1) > 0) {
        char buf[4096];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) heard.append(buf, static_cast<std::size_t>(n));
        // Handles each finished line and keeps the rest for the next read: "ATZ\rATDT5" answers OK
        // to ATZ and leaves "ATDT5" waiting for its carriage return.
        for (std::size_t cr; (cr = heard.find('\r')) != std::string::npos;) {
          if (heard.compare(0, 4, "ATDT") == 0) {
            // The dial command gets no answer, so the caller stays in its result wait.
            dialed_ = true;
          } else {
            const char ok[] = "\r\nOK\r\n";
            ssize_t w = write(master_, ok, sizeof ok - 1);
            (void)w;
          }
          heard.erase(0, cr + 1);
        }
      }
      // The bursts depend on flood alone. Until it is set, the deadline is kept at the present
      // time, so the first burst comes 4 ms later with no backlog to catch up.
      if (!flood) {
        clock_gettime(CLOCK_MONOTONIC, &next);
        continue;
      }
      // Deadlines are absolute, so time spent reading and writing does not slow the rate: 4096
      // bytes every 4 ms is 1,024,000 bytes a second. The carry turns 998,000,000 + 4,000,000 ns
      // into the next second and 2,000,000 ns.
      next.tv_nsec += 4'000'000;
      if (next.tv_nsec >= 1'000'000'000) {
        next.tv_nsec -= 1'000'000'000;
        ++next.tv_sec;
      }
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      if (write(master_, burst.data(), burst.size()) > 0) ++bursts;
    }
  }

  int master_ = -1, slave_ = -1;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> dialed_{false};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s QD321 TELORIN_MODEM TITLE_DAT [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 4 ? std::atoi(argv[4]) : 20;
  const std::string qd321 = fs::absolute(argv[1]).string();
  const std::string modemProgram = fs::absolute(argv[2]).string();
  const fs::path dir = telorin::bench::ScratchDir("wait-calls-bench", argv[3]);
  telorin::bench::WriteCallFiles(dir);
  const int limit = 60;

  {
    std::string device;
    pid_t modem = StartModem(modemProgram, dir, {"--delay", "1000"}, &device);
    int master = -1;
    pid_t pid = StartQd321(qd321, dir, master);
    Terminal term(master);
    // Stops at the first step that fails. The count still runs then, but its heading marks the
    // figure void.
    bool ok = modem > 0 && term.WaitFor("Total entries: 2", limit) && term.Send("\r") &&
              term.WaitFor("Lift phone and press ENTER to talk.", limit);
    // Keeps the first 1.5 s after the text appears out of the count.
    term.ReadFor(1500);
    Calls c = Count(pid, term, seconds, dir / "strace-wait.txt");
    char what[128];
    std::snprintf(what, sizeof what,
                  "result wait of %d s through telorin-modem (goal: at most 60)%s", seconds,
                  ok ? "" : " [result wait not reached: figure void]");
    Print(what, c);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
    if (modem > 0) {
      kill(modem, SIGTERM);
      waitpid(modem, nullptr, 0);
    }
  }
  {
    // Declared before qd321 starts, so COM1 exists by then, and destroyed at the end of the block,
    // after qd321 has been reaped.
    BurstModem modem(dir);
    int master = -1;
    pid_t pid = StartQd321(qd321, dir, master);
    Terminal term(master);
    bool ok = term.WaitFor("Total entries: 2", limit) && term.Send("\r") &&
              term.WaitFor("Lift phone and press ENTER to talk.", limit);
    modem.flood = true;
    term.ReadFor(1000);
    const int floodSeconds = 5;
    // The difference spans the whole of Count, including the 500 ms for attaching, so it is
    // approximate: at full rate 5.5 s holds about 1375 bursts.
    const long before = modem.bursts;
    Calls c = Count(pid, term, floodSeconds, dir / "strace-flood.txt");
    const long bursts = modem.bursts - before;
    modem.flood = false;
    char what[160];
    std::snprintf(what, sizeof what, "result wait under a 1 MB/s flood, %d s%s", floodSeconds,
                  ok ? "" : " [result wait not reached: figure void]");
    Print(what, c);
    std::printf("wakes (polls) per burst: %.2f (%ld polls, about %ld bursts; goal: at most 1)\n",
                bursts > 0 ? static_cast<double>(PollCalls(c)) / static_cast<double>(bursts) : 0.0,
                PollCalls(c), bursts);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
  }
  fs::remove_all(dir);
  return 0;
}
