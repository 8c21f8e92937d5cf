#include "platform/posix/terminal/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/posix/terminal/size_notice.h"

namespace telorin {
namespace {

// What each signal the machine handles does.
enum class Handling {
  kFatal,   // restore, then end as the signal does
  kCrash,   // restore, then the signal's previous disposition takes over
  kStop,    // restore, stop, and take the terminal back when continued
  kWake,    // note it and wake the wait
  kIgnore,  // ignored while the program owns the terminal
};
struct HandledSignal {
  int sig;
  Handling handling;
};
constexpr HandledSignal kHandled[] = {
    {SIGINT, Handling::kFatal},   {SIGTERM, Handling::kFatal}, {SIGHUP, Handling::kFatal},
    {SIGQUIT, Handling::kFatal},  {SIGABRT, Handling::kFatal}, {SIGSEGV, Handling::kCrash},
    {SIGBUS, Handling::kCrash},   {SIGFPE, Handling::kCrash},  {SIGILL, Handling::kCrash},
    {SIGTSTP, Handling::kStop},   {SIGWINCH, Handling::kWake}, {SIGCONT, Handling::kWake},
    {SIGXFSZ, Handling::kIgnore},
};
// Held off while the machine writes its own mode changes, and while a handler
// runs. The crash signals are never held: a held fault kills at once.
constexpr int kHeldSignals[] = {SIGINT,  SIGTERM, SIGHUP,   SIGQUIT,
                                SIGABRT, SIGTSTP, SIGWINCH, SIGCONT};

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char kWrapOff[] = "\x1b[?7l";
constexpr char kWrapOn[] = "\x1b[?7h";
constexpr char kResizeRequest[] = "\x1b[8;25;80t";
// The terminal's own cursor shape (DECSCUSR 0).
constexpr char kDefaultShape[] = "\x1b[0 q";
// Row 25, column 1, then a new line: the start of a fresh line below the
// picture (the terminal scrolls when the picture fills it).
constexpr char kFreshLine[] = "\x1b[25H\r\n";
// Ends a control sequence cut off in the middle.
constexpr char kCancel[] = "\x18";
// How long the bytes that put the terminal back may wait for a terminal that
// does not read, before they are given up.
constexpr long kRestoreWaitMs = 400;

// What the signal handlers need, set up before they are installed. Byte
// strings are fixed arrays so that a handler only reads memory.
struct HandlerState {
  std::atomic<bool> active{false};    // a machine owns the terminal
  std::atomic<bool> released{false};  // handed to an outside program
  std::atomic<bool> shapeSent{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> midOutput{false};  // a frame is partly written
  std::atomic<int> noticeRows{0};      // rows the size notice fills; 0 = no notice shown
  int inFd = -1;
  int outFd = -1;         // written without blocking
  bool outOwned = false;  // outFd was opened by the machine
  int outFlags = -1;      // when not -1, the shared fd's flags to put back
  int wakeFd = -1;        // write end of the self-pipe
  termios original{};
  termios raw{};
  char restore[256] = {};
  std::size_t restoreLen = 0;
  char enter[128] = {};
  std::size_t enterLen = 0;
  struct sigaction previous[std::size(kHandled)] = {};
  bool installed[std::size(kHandled)] = {};
  stack_t altStack{};  // ours, when there was none
  bool altStackOurs = false;
};

HandlerState g;

static_assert(std::atomic<bool>::is_always_lock_free, "handlers need lock-free flags");

// Milliseconds of the monotonic clock. Async-signal-safe.
long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Writes to the non-blocking terminal, waiting for it to read until the
// monotonic clock reaches `untilMs`. Async-signal-safe.
void WriteRaw(int fd, const char* bytes, std::size_t len, long untilMs) {
  while (len > 0) {
    ssize_t n = write(fd, bytes, len);
    if (n > 0) {
      bytes += n;
      len -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      long left = untilMs - NowMs();
      if (left <= 0) return;
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
    } else {
      return;  // gone
    }
  }
}

void WriteRaw(const char* bytes, std::size_t len, long untilMs) {
  WriteRaw(g.outFd, bytes, len, untilMs);
}

// Puts the terminal back as it was found; `wayOut` leaves the cursor on a
// fresh line below the picture. Async-signal-safe.
void RestoreTerminal(bool wayOut) {
  long until = NowMs() + kRestoreWaitMs;
  if (g.midOutput.load()) WriteRaw(kCancel, sizeof kCancel - 1, until);
  WriteRaw(g.restore, g.restoreLen, until);
  if (g.shapeSent.load()) WriteRaw(kDefaultShape, sizeof kDefaultShape - 1, until);
  if (wayOut) {
    // Below the size notice, so it stays readable; else below the picture.
    const int rows = g.noticeRows.load();
    if (rows > 0 && rows < 1000) {
      char below[16] = "\x1b[";
      std::size_t n = 2;
      if (rows >= 100) below[n++] = static_cast<char>('0' + rows / 100);
      if (rows >= 10) below[n++] = static_cast<char>('0' + rows / 10 % 10);
      below[n++] = static_cast<char>('0' + rows % 10);
      for (char ch : {'H', '\r', '\n'}) below[n++] = ch;
      WriteRaw(below, n, until);
    } else {
      WriteRaw(kFreshLine, sizeof kFreshLine - 1, until);
    }
  }
  tcsetattr(g.inFd, TCSANOW, &g.original);
  if (g.outFlags != -1) fcntl(g.outFd, F_SETFL, g.outFlags);
}

// Raw mode and our terminal modes again. Async-signal-safe.
void EnterTerminal() {
  tcsetattr(g.inFd, TCSANOW, &g.raw);
  if (g.outFlags != -1) fcntl(g.outFd, F_SETFL, g.outFlags | O_NONBLOCK);
  WriteRaw(g.enter, g.enterLen, NowMs() + kRestoreWaitMs);
}

void Wake() {
  char c = 0;
  if (g.wakeFd >= 0) {
    ssize_t n = write(g.wakeFd, &c, 1);  // a full pipe already wakes the poll
    (void)n;
  }
}

bool Owned() { return g.active.load() && !g.released.load(); }

std::size_t IndexOf(int sig) {
  std::size_t i = 0;
  while (i < std::size(kHandled) && kHandled[i].sig != sig) ++i;
  return i;
}

void OnFatal(int sig) {
  // An outside program that has the terminal gets Ctrl-C and Ctrl-\ itself.
  if (g.released.load() && (sig == SIGINT || sig == SIGQUIT)) return;
  if (Owned()) RestoreTerminal(true);
  g.active.store(false);
  serial::ClearExclusiveFlags();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: the exit status tells the signal
}

void OnCrash(int sig, siginfo_t* info, void*) {
  if (Owned()) RestoreTerminal(true);
  g.active.store(false);
  serial::ClearExclusiveFlags();
  // The disposition from before the machine (a core dump, or a sanitizer's
  // report) takes over: a fault happens again when the handler returns, a
  // sent signal is sent again.
  std::size_t i = IndexOf(sig);
  if (i < std::size(kHandled)) {
    sigaction(sig, &g.previous[i], nullptr);
  } else {
    signal(sig, SIG_DFL);
  }
  if (info == nullptr || info->si_code <= 0) raise(sig);
}

void OnStop(int) {
  int savedErrno = errno;
  bool owned = Owned();
  if (owned) RestoreTerminal(true);
  struct sigaction dfl = {}, ours = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &ours);
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, &old);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  if (owned && Owned()) EnterTerminal();
  g.continued.store(true);
  Wake();
  errno = savedErrno;
}

void OnWake(int sig) {
  int savedErrno = errno;
  (sig == SIGWINCH ? g.resized : g.continued).store(true);
  Wake();
  errno = savedErrno;
}

// A stack for the crash handlers, so that a stack overflow is restored too.
void UseAltStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  alignas(16) static char stack[64 * 1024];
  g.altStack.ss_sp = stack;
  g.altStack.ss_size = sizeof stack;
  g.altStack.ss_flags = 0;
  g.altStackOurs = sigaltstack(&g.altStack, nullptr) == 0;
}

