// telorin-listen: listens on the modem of a data directory all day, screens
// every call with the rules qd321 uses and logs it. Exit status 0 after
// SIGTERM or SIGINT, 1 when it cannot run (another listener in the directory,
// no signals), 2 for a wrong command line or configuration.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialtext/modem_plan.h"
#include "listener/call_listener.h"
#include "platform/call_notices.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/clocks.h"
#include "platform/posix/notify/desktop_notices.h"
#include "platform/posix/serial/port_sharing.h"
#include "platform/posix/serial/serial_device.h"
#include "store/house_conf.h"
#include "store/phone_list.h"
#include "store/settings.h"
#include "store/world_number.h"

namespace {

using namespace telorin;

constexpr char kUsage[] = "usage: telorin-listen [--dir DIR] [--list NAME] [--no-notify]\n";
constexpr Millis kRetryMs = 5000;        // a missing modem is looked for again
constexpr Millis kBusyRetryMs = 60'000;  // a port another program holds

struct CommandLine {
  std::optional<std::string> dir;
  std::string list = "qd";
  bool notify = true;
};

struct UsageError {
  std::string what;
};

// Reads the arguments from left to right, so the last value of a repeated option holds. A problem
// is thrown as UsageError, which Main prints with the usage text before returning 2.
CommandLine Parse(int argc, char** argv) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i past the value so the loop does not read it as an option. Whatever follows is taken:
    // "--list --no-notify" names the list "--no-notify" and leaves the notices on.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') throw UsageError{a + " needs a value"};
      return argv[++i];
    };
    if (a == "--dir") {
      c.dir = value();
    } else if (a == "--list") {
      c.list = value();
      // The name becomes NAME.lst and NAME.log, so a slash would lead to another directory.
      if (c.list.find('/') != std::string::npos)
        throw UsageError{"--list takes a name, not a path"};
    } else if (a == "--no-notify") {
      c.notify = false;
    } else {
      throw UsageError{"unknown argument " + a};
    }
  }
  return c;
}

// Flushes each line, since output to a pipe or a file would otherwise wait until the buffer fills.
void Say(std::FILE* to, const std::string& line) {
  std::fprintf(to, "%s\n", line.c_str());
  std::fflush(to);
}

