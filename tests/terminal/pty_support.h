// Pseudo-terminals for the terminal machine's tests: a child process that runs
// the machine on the slave side, and reading what it sends from the master.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace telorin::testing {

// A child on its own pseudo-terminal (its controlling terminal, stdin and
// stdout), with a pipe it can report on.
struct PtyChild {
  pid_t pid = -1;
  int master = -1;
  int report = -1;     // read end
  std::string output;  // what the child sent to the terminal so far

  ~PtyChild() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (report >= 0) close(report);
  }

  // Reads terminal output until `done` holds for it or the child closes the
  // terminal; false after `timeoutMs`.
  bool ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs = 10'000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done(output)) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[65536];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) {
        output.append(buf, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        return done(output);  // the terminal is closed: everything was read
      }
    }
    return true;
  }
  void ReadToEnd(int timeoutMs = 10'000) {
    ReadUntil([](const std::string&) { return false; }, timeoutMs);
  }

  // Reads `n` bytes from the report pipe; "" on timeout or end.
  std::string Report(std::size_t n, int timeoutMs = 10'000) {
    std::string got;
    while (got.size() < n) {
      pollfd p{report, POLLIN, 0};
      if (poll(&p, 1, timeoutMs) <= 0) return "";
      char buf[64];
      ssize_t r = read(report, buf, std::min(sizeof buf, n - got.size()));
      if (r <= 0) return "";
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }

  // Reads the report pipe until nothing has come for `quietMs`: the child has
  // stopped reporting (it is stuck, or done). False when the pipe closed.
  bool ReportsStop(int quietMs) {
    for (;;) {
      pollfd p{report, POLLIN, 0};
      if (poll(&p, 1, quietMs) == 0) return true;
      char buf[4096];
      if (read(report, buf, sizeof buf) <= 0) return false;
    }
  }

  // Closes the terminal's master side: the child's terminal hangs up.
  void HangUp() {
    close(master);
    master = -1;
  }

  // Waits up to `timeoutMs` for the child's end: the raw wait status, or -1
  // when it has not ended (it is killed when the PtyChild goes).
  int WaitFor(int timeoutMs) {
    int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return -1;
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeoutMs);
    close(fd);
    if (r <= 0) return -1;
    return Wait();
  }

  // Waits for the child's end; the raw wait status.
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }

  termios Modes() const {
    termios t{};
    tcgetattr(master, &t);
    return t;
  }

  void Resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master, TIOCSWINSZ, &ws);
  }
};

// The modes a new pseudo-terminal starts in (cooked: echo, lines, CR/LF).
inline termios FreshModes() {
  int m = -1, s = -1;
  termios t{};
  if (openpty(&m, &s, nullptr, nullptr, nullptr) != 0) std::abort();
  tcgetattr(s, &t);
  close(m);
  close(s);
  return t;
}

// Starts `body(reportFd)` in a child on a new pseudo-terminal of the given
// size, in FreshModes(), with TERM set (unset when `term` is null); the child
// exits with what `body` returns.
inline void SpawnOnPty(PtyChild& c, int rows, int cols, const char* term,
                       const std::function<int(int)>& body) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  termios modes = FreshModes();
  c.pid = forkpty(&c.master, nullptr, &modes, &ws);
  if (c.pid < 0) std::abort();
  if (c.pid == 0) {
    close(fds[0]);
    if (term) {
      setenv("TERM", term, 1);
    } else {
      unsetenv("TERM");
    }
    _exit(body(fds[1]));
  }
  close(fds[1]);
  c.report = fds[0];
}

inline void ReportByte(int fd, char c) {
  ssize_t n = write(fd, &c, 1);
  (void)n;
}

inline void ReportNumber(int fd, std::uint64_t v) {
  std::string s = std::to_string(v);
  s.resize(20, ' ');
  ssize_t n = write(fd, s.data(), s.size());
  (void)n;
}

inline bool Raw(const termios& t) {
  return !(t.c_lflag & (ECHO | ICANON)) && (t.c_lflag & ISIG) && !(t.c_oflag & OPOST) &&
         !(t.c_iflag & ICRNL);
}

inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

}  // namespace telorin::testing
