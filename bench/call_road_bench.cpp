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

namespace {

using telorin::bench::CpuSeconds;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The terminal side of qd321: everything it wrote, and waits for a text in
// what it writes next.
class Terminal {
 public:
  explicit Terminal(int fd) : fd_(fd) {}

  // Reads for up to `ms` milliseconds; returns the bytes that came.
  std::size_t ReadFor(int ms) {
    std::size_t got = 0;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return got;
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) return got;
      char buf[65536];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) return got;
      seen_.append(buf, static_cast<std::size_t>(n));
      got += static_cast<std::size_t>(n);
    }
  }

  // True once the text appears in the output after the last mark, within
  // `seconds`.
  bool WaitFor(const std::string& text, int seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (seen_.find(text, mark_) == std::string::npos) {
      if (Clock::now() >= end) return false;
      ReadFor(100);
    }
    return true;
  }

  void Mark() { mark_ = seen_.size(); }
  bool Send(const char* keys) {
    Mark();
    const std::size_t n = std::strlen(keys);
    return write(fd_, keys, n) == static_cast<ssize_t>(n);
  }

 private:
  int fd_;
  std::string seen_;
  std::size_t mark_ = 0;
};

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

void WriteFiles(const fs::path& dir) {
  std::ofstream list(dir / "qd.lst", std::ios::binary);
  auto entry = [&list](std::string name, std::string note, std::string number) {
    name.resize(36, ' ');
    note.resize(60, ' ');
    number.resize(60, ' ');
    list << name << " 0\r\n" << note << "\r\n" << number << "\r\n";
  };
  entry("Rings on", "", "555-0100");
  entry("Busy line", "", "555-0101");
  std::ofstream cnf(dir / "qd.cnf", std::ios::binary);
  const char* lines[] = {"1", "2400", "TYPE", "T", "2", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""};
  for (const char* l : lines) cnf << l << "\r\n";
  for (int i = 0; i < 10; ++i) cnf << "\r\n";
  cnf << "5\r\n\r\n0-\r\n\r\n";
  for (int i = 0; i < 5; ++i) cnf << " 0 \r\n";
}

// Starts telorin-modem on a pseudo-terminal linked as COM1 in `dir`; returns
// its process and the device from its "ready" line, or -1.
pid_t StartModem(const std::string& program, const fs::path& dir, std::string& device) {
  int out[2];
  if (pipe(out) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), program.c_str(), "--dir", dir.c_str(), "--delay", "1000",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string line;
  char c = 0;
  pollfd p{out[0], POLLIN, 0};
  while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
    line += c;
  close(out[0]);
  if (line.rfind("ready ", 0) != 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  device = line.substr(6, line.find('\n') - 6);
  return pid;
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
  fs::path dir = fs::temp_directory_path() / ("call-road-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(argv[3], dir / "title.dat", fs::copy_options::overwrite_existing);
  WriteFiles(dir);

  std::string device;
  pid_t modem = StartModem(modemProgram, dir, device);
  if (modem < 0) {
    std::fprintf(stderr, "call_road_bench: telorin-modem did not start\n");
    fs::remove_all(dir);
    return 1;
  }

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(qd321.c_str(), qd321.c_str(), static_cast<char*>(nullptr));
    _exit(127);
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