void InstallHandlers() {
  UseAltStack();
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    const HandledSignal& h = kHandled[i];
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    for (int s : kHeldSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    switch (h.handling) {
      case Handling::kFatal:
        sa.sa_handler = OnFatal;
        break;
      case Handling::kCrash:
        sa.sa_sigaction = OnCrash;
        sa.sa_flags |= SA_SIGINFO | SA_ONSTACK;
        break;
      case Handling::kStop:
        sa.sa_handler = OnStop;
        break;
      case Handling::kWake:
        sa.sa_handler = OnWake;
        break;
      case Handling::kIgnore:
        sa.sa_handler = SIG_IGN;
        break;
    }
    struct sigaction old = {};
    sigaction(h.sig, nullptr, &old);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    g.installed[i] = sigaction(h.sig, &sa, &g.previous[i]) == 0;
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    if (g.installed[i]) sigaction(kHandled[i].sig, &g.previous[i], nullptr);
    g.installed[i] = false;
  }
  if (g.altStackOurs) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    g.altStackOurs = false;
  }
}

// The ignored signals get their previous disposition while an outside program
// runs (it inherits ignored signals), and are ignored again afterwards.
void SetIgnored(bool ignored) {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    if (kHandled[i].handling != Handling::kIgnore || !g.installed[i]) continue;
    if (ignored) {
      signal(kHandled[i].sig, SIG_IGN);
    } else {
      sigaction(kHandled[i].sig, &g.previous[i], nullptr);
    }
  }
}

