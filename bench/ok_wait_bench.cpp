// The time from ENTER at the list to the dial command, dialing through
// telorin-modem: answers whole or one byte a write at 2400 bits per second
// (--pace), each 20 ms or 2.5 s after its command (--reply-delay). What the
// program recognises must not depend on how the answers were cut: paced and
// whole should take the same time.
//
// Usage: ok_wait_bench QD321 TELORIN_MODEM TITLE_DAT
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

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

// qd321 on a new 80 x 25 pseudo-terminal in `dir`.
pid_t StartQd321(const std::string& qd321, const fs::path& dir, int& master) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("TERM", "xterm-256color", 1);
    execl(qd321.c_str(), qd321.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Starts telorin-modem with `args` on a link COM1 in `dir`; -1 when it did not
// say "ready".
pid_t StartModem(const std::string& program, const fs::path& dir, std::vector<std::string> args) {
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
  return pid;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Seconds from ENTER to the dial command reaching the modem; -1 when it did
// not within a minute.
double EnterToDial(const std::string& qd321, const std::string& modemProgram, const fs::path& dir,
                   const std::vector<std::string>& modemArgs) {
  const fs::path log = dir / "modem.log";
  fs::remove(log);
  std::vector<std::string> args = modemArgs;
  args.insert(args.end(), {"--log", log.string()});
  pid_t modem = StartModem(modemProgram, dir, args);
  if (modem < 0) return -1;
  int master = -1;
  pid_t pid = StartQd321(qd321, dir, master);
  Terminal term(master);
  double seconds = -1;
  if (term.WaitFor("Total entries: 2", 60) && term.Send("\r")) {
    const Clock::time_point enter = Clock::now();
    while (Clock::now() - enter < std::chrono::seconds(60)) {
      if (ReadFile(log).find("ATDT") != std::string::npos) {
        seconds = std::chrono::duration<double>(Clock::now() - enter).count();
        break;
      }
      term.ReadFor(5);  // the terminal is read meanwhile, a few ms at a time
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  kill(modem, SIGTERM);
  waitpid(modem, nullptr, 0);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s QD321 TELORIN_MODEM TITLE_DAT\n", argv[0]);
    return 2;
  }
  const std::string qd321 = fs::absolute(argv[1]).string();
  const std::string modemProgram = fs::absolute(argv[2]).string();
  fs::path dir = fs::temp_directory_path() / ("ok-wait-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(argv[3], dir / "title.dat", fs::copy_options::overwrite_existing);
  WriteFiles(dir);
  struct Run {
    const char* what;
    std::vector<std::string> args;
  } runs[] = {
      {"answers whole, 20 ms after each command", {}},
      {"answers one byte a write at 2400, 20 ms after", {"--pace", "2400"}},
      {"answers whole, 2.5 s after each command", {"--reply-delay", "2500"}},
      {"answers one byte a write at 2400, 2.5 s after",
       {"--pace", "2400", "--reply-delay", "2500"}},
  };
  for (const Run& r : runs) {
    const double s = EnterToDial(qd321, modemProgram, dir, r.args);
    std::printf("ENTER to the dial command, %-48s %.2f s\n", r.what, s);
  }
  fs::remove_all(dir);
  return 0;
}