// The borrower's exit, as a descriptor that poll reports readable; -1 when
// the system has no pidfd.
int WatchProcess(pid_t pid) {
#ifdef SYS_pidfd_open
  // Also -1 when the call fails, for example because the process has already gone; then only
  // SIGUSR2 takes the port back.
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Runs the modem port from one poll loop with three states: port_ set, the port is open; port_
// empty and a time in retryAt_, the next try is due then; port_ empty and retryAt_ at kNoDeadline,
// the port is lent until the borrower exits or SIGUSR2 comes. Code that sets or resets port_ must
// tell calls_ through Opened or Closed.
class Listen {
 public:
  Listen(int portNumber, long baud, listener::ListenerSetup setup, CallNotices& notices, int sigFd)
      : portNumber_(portNumber), baud_(baud), calls_(std::move(setup), notices), sigFd_(sigFd) {}

  int Run() {
    for (;;) {
      if (!port_ && clocks::MonotonicMs() >= retryAt_) Open();
      Flush();
      // The signals are at index 0, a borrower's exit at 1 when one is watched, and the port's
      // entries start at portAt.
      std::vector<pollfd> fds{{sigFd_, POLLIN, 0}};
      if (borrower_ >= 0) fds.push_back({borrower_, POLLIN, 0});
      const std::size_t portAt = fds.size();
      ports_.AddPollFds(fds);
      const Millis due = port_ ? calls_.Due() : retryAt_;
      int timeout = -1;
      if (due != kNoDeadline) {
        // A deadline already passed gives 0, and a far one is capped at a day, 86,400,000 ms,
        // which fits an int. Without a deadline, -1 sleeps until a descriptor is ready.
        timeout =
            static_cast<int>(std::clamp<Millis>(due - clocks::MonotonicMs(), 0, 24 * 3600 * 1000));
      }
      if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
        Say(stderr, std::string("telorin-listen: poll: ") + std::strerror(errno));
        return 1;
      }
      if (fds[0].revents & POLLIN) {
        if (!Signals()) break;
      }
      if (borrower_ >= 0 && fds.size() > 1 && (fds[1].revents & POLLIN)) TakeBack();
      if (port_) {
        ports_.Handle(fds.data() + portAt);
        // Runs after a bare timeout too, since the modem's waits and the end of the rings fall due
        // by the clock, without new bytes.
        Serve();
      }
    }
    if (port_) {
      calls_.Closed(clocks::LocalTimeNow());
      port_.reset();
    }
    // Comes after Closed, so that a call cut short by the end of the program still gets its line.
    Flush();
    serial::RemoveListenerNote();
    return 0;
  }

 private:
  std::string PortName() const { return "COM" + std::to_string(portNumber_); }

  void Note(bool holding) {
    try {
      serial::WriteListenerNote(holding);
    } catch (const Failure& f) {
      Say(stderr, std::string("telorin-listen: ") + f.what());
    }
  }

  void Open() {
    try {
      serial::PortOptions options;
      options.terminalFds = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
      port_ = serial::OpenPort(portNumber_, baud_, &ports_, options);
    } catch (const serial::PortInUse& f) {
      // Its holder tells us when it lets go; a holder that is not ours is
      // asked again now and then.
      Trouble(std::string(f.what()) + "; waiting for it");
      retryAt_ = clocks::MonotonicMs() + kBusyRetryMs;
      Note(false);
      return;
    } catch (const Failure& f) {
      Trouble(std::string(f.what()) + "; trying again every 5 s");
      retryAt_ = clocks::MonotonicMs() + kRetryMs;
      Note(false);
      return;
    }
    if (troubled_) Say(stderr, "telorin-listen: " + PortName() + ": the modem is back");
    troubled_ = false;
    retryAt_ = kNoDeadline;
    Note(true);
    // Opened queues the first bytes of the preparation and Serve sends them without waiting for
    // poll. If that fails, port_ is empty again when Open returns.
    calls_.Opened(clocks::MonotonicMs());
    Serve();
  }

  // Told once until the port opens again.
  void Trouble(const std::string& what) {
    // A different problem met before the port opens stays untold as well, so the retries do not
    // fill stderr.
    if (!troubled_) Say(stderr, "telorin-listen: " + what);
    troubled_ = true;
  }

  void Serve() {
    try {
      calls_.Serve(*port_, clocks::MonotonicMs(), clocks::LocalTimeNow());
    } catch (const Failure& f) {
      calls_.Closed(clocks::LocalTimeNow());
      port_.reset();
      std::string what = f.what();
      // "the modem hung up" becomes "COM2: the modem hung up" on port 2; a text that already
      // starts with the port's name stays as it is.
      if (!what.starts_with(PortName() + ":")) what = PortName() + ": " + what;
      Trouble(what + "; trying again every 5 s");
      retryAt_ = clocks::MonotonicMs() + kRetryMs;
      Note(false);
    }
  }

  void Flush() {
    for (const std::string& line : calls_.TakeLines()) Say(stdout, line);
    for (const std::string& line : calls_.TakeProblems()) Say(stderr, "telorin-listen: " + line);
  }

  // False when the program is to end.
  bool Signals() {
    signalfd_siginfo info{};
    // One wake-up can stand for several signals, so all are read; the descriptor does not block,
    // and the read that finds none ends the loop.
    while (read(sigFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      switch (info.ssi_signo) {
        case SIGTERM:
        case SIGINT:
          return false;
        case SIGUSR1:
          // The sender is taken as the borrower, so the program that needs the port must send
          // SIGUSR1 itself.
          LetGo(static_cast<pid_t>(info.ssi_pid));
          break;
        case SIGUSR2:
          // Also cuts short the wait for a busy or missing port, since TakeBack tries to open it
          // at once.
          if (!port_) TakeBack();
          break;
        default:
          break;
      }
    }
    return true;
  }

  // Another program of ours needs the modem.
  void LetGo(pid_t to) {
    // With no port there is nothing to lend: a second SIGUSR1 during a loan is passed over and the
    // first borrower stays watched.
    if (!port_) return;
    calls_.Closed(clocks::LocalTimeNow());
    // The port must be closed before Note(false) below, or the borrower would wake while it is
    // still held.
    port_.reset();
    if (borrower_ >= 0) close(borrower_);
    borrower_ = WatchProcess(to);
    retryAt_ = kNoDeadline;
    Note(false);  // wakes the borrower
    Say(stderr, "telorin-listen: " + PortName() + ": lent to process " + std::to_string(to));
  }

  void TakeBack() {
    if (borrower_ >= 0) {
      // The descriptor of an exited process stays readable, so keeping it would make every later
      // poll return at once.
      close(borrower_);
      borrower_ = -1;
    }
    if (port_) return;
    // Read before retryAt_ is overwritten: without a port, kNoDeadline stands only for a loan, and
    // an ordinary retry is not reported as "taken back".
    const bool lent = retryAt_ == kNoDeadline;
    retryAt_ = 0;
    Open();
    if (lent && port_) Say(stderr, "telorin-listen: " + PortName() + ": taken back");
  }

  int portNumber_;
  long baud_;
  listener::CallListener calls_;
  int sigFd_;
  serial::PortSet ports_;
  // Declared after ports_ and so destroyed before it, while the set it was opened with still
  // exists.
  std::unique_ptr<serial::PosixSerialPort> port_;
  Millis retryAt_ = 0;
  int borrower_ = -1;
  bool troubled_ = false;
};

int Main(int argc, char** argv) {
  CommandLine cl;
  try {
    // Taken only as the sole argument; "--help --no-notify" goes to Parse and is refused as
    // unknown.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("telorin-listen (Telorin) %s\n", TELORIN_VERSION);
      return 0;
    }
    cl = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "telorin-listen: %s\n%s", e.what.c_str(), kUsage);
    return 2;
  }
  // Must come before any file is read: the list and log names carry no directory and are found in
  // the current one.
  if (cl.dir && chdir(cl.dir->c_str()) != 0) {
    Say(stderr, "telorin-listen: " + *cl.dir + ": " + std::strerror(errno));
    return 2;
  }
  Config config;
  FillDefaults(config.settings);
  try {
    if (!files::Present(kConfigFile)) {
      Say(stderr, "telorin-listen: qd.cnf: no such file (qd321 makes it on its first start)");
      return 2;
    }
    if (!ParseConfig(files::ReadLines(kConfigFile), config)) {
      Say(stderr, "telorin-listen: qd.cnf has fewer than 27 lines");
      return 2;
    }
  } catch (const Failure& f) {
    Say(stderr, std::string("telorin-listen: ") + f.what());
    return 2;
  }
  const HouseConfRead house = ReadHouseConf();
  if (house.problem) {
    Say(stderr, "telorin-listen: " + *house.problem);
    return 2;
  }
  std::string countryProblem;
  // No country and no problem is a valid outcome: the lookups then get a null country.
  std::optional<LineCountry> line = LineCountryOf(house.conf, countryProblem);
  if (!countryProblem.empty()) {
    Say(stderr, "telorin-listen: " + files::ResolveName(kHouseConfFile) + ": " + countryProblem);
    return 2;
  }
  if (const auto other = serial::ReadListenerNote()) {
    Say(stderr, "telorin-listen: another telorin-listen (process " + std::to_string(other->pid) +
                    ") listens in this directory");
    return 1;
  }

  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGTERM, SIGINT, SIGUSR1, SIGUSR2}) sigaddset(&set, s);
  const int sigFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  // Blocking keeps the default action, which for these four ends the process, from running, and
  // leaves them for signalfd. It must be done before Listen writes its note.
  if (sigFd < 0 || sigprocmask(SIG_BLOCK, &set, nullptr) != 0) {
    Say(stderr, std::string("telorin-listen: signals: ") + std::strerror(errno));
    return 1;
  }
  // A borrower that writes to a port we closed must not end us.
  signal(SIGPIPE, SIG_IGN);

  listener::ListenerSetup setup;
  setup.init = PlanInitString(config.settings);
  setup.conf = house.conf;
  setup.list = cl.list;
  setup.line = line;
  // The desktop's notices, unless --no-notify (or no session bus).
  const std::unique_ptr<CallNotices> notices = OpenDesktopNotices(cl.notify);
  // The listener keeps a reference to the notices, so they are created first and outlive it.
  Listen listen(config.settings.comPortNumber, RoundedValue(config.settings.baudRate),
                std::move(setup), *notices, sigFd);
  return listen.Run();
}

}  // namespace

int main(int argc, char** argv) { return Main(argc, argv); }