// Blocks the held signals for a scope, so that a handler never writes its
// bytes into the middle of ours.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kHeldSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

void RestoreAtExit() {
  if (Owned()) RestoreTerminal(true);
  serial::ClearExclusiveFlags();
}

bool CopyInto(char* dst, std::size_t cap, std::size_t& len, const std::string& s) {
  if (s.size() > cap) return false;
  std::memcpy(dst, s.data(), s.size());
  len = s.size();
  return true;
}

termios RawMode(const termios& original) {
  termios t = original;
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  t.c_lflag |= ISIG;  // Ctrl-C, Ctrl-\ and Ctrl-Z stay signals
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 0;  // reads never wait
  t.c_cc[VTIME] = 0;
  return t;
}

// The terminal behind `fd` opened anew for writing without blocking: its own
// open file, so that the flag is not shared with the shell or anyone else
// writing to the terminal. -1 when it cannot be opened.
int OpenForWriting(int fd) {
  char name[256];
  if (ttyname_r(fd, name, sizeof name) != 0) return -1;
  int out = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) return -1;
  struct stat a {
  }, b{};
  if (fstat(fd, &a) != 0 || fstat(out, &b) != 0 || a.st_rdev != b.st_rdev || !isatty(out)) {
    close(out);
    return -1;
  }
  return out;
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<TerminalMachine> OpenTerminal(std::string& error) {
  if (!isatty(STDIN_FILENO)) {
    error = "Telorin needs a terminal: standard input is not one.";
    return nullptr;
  }
  if (!isatty(STDOUT_FILENO)) {
    error = "Telorin needs a terminal: standard output is not one.";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  return OpenTerminalOn(STDIN_FILENO, STDOUT_FILENO, term ? term : "", error);
}

std::unique_ptr<TerminalMachine> OpenTerminalOn(int inFd, int outFd, const std::string& term,
                                                std::string& error) {
  if (!isatty(inFd) || !isatty(outFd)) {
    error = "Telorin needs a terminal: its input or output is not one.";
    return nullptr;
  }
  if (term.empty()) {
    error = "Telorin needs to know the terminal type: TERM is not set.";
    return nullptr;
  }
  if (term == "dumb") {
    error = "Telorin cannot work on a \"dumb\" terminal: it needs cursor movement and colours.";
    return nullptr;
  }
  if (g.active.load()) {
    error = "Telorin already has the terminal open.";
    return nullptr;
  }
  terminal::TerminalCaps caps;
  if (!terminal::LoadTerminalCaps(term, outFd, caps, error)) return nullptr;

  termios original{};
  if (tcgetattr(inFd, &original) != 0) {
    error = ErrnoText("Telorin cannot read the terminal's settings");
    return nullptr;
  }

  std::string restore = "\x1b[0m";
  std::string enter = kWrapOff;
  if (!caps.utf8) {
    enter += caps.enableAcs;
    restore += caps.exitAcs;  // a frame cut short may have left the set on
  }
  if (caps.mouse) {
    restore += kMouseOff;
    enter += kMouseOn;
  }
  restore += kWrapOn + caps.showCursor;
  if (!CopyInto(g.restore, sizeof g.restore, g.restoreLen, restore) ||
      !CopyInto(g.enter, sizeof g.enter, g.enterLen, enter)) {
    error = "Telorin cannot use this terminal type: its control strings are too long.";
    return nullptr;
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = ErrnoText("Telorin cannot set up its signal pipe");
    return nullptr;
  }
  // Writing without blocking: on a file of our own, else on the shared one
  // with its flags put back on every way out.
  int writeFd = OpenForWriting(outFd);
  g.outOwned = writeFd >= 0;
  g.outFlags = -1;
  if (writeFd < 0) {
    writeFd = outFd;
    int flags = fcntl(outFd, F_GETFL);
    if (flags != -1 && !(flags & O_NONBLOCK)) g.outFlags = flags;
  }
  g.inFd = inFd;
  g.outFd = writeFd;
  g.wakeFd = pipeFds[1];
  g.original = original;
  g.raw = RawMode(original);
  g.released.store(false);
  g.shapeSent.store(false);
  g.resized.store(false);
  g.continued.store(false);
  g.midOutput.store(false);

  static const bool atExitRegistered = std::atexit(RestoreAtExit) == 0;
  (void)atExitRegistered;

  std::unique_ptr<TerminalMachine> m(new TerminalMachine(inFd, writeFd, pipeFds[0], caps));
  {
    SignalBlock block;
    InstallHandlers();
    g.active.store(true);
    EnterTerminal();
  }
  m->bytesSent_ += g.enterLen;
  return m;
}

TerminalMachine::TerminalMachine(int inFd, int outFd, int wakeFd,
                                 const terminal::TerminalCaps& caps)
    : inFd_(inFd),
      outFd_(outFd),
      wakeFd_(wakeFd),
      renderer_(terminal::RendererOptions{caps.colours >= 16, caps.cursorShapes, caps.columnAddress,
                                          caps.hideCursor, caps.showCursor, caps.utf8, caps.acsc,
                                          caps.enterAcs, caps.exitAcs, caps.colours >= 8}),
      decoder_([&] {
        std::vector<terminal::KeySequence> keys = caps.keys;
        const auto& builtin = terminal::BuiltinKeySequences();
        keys.insert(keys.end(), builtin.begin(), builtin.end());
        return keys;
      }()),
      mouseEnabled_(caps.mouse),
      utf8_(caps.utf8) {
  screen_.Fill(' ', 7);
  CheckSize();
}

TerminalMachine::~TerminalMachine() {
  // The last picture stays; when it cannot be shown the shell's prompt comes
  // on a fresh line below the notice.
  bool drawn = released_ || Draw();
  {
    SignalBlock block;
    if (Owned() && !gone_) RestoreTerminal(!drawn);
    g.active.store(false);
    RemoveHandlers();
    close(g.wakeFd);
    g.wakeFd = -1;
    if (g.outOwned) close(g.outFd);
    g.outOwned = false;
    g.outFd = -1;
  }
  close(wakeFd_);
}

Millis TerminalMachine::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

LocalTime TerminalMachine::Now() {
  // The clock MsToNextSecond reads: time() lags it by up to a tick, so a wait
  // that ends on the second would still see the second before.
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  time_t t = ts.tv_sec;
  tm local{};
  localtime_r(&t, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

Millis TerminalMachine::MsToNextSecond() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return 1000 - ts.tv_nsec / 1'000'000;
}

std::unique_ptr<SerialPort> TerminalMachine::OpenSerialPort(int n, long baud) {
  serial::PortOptions options;
  options.terminalFds = {inFd_, outFd_, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
  return serial::OpenPort(n, baud, &ports_, options);
}

void TerminalMachine::Beep() { Write("\a"); }

void TerminalMachine::Diagnose(const std::string& line) {
  if (::isatty(STDERR_FILENO)) return;  // the screen is the report there
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // closed or failing: nobody to tell
    done += static_cast<std::size_t>(n);
  }
}

void TerminalMachine::Click() {
  Millis now = MonotonicMs();
  if (now - lastClick_ < 100) return;
  lastClick_ = now;
  Write("\a");
}

void TerminalMachine::Write(const std::string& bytes) {
  if (bytes.empty() || gone_) return;
  g.midOutput.store(true);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // Stopped and continued meanwhile: a full repaint follows, the rest is moot.
    if (g.continued.load()) break;
    ssize_t n = write(outFd_, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
      bytesSent_ += static_cast<std::uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The terminal is not reading. The wait lets the signals in, so SIGTERM
      // and the others still end the program.
      pollfd out{outFd_, POLLOUT, 0};
      if (poll(&out, 1, -1) > 0 && (out.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        gone_ = true;
        break;
      }
    } else {
      gone_ = true;  // the next Idle ends the program
      break;
    }
  }
  g.midOutput.store(false);
}

void TerminalMachine::CheckSize() {
  winsize ws{};
  if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  } else {
    rows_ = kScreenRows;
    cols_ = kScreenCols;
  }
}

void TerminalMachine::Invalidate() {
  renderer_.Invalidate();
  noticeShown_ = false;
}

void TerminalMachine::DrainWakePipe() {
  // One read: a signal writes one byte, and what a read leaves wakes the next
  // poll. The news itself is in the flags.
  char buf[256];
  ssize_t n = read(wakeFd_, buf, sizeof buf);
  (void)n;
}

bool TerminalMachine::HandleSignals() {
  const bool continued = g.continued.exchange(false);
  const bool resized = g.resized.exchange(false);
  if (!continued && !resized) return false;
  if (TooSmall()) {
    // What came while the size notice showed was typed unseen: it goes before
    // a new size can bring the picture back.
    ReadInput(false);
    DropInput();
  }
  bool changed = false;
  if (continued) {
    // Stopped by Ctrl-Z or otherwise: the terminal may have been used since.
    if (!released_) {
      EnterTerminal();
      bytesSent_ += g.enterLen;
    }
    CheckSize();
    Invalidate();
    changed = true;
  }
  if (resized) {
    CheckSize();
    Invalidate();
    changed = true;
  }
  return changed;
}

void TerminalMachine::ReadInput(bool readable) {
  if (released_ || gone_) return;
  char buf[4096];
  for (int chunk = 0; chunk < 16; ++chunk) {  // bounded, so a flood cannot hold us here
    ssize_t n = read(inFd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), MonotonicMs());
      readable = false;
      if (static_cast<std::size_t>(n) < sizeof buf) break;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Nothing to read where poll saw input: the end of the terminal's input,
      // as a hung-up terminal reports it (its controls then fail too).
      int waiting = 0;
      if ((n < 0 && errno == EIO) ||
          (n == 0 && readable && ioctl(inFd_, FIONREAD, &waiting) != 0)) {
        gone_ = true;
      }
      break;
    }
  }
}

