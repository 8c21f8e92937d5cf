// Figures for the terminal backend on a pseudo-terminal: bytes sent to move a
// pick-list highlight one row in a full window, bytes of a full 80 x 25
// repaint, CPU seconds used by a process idling in Idle(kNoDeadline), how soon
// and how cheaply a process with SIGHUP ignored ends when its terminal hangs
// up, and how soon SIGTERM ends a process whose terminal does not read.
//
// Usage: terminal_bench [IDLE_SECONDS]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/posix/terminal/terminal_machine.h"

namespace {

using telorin::Cell;
using telorin::TerminalMachine;
using telorin::TextScreen;

constexpr int kTop = 6, kLeft = 21, kWidth = 40, kRows = 14;  // the window
constexpr int kFirstItem = kTop + 2, kItems = 10;
constexpr std::uint8_t kWindow = 31, kHighlight = 112, kBackground = 127;

// Reads and discards what the terminal has been sent.
void Drain(int master) {
  char buf[65536];
  pollfd p{master, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && read(master, buf, sizeof buf) > 0) {
  }
}

void Put(TextScreen& s, int row, int col, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    s.At(row, col + static_cast<int>(i)) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
}

// One list row across the inside of the window.
void ListRow(TextScreen& s, int item, std::uint8_t attr) {
  std::string text =
      " Entry " + std::to_string(item + 1) + "  (555) 010-" + std::to_string(1000 + item * 37);
  text.resize(kWidth - 2, ' ');
  Put(s, kFirstItem + item, kLeft + 1, text, attr);
}

// A double-framed 40 x 14 window with a title and ten list rows over the
// background pattern, the first row highlighted.
void DrawWindow(TextScreen& s) {
  s.Fill(176, kBackground);
  for (int r = kTop; r < kTop + kRows; ++r) {
    for (int c = kLeft; c < kLeft + kWidth; ++c) {
      bool top = r == kTop, bottom = r == kTop + kRows - 1;
      bool left = c == kLeft, right = c == kLeft + kWidth - 1;
      std::uint8_t ch = ' ';
      if ((top || bottom) && (left || right)) {
        ch = top ? (left ? 201 : 187) : (left ? 200 : 188);
      } else if (top || bottom) {
        ch = 205;
      } else if (left || right) {
        ch = 186;
      }
      s.At(r, c) = Cell{ch, kWindow};
    }
  }
  Put(s, kTop + 1, kLeft + 12, "Telorin's list", kWindow);
  for (int i = 0; i < kItems; ++i) ListRow(s, i, i == 0 ? kHighlight : kWindow);
  s.SetCursor(51, 1);
}

struct Figures {
  std::uint64_t highlight = 0;
  std::uint64_t repaint = 0;
};

bool MeasureBytes(const char* term, Figures& f) {
  int master = -1, slave = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return false;
  std::string error;
  auto m = telorin::OpenTerminalOn(slave, slave, term, error);
  if (!m) {
    std::fprintf(stderr, "%s: %s\n", term, error.c_str());
    return false;
  }
  DrawWindow(m->Screen());
  m->Present();
  Drain(master);

  std::uint64_t before = m->BytesSent();
  ListRow(m->Screen(), 0, kWindow);
  ListRow(m->Screen(), 1, kHighlight);
  m->Present();
  f.highlight = m->BytesSent() - before;
  Drain(master);

  // A resize repaints everything; it is what the user pays on every resize.
  before = m->BytesSent();
  raise(SIGWINCH);
  m->Present();
  f.repaint = m->BytesSent() - before;
  Drain(master);

  m.reset();
  close(master);
  close(slave);
  return true;
}

// CPU seconds of a child that idles on a pseudo-terminal for `seconds`.
double IdleCpu(int seconds) {
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    std::string error;
    auto m = telorin::OpenTerminalOn(STDIN_FILENO, STDOUT_FILENO, "xterm-256color", error);
    if (!m) _exit(2);
    DrawWindow(m->Screen());
    for (;;) m->Idle(telorin::kNoDeadline);
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buf[65536];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) > 0 && read(master, buf, sizeof buf) <= 0) break;
  }
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  close(master);
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

double CpuSeconds(const rusage& usage) {
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(usage.ru_utime) + secs(usage.ru_stime);
}

