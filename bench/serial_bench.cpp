// CPU seconds used by a process that waits in Idle with a serial port open:
// the port quiet, the port hung up (the modem side closed), and bytes waiting
// that nobody takes. The port is a pseudo-terminal behind a "COM1" link; the
// machine runs on a second one.
//
// Usage: serial_bench [SECONDS]
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/posix/terminal/terminal_machine.h"

namespace {

enum class Scene { kQuiet, kHungUp, kUnread };

struct Result {
  double cpu = -1;
  long returns = 0;
};

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

bool ReadAll(int fd, void* into, std::size_t n) {
  auto* p = static_cast<char*>(into);
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// The child: the machine on its terminal, the port open; after the go byte it
// idles for `seconds` and reports its CPU time and how often Idle returned.
int Child(const std::string& dir, int ready, int go, int seconds) {
  if (chdir(dir.c_str()) != 0) return 2;
  std::string error;
  auto m = telorin::OpenTerminalOn(STDIN_FILENO, STDOUT_FILENO, "xterm-256color", error);
  if (!m) return 3;
  m->Screen().Fill(176, 127);
  std::unique_ptr<telorin::SerialPort> port;
  try {
    port = m->OpenSerialPort(1, 2400);
  } catch (const std::exception&) {
    return 4;
  }
  m->Present();
  char c = 'R';
  if (write(ready, &c, 1) != 1 || read(go, &c, 1) != 1) return 5;
  Result r;
  double cpu = CpuSeconds();
  telorin::Millis end = m->MonotonicMs() + seconds * 1000;
  while (m->MonotonicMs() < end) {
    m->Idle(end);
    ++r.returns;
  }
  r.cpu = CpuSeconds() - cpu;
  if (write(ready, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) return 6;
  return 0;
}

Result Run(Scene scene, int seconds) {
  Result failed;
  std::string tmpl =
      (std::filesystem::temp_directory_path() / "telorin-serial-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return failed;
  std::string dir = tmpl;
  int modem = -1, slave = -1;
  if (openpty(&modem, &slave, nullptr, nullptr, nullptr) != 0) return failed;
  char name[128];
  if (ttyname_r(slave, name, sizeof name) != 0) return failed;
  close(slave);
  if (symlink(name, (dir + "/COM1").c_str()) != 0) return failed;

  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return failed;
  int terminal = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&terminal, nullptr, nullptr, &ws);
  if (pid < 0) return failed;
  if (pid == 0) {
    close(modem);  // the modem side is the parent's alone, or it could never hang up
    close(ready[0]);
    close(go[1]);
    _exit(Child(dir, ready[1], go[0], seconds));
  }
  close(ready[1]);
  close(go[0]);

  // Reads the child's terminal output until its report pipe has something.
  auto awaitReport = [&] {
    char buf[65536];
    for (;;) {
      pollfd p[2] = {{terminal, POLLIN, 0}, {ready[0], POLLIN, 0}};
      if (poll(p, 2, 60'000) <= 0) return false;
      if (p[1].revents) return true;
      if (read(terminal, buf, sizeof buf) <= 0) return false;
    }
  };
  char c = 0;
  Result r;
  if (awaitReport() && read(ready[0], &c, 1) == 1) {
    if (scene == Scene::kHungUp) {
      close(modem);
      modem = -1;
    } else if (scene == Scene::kUnread) {
      const char ring[] = "RING\r\n";
      if (write(modem, ring, sizeof ring - 1) < 0) std::perror("modem");
    }
    if (write(go[1], &c, 1) == 1 && awaitReport() && ReadAll(ready[0], &r, sizeof r)) {
    } else {
      r = failed;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(terminal);
  close(ready[0]);
  close(go[1]);
  if (modem >= 0) close(modem);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const struct {
    Scene scene;
    const char* what;
  } scenes[] = {
      {Scene::kQuiet, "port open, quiet"},
      {Scene::kHungUp, "port hung up"},
      {Scene::kUnread, "bytes waiting untaken"},
  };
  for (const auto& s : scenes) {
    Result r = Run(s.scene, seconds);
    if (r.cpu < 0) {
      std::fprintf(stderr, "%s: the measurement failed\n", s.what);
      return 1;
    }
    std::printf("Idle for %d s, %-22s %.4f CPU seconds, %ld returns (goal < 0.05)\n", seconds,
                (std::string(s.what) + ":").c_str(), r.cpu, r.returns);
  }
  return 0;
}