void TerminalMachine::DropInput() {
  decoder_.DiscardKeys();
  while (decoder_.TakeMouse()) {
  }
}

bool TerminalMachine::Pump() {
  decoder_.Expire(MonotonicMs());
  if (TooSmall()) DropInput();  // typed at the size notice, unseen
  bool mouse = false;
  while (auto report = decoder_.TakeMouse()) {
    if (!mouseEnabled_) continue;
    mouse_.Apply(*report);
    mouse = true;
  }
  if (decoder_.TakeRepaint()) {
    Invalidate();
    repaintAsked_ = true;
  }
  bool news = HandleSignals();
  return news || mouse || decoder_.HasInput();
}

int TerminalMachine::ReadKey() {
  // After a wait's poll, what came was read there; otherwise (a loop that
  // has not waited since the last key) the terminal is looked at here.
  if (!polled_) ReadInput(false);
  polled_ = false;
  Pump();
  return decoder_.TakeKey();
}

void TerminalMachine::FlushKeyboard() {
  ReadInput(false);  // what was typed ahead, read or not
  Pump();
  decoder_.DiscardKeys();
}

MouseState TerminalMachine::Mouse() {
  if (!mouseEnabled_) return MouseState{};
  Pump();
  mouseRead_ = true;
  return mouse_.Take();
}

