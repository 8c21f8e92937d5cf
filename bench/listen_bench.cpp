// Figures for telorin-listen on a pseudo-terminal that this program answers
// as a modem (OK to every command): CPU seconds and wake-ups (context
// switches) over a quiet line, resident memory, the time from the end of a
// blocked caller's report to its ATH1, and the port handed to another
// program (opened as qd321 opens it) and taken back.
//
// Usage: listen_bench TELORIN_LISTEN [QUIET_SECONDS]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/posix/serial/serial_device.h"
#include "process_cpu.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// A field of /proc/PID/status, as its number ("VmRSS" in kB, the switches).
long StatusField(pid_t pid, const char* name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = std::string(name) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  }
  return -1;
}

// The modem side of the pseudo-terminal: answers OK to each command line and
// keeps what it received.
struct Modem {
  int master = -1;
  std::string got, line;

  // Reads for up to `ms`; true when `want` arrived (searched in what came
  // since `from`).
  bool Until(const std::string& want, std::size_t from, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (got.find(want, from) != std::string::npos) return true;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[512];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) continue;
      for (ssize_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(buf[i] & 0x7f);  // 7E1 or 8N1 alike
        got += c;
        if (c != '\r') {
          line += c;
          continue;
        }
        if (line.find("AT") != std::string::npos && line.find("ATA") == std::string::npos) {
          const char ok[] = "\r\nOK\r\n";
          if (write(master, ok, sizeof ok - 1) < 0) std::perror("write");
        }
        line.clear();
      }
    }
  }
  void Send(const std::string& s) {
    if (write(master, s.data(), s.size()) < 0) std::perror("write");
  }
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits (inotify, no polling) until the listener's note says `state`.
double AwaitNote(const std::string& dir, const std::string& state, int ms) {
  const auto t0 = Clock::now();
  const int fd = inotify_init1(IN_CLOEXEC);
  inotify_add_watch(fd, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  for (;;) {
    if (ReadFile(dir + "/telorin-listen.pid").find(state) != std::string::npos) break;
    const double left = ms / 1000.0 - Since(t0);
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) > 0) {
      char buf[4096];
      if (read(fd, buf, sizeof buf) < 0) break;
    }
  }
  close(fd);
  return Since(t0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: listen_bench TELORIN_LISTEN [QUIET_SECONDS]\n");
    return 2;
  }
  const std::string listen = std::filesystem::absolute(argv[1]);
  const int quiet = argc > 2 ? std::atoi(argv[2]) : 60;
  std::string dirTemplate =
      (std::filesystem::temp_directory_path() / "listen_bench.XXXXXX").string();
  const std::string dir = mkdtemp(dirTemplate.data());

  Modem modem;
  modem.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  grantpt(modem.master);
  unlockpt(modem.master);
  const std::string slave = ptsname(modem.master);
  // One side kept open here, so the line never hangs up between holders.
  const int keep = open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::filesystem::create_symlink(slave, dir + "/COM1");
  std::string cnf;
  for (const char* l : {"1", "2400", "TYPE", "T", "2", "ATZ", "ATH0", ""})
    cnf += std::string(l) + "\r\n";
  for (int i = 0; i < 10; ++i) cnf += "\r\n";
  cnf += "5\r\n\r\n0-\r\n\r\n";
  for (int i = 0; i < 5; ++i) cnf += " 0 \r\n";
  WriteFile(dir + "/qd.cnf", cnf);
  char entry[200];
  std::snprintf(entry, sizeof entry, "%-36s %d\r\n%-60s\r\n%-60s\r\n", "Spam", 0, "", "555-0199");
  WriteFile(dir + "/blocked.lst", entry);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execl(listen.c_str(), listen.c_str(), "--dir", dir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto started = Clock::now();
  if (!modem.Until("AT+VCID=1\r", 0, 10'000)) {
    std::fprintf(stderr, "the listener did not prepare the modem: %s\n",
                 ReadFile(dir + "/out").c_str());
    kill(pid, SIGTERM);
    return 1;
  }
  std::printf("modem prepared:                %.3f s after the start\n", Since(started));
  modem.Until("\x01", 0, 500);  // the OK read; nothing more is due

  const double cpu0 = telorin::bench::CpuSeconds(pid);
  const long vol0 = StatusField(pid, "voluntary_ctxt_switches");
  const long invol0 = StatusField(pid, "nonvoluntary_ctxt_switches");
  modem.Until("\x01", 0, quiet * 1000);
  const double cpu = telorin::bench::CpuSeconds(pid) - cpu0;
  const long vol = StatusField(pid, "voluntary_ctxt_switches") - vol0;
  const long invol = StatusField(pid, "nonvoluntary_ctxt_switches") - invol0;
  std::printf("quiet line, %d s:             CPU %.4f s, wake-ups %ld (+%ld involuntary)\n", quiet,
              cpu, vol, invol);
  std::printf("resident memory:               VmRSS %ld kB, VmHWM %ld kB\n",
              StatusField(pid, "VmRSS"), StatusField(pid, "VmHWM"));

  // A blocked caller's report, whole at its NMBR line (the NAME came first).
  std::size_t from = modem.got.size();
  modem.Send("\r\nDATE=0102\r\nTIME=1200\r\nNAME=SPAM\r\nNMBR=5550199\r\n");
  const auto report = Clock::now();
  const bool hung = modem.Until("ATH1\r", from, 5000);
  std::printf("report's end to ATH1:          %s%.4f s\n", hung ? "" : "(none) ", Since(report));
  modem.Until("ATH0\r", from, 5000);

  // The port handed over to another program and taken back.
  if (chdir(dir.c_str()) != 0) return 1;
  from = modem.got.size();
  {
    const auto ask = Clock::now();
    try {
      auto port = telorin::serial::OpenPort(1, 2400, nullptr);
      std::printf("port to the other program:     %.4f s\n", Since(ask));
    } catch (const std::exception& e) {
      std::printf("port to the other program:     failed after %.4f s: %s\n", Since(ask), e.what());
    }
    modem.Until("\x01", 0, 300);
  }  // closed here
  const double back = AwaitNote(dir, "holding", 5000);
  const auto closed = Clock::now();
  const bool primed = modem.Until("ATZ\r", from, 5000);
  std::printf("port back to the listener:     %.4f s (its ATZ %.4f s later%s)\n", back,
              Since(closed), primed ? "" : ", none");

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::printf("SIGTERM:                       status %d\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  std::printf("the listener said:\n%s", ReadFile(dir + "/out").c_str());
  close(keep);
  std::filesystem::remove_all(dir);
  return 0;
}
