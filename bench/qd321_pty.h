// Driving qd321 on a pseudo-terminal for benchmarks: its terminal side, the
// files of a scratch directory, and telorin-modem beside it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace telorin::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

// A new scratch directory named `name` and the process id, holding a copy of
// `titleDat` as title.dat.
inline std::filesystem::path ScratchDir(const std::string& name, const char* titleDat) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(titleDat, dir / "title.dat", fs::copy_options::overwrite_existing);
  return dir;
}

// qd.cnf in `dir`: COM1 at 2400, tone dialing, Redial off.
inline void WriteSettings(const std::filesystem::path& dir) {
  std::ofstream cnf(dir / "qd.cnf", std::ios::binary);
  const char* lines[] = {"1", "2400", "TYPE", "T", "2", "AT S7=45 M1 X4 V1 Q0 L3", "ATH0", ""};
  for (const char* l : lines) cnf << l << "\r\n";
  for (int i = 0; i < 10; ++i) cnf << "\r\n";
  cnf << "5\r\n\r\n0-\r\n\r\n";
  for (int i = 0; i < 5; ++i) cnf << " 0 \r\n";
}

// qd.lst with "Rings on" (555-0100) and "Busy line" (555-0101), and qd.cnf.
inline void WriteCallFiles(const std::filesystem::path& dir) {
  std::ofstream list(dir / "qd.lst", std::ios::binary);
  auto entry = [&list](std::string name, std::string note, std::string number) {
    name.resize(36, ' ');
    note.resize(60, ' ');
    number.resize(60, ' ');
    list << name << " 0\r\n" << note << "\r\n" << number << "\r\n";
  };
  entry("Rings on", "", "555-0100");
  entry("Busy line", "", "555-0101");
  WriteSettings(dir);
}

// qd321 on a new 80 x 25 pseudo-terminal in `dir`, with `args`; -1 when
// forkpty failed.
inline pid_t StartQd321(const std::string& qd321, const std::filesystem::path& dir, int& master,
                        std::vector<std::string> args = {}) {
  args.insert(args.begin(), qd321);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Starts telorin-modem with `args` on a pseudo-terminal linked as COM1 in
// `dir`; its process, or -1 when it did not say "ready". `device`, when given,
// gets the device from the "ready" line.
inline pid_t StartModem(const std::string& program, const std::filesystem::path& dir,
                        std::vector<std::string> args, std::string* device = nullptr) {
  int out[2];
  if (pipe(out) != 0) return -1;
  args.insert(args.begin(), {program, "--dir", dir.string()});
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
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
  if (device != nullptr) *device = line.substr(6, line.find('\n') - 6);
  return pid;
}

}  // namespace telorin::bench