void TerminalMachine::Present() { Draw(); }

bool TerminalMachine::Draw() {
  if (released_ || gone_) return false;
  HandleSignals();
  repaintAsked_ = false;
  if (TooSmall()) {
    ShowSizeNotice();
    return false;
  }
  std::string out;
  renderer_.Render(screen_, out);
  g.noticeRows.store(0);
  if (renderer_.CursorShapeSent()) g.shapeSent.store(true);
  Write(out);
  return true;
}

void TerminalMachine::ShowSizeNotice() {
  if (!resizeAsked_) {
    Write(kResizeRequest);
    resizeAsked_ = true;
  }
  if (noticeShown_) return;
  // Wrapped to the terminal's width, one line to a row, so nothing scrolls.
  std::string notice = "\x1b[0m\x1b[H\x1b[2J";
  int row = 0;
  for (const std::string& line : terminal::SizeNoticeLines(rows_, cols_)) {
    if (++row > 1) notice += "\x1b[" + std::to_string(row) + "H";
    notice += line;
  }
  Write(notice);
  g.noticeRows.store(row);
  noticeShown_ = true;
  renderer_.Invalidate();  // the picture is repainted in full once it fits
}

void TerminalMachine::EndForGoneTerminal() {
  // As a SIGHUP ends the program: its handler restores what it can and the
  // program dies of the signal. With SIGHUP ignored the program ends all the
  // same, for nothing can reach it any more.
  if (g.installed[IndexOf(SIGHUP)]) raise(SIGHUP);
  {
    SignalBlock block;
    if (Owned()) RestoreTerminal(true);
    g.active.store(false);
  }
  serial::ClearExclusiveFlags();
  _exit(128 + SIGHUP);
}