// Waits up to `ms` for the child's end; false when it is still running.
bool EndsWithin(pid_t pid, int ms) {
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  int r = poll(&p, 1, ms);
  close(fd);
  return r > 0;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Ending {
  bool ended = false;
  double ms = 0;   // from the event to the end
  double cpu = 0;  // CPU seconds of the child over its whole life
};

// A child idling with SIGHUP ignored whose terminal then hangs up: does it end,
// how soon, and what CPU does it use until then (or for `seconds`)?
Ending HangUp(int seconds) {
  int ready[2];
  if (pipe(ready) != 0) return {};
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return {};
  if (pid == 0) {
    signal(SIGHUP, SIG_IGN);
    std::string error;
    auto m = telorin::OpenTerminalOn(STDIN_FILENO, STDOUT_FILENO, "xterm-256color", error);
    if (!m) _exit(2);
    DrawWindow(m->Screen());
    m->Present();
    if (write(ready[1], "R", 1) != 1) _exit(3);
    for (;;) m->Idle(telorin::kNoDeadline);
  }
  close(ready[1]);
  char b;
  if (read(ready[0], &b, 1) != 1) return {};
  close(ready[0]);
  Drain(master);
  auto start = std::chrono::steady_clock::now();
  close(master);
  Ending e;
  e.ended = EndsWithin(pid, seconds * 1000);
  e.ms = MsSince(start);
  if (!e.ended) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  e.cpu = CpuSeconds(usage);
  return e;
}

// A child presenting whole new pictures to a terminal that stops reading; once
// its output waits, SIGTERM: how soon does it end?
Ending SigtermStalled() {
  int frames[2];
  if (pipe(frames) != 0) return {};
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return {};
  if (pid == 0) {
    std::string error;
    auto m = telorin::OpenTerminalOn(STDIN_FILENO, STDOUT_FILENO, "xterm-256color", error);
    if (!m) _exit(2);
    for (int i = 0;; ++i) {
      m->Screen().Fill(static_cast<std::uint8_t>('A' + i % 26), i % 2 ? 31 : 112);
      m->Present();
      if (write(frames[1], "F", 1) != 1) _exit(3);
    }
  }
  close(frames[1]);
  // The output waits once no frame has come for 300 ms.
  for (;;) {
    pollfd p{frames[0], POLLIN, 0};
    if (poll(&p, 1, 300) == 0) break;
    char buf[4096];
    if (read(frames[0], buf, sizeof buf) <= 0) break;
  }
  auto start = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  Ending e;
  e.ended = EndsWithin(pid, 10'000);
  e.ms = MsSince(start);
  if (!e.ended) kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  e.cpu = CpuSeconds(usage);
  close(frames[0]);
  close(master);
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  for (const char* term : {"xterm-256color", "linux"}) {
    Figures f;
    if (!MeasureBytes(term, f)) return 1;
    std::printf("%-15s highlight moved one row in a 40x14 window: %llu bytes (goal < 200)\n", term,
                static_cast<unsigned long long>(f.highlight));
    std::printf("%-15s full 80x25 repaint:                         %llu bytes\n", term,
                static_cast<unsigned long long>(f.repaint));
  }
  double cpu = IdleCpu(idleSeconds);
  std::printf("idle in Idle(kNoDeadline) for %d s: %.3f CPU seconds (goal < 0.05)\n", idleSeconds,
              cpu);
  Ending hup = HangUp(idleSeconds);
  if (hup.ended) {
    std::printf(
        "terminal hung up, SIGHUP ignored: ended after %.1f ms, %.3f CPU seconds in all"
        " (goal < 0.05 over %d s)\n",
        hup.ms, hup.cpu, idleSeconds);
  } else {
    std::printf(
        "terminal hung up, SIGHUP ignored: still running after %d s, %.3f CPU seconds"
        " (goal < 0.05)\n",
        idleSeconds, hup.cpu);
  }
  Ending term = SigtermStalled();
  if (term.ended) {
    std::printf("SIGTERM with the terminal not reading: ended after %.1f ms (goal < 1000)\n",
                term.ms);
  } else {
    std::printf("SIGTERM with the terminal not reading: still running after 10 s\n");
  }
  return 0;
}
