// Figures for the call road of qd321 on a pseudo-terminal, dialing through
// telorin-modem: CPU seconds and bytes sent to the terminal while the dial
// loop waits for a result, while the call timer runs in the talk phase, and
// at the main list after a busy number with Redial off once the modem has
// gone away (the port stays open, hung up).
//
// Usage: call_road_bench QD321 TELORIN_MODEM TITLE_DAT [SECONDS]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "process_cpu.h"
#include "qd321_pty.h"

namespace {

using namespace telorin::bench;
namespace fs = std::filesystem;

struct Figure {
  double cpu = 0;
  double bytesPerSecond = 0;
};

// CPU seconds used and bytes written by qd321 over `seconds`.
Figure Measure(Terminal& term, pid_t pid, int seconds) {
  const double cpu0 = CpuSeconds(pid);
  const Clock::time_point t0 = Clock::now();
  std::size_t bytes = 0;
  while (Seconds(Clock::now() - t0) < seconds) bytes += term.ReadFor(1000);
  const double elapsed = Seconds(Clock::now() - t0);
  return {CpuSeconds(pid) - cpu0, static_cast<double>(bytes) / elapsed};
}

// True when process `pid` holds `device` open (also once the device node is
// gone with the modem that made it).
bool HoldsOpen(pid_t pid, const std::string& device) {
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const std::string target = fs::read_symlink(fd.path(), ec).string();
    if (target == device || target == device + " (deleted)") return true;
  }
  return false;
}

void Report(const char* what, int seconds, const Figure& f, bool seen) {
  std::printf("%-52s CPU %.4f s over %d s, %.1f bytes/s to the terminal%s\n", what, f.cpu, seconds,
              f.bytesPerSecond, seen ? "" : "  [state not reached: figure void]");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s QD321 TELORIN_MODEM TITLE_DAT [SECONDS]\n", argv[0]);
    return 2;
  }
  const int seconds = argc > 4 ? std::atoi(argv[4]) : 10;
  const std::string qd321 = fs::absolute(argv[1]).string();
  const std::string modemProgram = fs::absolute(argv[2]).string();
  const fs::path dir = telorin::bench::ScratchDir("call-road-bench", argv[3]);
  telorin::bench::WriteCallFiles(dir);

  std::string device;
  pid_t modem = StartModem(modemProgram, dir, {"--delay", "1000"}, &device);
  if (modem < 0) {
    std::fprintf(stderr, "call_road_bench: telorin-modem did not start\n");
    fs::remove_all(dir);
    return 1;
  }

  int master = -1;
  pid_t pid = StartQd321(qd321, dir, master);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  Terminal term(master);
  const int limit = 60;  // seconds any one state may take to come
  bool ok = term.WaitFor("Total entries: 2", limit);

  // ENTER dials "Rings on": the result wait, status clock running.
  ok = ok && term.Send("\r") && term.WaitFor("Lift phone and press ENTER to talk.", limit);
  term.ReadFor(1500);  // past the first pass of the wait
  Figure results = Measure(term, pid, seconds);
  Report("dial loop, result wait (status clock):", seconds, results, ok);

  // ENTER takes the call: the talk phase with the call timer.
  bool talking = ok && term.Send("\r") && term.WaitFor("Press ESC when your call is done.", limit);
  term.ReadFor(1500);
  Figure talk = Measure(term, pid, seconds);
  Report("talk phase (call timer and status clock):", seconds, talk, talking);

  // ESC ends the call (logged); "Busy line" with Redial off: "Busy!", then the
  // list with the port left open. The modem then goes away.
  bool listed = talking && term.Send("\x1b") && term.WaitFor("Total entries: 2", limit);
  listed = listed && term.Send("\x1b[B");
  if (listed) term.ReadFor(500);
  listed = listed && term.Send("\r") && term.WaitFor("Busy!", limit) &&
           term.WaitFor("Total entries: 2", limit);
  term.ReadFor(1500);
  const bool held = listed && HoldsOpen(pid, device);
  kill(modem, SIGTERM);
  waitpid(modem, nullptr, 0);
  modem = -1;
  term.ReadFor(1500);
  const bool stillHeld = held && HoldsOpen(pid, device);
  Figure idle = Measure(term, pid, seconds);
  Report("main list, port open and hung up:", seconds, idle, listed && stillHeld);
  std::printf("port held open after the busy number: %s; still after the modem ended: %s\n",
              held ? "yes" : "no", stillHeld ? "yes" : "no");
  std::printf("call logged: %s\n", fs::exists(dir / "qd.log") ? "yes" : "no");

  // F3 ends the program.
  term.Send("\x1bOR");
  term.ReadFor(1000);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  std::printf("exit status after F3: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  close(master);
  fs::remove_all(dir);
  return 0;
}
