// Running an outside program on the terminal: no shell, the terminal handed
// over in its normal modes for as long as the program runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/letters.h"
#include "platform/posix/terminal/terminal_machine.h"

namespace telorin {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The program file for a command name: a name with "/" as it stands, else the
// first executable file of that name in a PATH directory. "" when none.
std::string FindOnPath(const std::string& name) {
  if (name.empty()) return "";
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : "";
  const char* env = std::getenv("PATH");
  std::string path = env != nullptr ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t at = 0;
  for (;;) {
    std::size_t end = path.find(':', at);
    std::string dir = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // An empty entry would mean the working directory, which holds the user's
    // data, not programs: it is skipped.
    if (!dir.empty()) {
      std::string candidate = dir + "/" + name;
      if (IsExecutableFile(candidate)) return candidate;
    }
    if (end == std::string::npos) return "";
    at = end + 1;
  }
}

// Gives the terminal back to the machine on every way out of the call.
class TerminalLoan {
 public:
  explicit TerminalLoan(TerminalMachine& m) : m_(m) { m_.ReleaseTerminal(); }
  ~TerminalLoan() { m_.ReclaimTerminal(); }
  TerminalLoan(const TerminalLoan&) = delete;
  TerminalLoan& operator=(const TerminalLoan&) = delete;

 private:
  TerminalMachine& m_;
};

// Reads the child's report of a failed exec: its errno, or 0 when the exec
// succeeded (the pipe closed on exec).
int ExecError(int fd) {
  int error = 0;
  for (;;) {
    ssize_t n = ::read(fd, &error, sizeof error);
    if (n < 0 && errno == EINTR) continue;
    return n == static_cast<ssize_t>(sizeof error) ? error : 0;
  }
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int TerminalMachine::RunOutside(const std::vector<std::string>& argv) {
  // Handed over first, so that every way out repaints in full.
  TerminalLoan loan(*this);
  const std::string name = argv.empty() ? std::string() : argv[0];
  std::vector<std::string> copies(argv.begin(), argv.end());
  std::string program = FindOnPath(name);
  if (program.empty() && !name.empty()) {
    // Names are often stored in capitals (LESS for less).
    copies[0] = LowerLetters(name);
    program = FindOnPath(copies[0]);
  }
  if (program.empty()) throw Failure(name + ": no such program");

  // Everything the child needs is made before the fork.
  std::vector<char*> args;
  for (std::string& a : copies) args.push_back(a.data());
  args.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) throw Failure("cannot start " + name);

  pid_t pid = ::fork();
  if (pid < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    throw Failure("cannot start " + name + ": " + std::strerror(error));
  }
  if (pid == 0) {
    ::close(report[0]);
    if (inFd_ != STDIN_FILENO) ::dup2(inFd_, STDIN_FILENO);
    if (outFd_ != STDOUT_FILENO) ::dup2(outFd_, STDOUT_FILENO);
    // The program gets the terminal and nothing else of ours (the modem port
    // stays ours): everything past standard error closes on exec.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execv(program.c_str(), args.data());
    int error = errno;
    ssize_t n = ::write(report[1], &error, sizeof error);
    (void)n;
    ::_exit(127);
  }
  ::close(report[1]);
  const int error = ExecError(report[0]);
  ::close(report[0]);
  const int status = WaitFor(pid);
  if (error != 0) throw Failure("cannot start " + name + ": " + std::strerror(error));
  return status;
}

}  // namespace telorin
