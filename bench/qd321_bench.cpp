// Figures for qd321 on a pseudo-terminal: time from start to the first full
// frame of a 300-entry list, bytes sent for one Down key, CPU seconds used
// while idling 10 s at the main list, and CPU seconds while a mouse button is
// held 10 s on a form field, without and then with a key typed meanwhile.
// Given the simulated modem, also the CPU seconds and bytes sent while idling
// at the main list with /C (listening for calls) and a quiet modem.
//
// Usage: qd321_bench QD321 TITLE_DAT [IDLE_SECONDS [TELORIN_MODEM]]
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_list.h"
#include "process_cpu.h"

namespace {

using telorin::bench::CpuSeconds;

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Reads from the pty until no byte arrives for `quietMs` or `until` comes;
// returns what came. A screen with a clock is never quiet for long, so every
// read is bounded by its deadline.
std::string Drain(int fd, int quietMs, Clock::time_point until,
                  Clock::time_point* lastByte = nullptr) {
  std::string out;
  char buf[65536];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, static_cast<int>(std::min<long long>(quietMs, left)));
    if (r <= 0) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    if (lastByte) *lastByte = Clock::now();
  }
  return out;
}

// The same with a deadline of ten quiet spells.
std::string Drain(int fd, int quietMs, Clock::time_point* lastByte = nullptr) {
  return Drain(fd, quietMs, Clock::now() + std::chrono::milliseconds(10 * quietMs), lastByte);
}

void WriteConfig(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  const char* lines[] = {"1", "2400", "TYPE", "T", "2", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""};
  for (const char* l : lines) out << l << "\r\n";
  for (int i = 0; i < 10; ++i) out << "\r\n";
  out << "5\r\n\r\n0-\r\n\r\n";
  for (int i = 0; i < 5; ++i) out << " 0 \r\n";
}

// Idles `seconds` while draining the pty; returns the CPU seconds used.
double CpuWhileIdle(pid_t pid, int master, int seconds) {
  double cpu0 = CpuSeconds(pid);
  Clock::time_point start = Clock::now();
  const Clock::time_point end = start + std::chrono::seconds(seconds);
  while (Clock::now() < end) Drain(master, 1000, end);
  return CpuSeconds(pid) - cpu0;
}