void TerminalMachine::Idle(Millis deadline) {
  Present();
  // Button changes read at once (a double click in one read) are input waiting
  // for a caller that reads the mouse.
  const bool mouseWaiting = mouseRead_ && mouse_.HasChanges();
  mouseRead_ = false;
  if (mouseWaiting) return;
  std::vector<pollfd> fds;
  for (;;) {
    if (Pump()) return;
    if (gone_) EndForGoneTerminal();
    if (repaintAsked_) {
      repaintAsked_ = false;
      Draw();
    }
    Millis now = MonotonicMs();
    if (now >= deadline) return;
    Millis until = std::min(deadline, decoder_.Deadline());
    int timeout =
        until == kNoDeadline ? -1 : static_cast<int>(std::clamp<Millis>(until - now, 0, INT_MAX));
    fds.clear();
    fds.push_back({wakeFd_, POLLIN, 0});
    const bool terminal = !released_;
    if (terminal) fds.push_back({inFd_, POLLIN, 0});
    const std::size_t portsAt = fds.size();
    ports_.AddPollFds(fds);
    int r = poll(fds.data(), fds.size(), timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    polled_ = terminal;
    // Only what poll reported is read: the wake pipe once, the terminal, and
    // the ports with bytes. Only new bytes end the wait; a port that hangs up
    // is dropped from the set.
    if (fds[0].revents & POLLIN) DrainWakePipe();
    const bool portBytes = ports_.Handle(fds.data() + portsAt);
    if (terminal) {
      if (fds[1].revents & POLLIN) ReadInput(true);
      if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) gone_ = true;
    }
    // Seen even while a modem keeps sending.
    if (gone_) EndForGoneTerminal();
    if (portBytes) return;
  }
}

void TerminalMachine::ReleaseTerminal() {
  if (released_) return;
  Draw();
  SignalBlock block;
  if (Owned() && !gone_) RestoreTerminal(false);
  SetIgnored(false);
  g.released.store(true);
  released_ = true;
}

void TerminalMachine::ReclaimTerminal() {
  if (!released_) return;
  {
    SignalBlock block;
    SetIgnored(true);
    g.released.store(false);
    released_ = false;
    EnterTerminal();
  }
  CheckSize();
  Invalidate();
}

}  // namespace telorin