bool Send(int fd, const std::string& bytes) {
  return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// The configuration form, opened from the options menu; the left button held
// on the initialisation string (row 18, column 20), then a key while it is
// still held; back to the list.
bool HeldButtonOnAForm(pid_t pid, int master, int seconds) {
  if (!Send(master, "\x1bOP")) return false;  // F1: options menu
  Drain(master, 300);
  if (!Send(master, "C\r")) return false;  // Configure
  std::string form = Drain(master, 300);
  std::printf("configuration form %s\n",
              form.find("Configure") != std::string::npos ? "shown" : "[not seen]");
  if (!Send(master, "\x1b[<0;20;18M")) return false;  // press
  std::printf("CPU seconds with the button held %d s on a form field: %.3f\n", seconds,
              CpuWhileIdle(pid, master, seconds));
  if (!Send(master, "\x1b[H")) return false;  // Home, the button still down
  std::printf("CPU seconds held %d s more after a key: %.3f\n", seconds,
              CpuWhileIdle(pid, master, seconds));
  if (!Send(master, "\x1b[<0;20;18m")) return false;  // release
  Drain(master, 300);
  if (!Send(master, "\x1b")) return false;  // ESC leaves the form unsaved
  Drain(master, 600);
  return true;
}

// Starts qd321 with `arg` (none when empty) on a new pty in `dir`; -1 when it
// cannot.
pid_t StartOnPty(const std::string& qd321, const fs::path& dir, const char* arg, int& master) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(qd321.c_str(), qd321.c_str(), arg, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// qd321 /C at the main list with telorin-modem behind COM1 and no call: once
// the modem is prepared, `seconds` of idling.
bool ListeningIdle(const std::string& qd321, const std::string& modemPath, const fs::path& dir,
                   int seconds) {
  int ready[2];
  if (pipe(ready) != 0) return false;
  const pid_t modem = fork();
  if (modem == 0) {
    dup2(ready[1], STDOUT_FILENO);
    const std::string self = std::to_string(getppid());
    const std::string log = (dir / "modem.log").string();
    execl(modemPath.c_str(), modemPath.c_str(), "--dir", dir.c_str(), "--until-pid", self.c_str(),
          "--log", log.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  char line[256];
  const ssize_t got = read(ready[0], line, sizeof line);  // "ready /dev/pts/N"
  close(ready[0]);
  if (modem < 0 || got <= 0) {
    std::fprintf(stderr, "telorin-modem did not start\n");
    return false;
  }
  int master = -1;
  const pid_t pid = StartOnPty(qd321, dir, "/C", master);
  if (pid < 0) return false;
  // The list, then the modem's preparation (about 2 s): quiet for 3 s.
  const std::string shown = Drain(master, 3000);
  const bool listShown = shown.find("Total entries: 300") != std::string::npos;
  const double cpu0 = CpuSeconds(pid);
  const Clock::time_point idleStart = Clock::now();
  std::string idleOut;
  while (Seconds(Clock::now() - idleStart) < seconds) idleOut += Drain(master, 1000);
  const double cpu1 = CpuSeconds(pid);
  std::printf(
      "CPU seconds idling %d s at the main list with /C and a quiet modem: %.3f "
      "(%zu bytes sent meanwhile)%s\n",
      seconds, cpu1 - cpu0, idleOut.size(), listShown ? "" : "  [list not seen]");
  // What the modem was sent: the proof that the list listened.
  std::ifstream logged(dir / "modem.log", std::ios::binary);
  std::string received((std::istreambuf_iterator<char>(logged)), {});
  for (char& c : received) c = c == '\r' ? '|' : c;
  std::printf("  the modem was sent: %s\n", received.c_str());
  if (write(master, "\x1bOR", 3) != 3) return false;  // F3
  Drain(master, 300);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  kill(modem, SIGTERM);
  waitpid(modem, &status, 0);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s QD321 TITLE_DAT [IDLE_SECONDS]\n", argv[0]);
    return 2;
  }
  int idleSeconds = argc > 3 ? std::atoi(argv[3]) : 10;
  const std::string qd321 = fs::absolute(argv[1]).string();
  fs::path dir = fs::temp_directory_path() / ("qd321-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(argv[2], dir / "title.dat", fs::copy_options::overwrite_existing);
  telorin::bench::WriteBenchList(dir / "qd.lst");
  WriteConfig(dir / "qd.cnf");

  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  Clock::time_point start = Clock::now();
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

  Clock::time_point lastByte = start;
  std::string first = Drain(master, 300, &lastByte);
  bool listShown = first.find("Total entries: 300") != std::string::npos;
  std::printf("start to first full frame (300 entries): %.1f ms (%zu bytes)%s\n",
              Seconds(lastByte - start) * 1000, first.size(), listShown ? "" : "  [list not seen]");

  // One Down key: ESC [ B.
  if (write(master, "\x1b[B", 3) != 3) return 1;
  std::string down = Drain(master, 300);
  std::printf("bytes sent for one Down key: %zu\n", down.size());

  double cpu0 = CpuSeconds(pid);
  Clock::time_point idleStart = Clock::now();
  std::string idleOut;
  const Clock::time_point idleEnd = idleStart + std::chrono::seconds(idleSeconds);
  while (Clock::now() < idleEnd) idleOut += Drain(master, 1000, idleEnd);
  double cpu1 = CpuSeconds(pid);
  std::printf("CPU seconds idling %d s at the main list: %.3f (%zu bytes sent meanwhile)\n",
              idleSeconds, cpu1 - cpu0, idleOut.size());

  if (!HeldButtonOnAForm(pid, master, idleSeconds)) return 1;

  // F3 ends the program.
  if (write(master, "\x1bOR", 3) != 3) return 1;
  Drain(master, 300);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("exit status after F3: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  close(master);
  if (argc > 4 && !ListeningIdle(qd321, fs::absolute(argv[4]).string(), dir, idleSeconds)) {
    return 1;
  }
  fs::remove_all(dir);
  return 0;
}
