#include "platform/posix/terminal/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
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

namespace telorin {
namespace {

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr int kAllSignals[] = {SIGINT,  SIGTERM, SIGHUP,   SIGQUIT,
                               SIGABRT, SIGTSTP, SIGWINCH, SIGCONT};

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char kWrapOff[] = "\x1b[?7l";
constexpr char kWrapOn[] = "\x1b[?7h";
constexpr char kResizeRequest[] = "\x1b[8;25;80t";

// What the signal handlers need, set up before they are installed. Byte
// strings are fixed arrays so that a handler only reads memory.
struct HandlerState {
  std::atomic<bool> active{false};    // a machine owns the terminal
  std::atomic<bool> released{false};  // handed to an outside program
  std::atomic<bool> shapeSent{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  int inFd = -1;
  int outFd = -1;
  int wakeFd = -1;  // write end of the self-pipe
  termios original{};
  termios raw{};
  char restore[256] = {};
  std::size_t restoreLen = 0;
  char restoreShape[64] = {};
  std::size_t restoreShapeLen = 0;
  char enter[128] = {};
  std::size_t enterLen = 0;
  struct sigaction previous[std::size(kAllSignals)] = {};
  bool installed[std::size(kAllSignals)] = {};
};

HandlerState g;

static_assert(std::atomic<bool>::is_always_lock_free, "handlers need lock-free flags");

void WriteRaw(int fd, const char* bytes, std::size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, bytes, len);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    len -= static_cast<std::size_t>(n);
  }
}

// Puts the terminal back as it was found. Async-signal-safe.
void RestoreTerminal() {
  if (g.shapeSent.load()) WriteRaw(g.outFd, g.restoreShape, g.restoreShapeLen);
  WriteRaw(g.outFd, g.restore, g.restoreLen);
  tcsetattr(g.inFd, TCSANOW, &g.original);
}

// Raw mode and our terminal modes again. Async-signal-safe.
void EnterTerminal() {
  tcsetattr(g.inFd, TCSANOW, &g.raw);
  WriteRaw(g.outFd, g.enter, g.enterLen);
}

void Wake() {
  char c = 0;
  if (g.wakeFd >= 0) {
    ssize_t n = write(g.wakeFd, &c, 1);  // a full pipe already wakes the poll
    (void)n;
  }
}

bool Owned() { return g.active.load() && !g.released.load(); }

void OnFatal(int sig) {
  // An outside program that has the terminal gets Ctrl-C and Ctrl-\ itself.
  if (g.released.load() && (sig == SIGINT || sig == SIGQUIT)) return;
  if (Owned()) RestoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns: the exit status tells the signal
}

void OnStop(int) {
  int savedErrno = errno;
  bool owned = Owned();
  if (owned) RestoreTerminal();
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

void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kAllSignals); ++i) {
    int sig = kAllSignals[i];
    struct sigaction sa = {};
    sigemptyset(&sa.sa_mask);
    for (int s : kAllSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    if (sig == SIGTSTP) {
      sa.sa_handler = OnStop;
    } else if (sig == SIGWINCH || sig == SIGCONT) {
      sa.sa_handler = OnWake;
    } else {
      sa.sa_handler = OnFatal;
    }
    struct sigaction old = {};
    sigaction(sig, nullptr, &old);
    // A signal the program was started to ignore (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    g.installed[i] = sigaction(sig, &sa, &g.previous[i]) == 0;
  }
}

void RemoveHandlers() {
  for (std::size_t i = 0; i < std::size(kAllSignals); ++i) {
    if (g.installed[i]) sigaction(kAllSignals[i], &g.previous[i], nullptr);
    g.installed[i] = false;
  }
}

// Blocks the handled signals for a scope, so that a handler never writes its
// bytes into the middle of ours.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kAllSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t old_;
};

void RestoreAtExit() {
  if (Owned()) RestoreTerminal();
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
  int pipeFds[2];
  if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    error = ErrnoText("Telorin cannot set up its signal pipe");
    return nullptr;
  }

  std::string restore = "\x1b[0m";
  std::string enter = kWrapOff;
  if (caps.mouse) {
    restore += kMouseOff;
    enter += kMouseOn;
  }
  restore += kWrapOn + caps.showCursor;
  std::string restoreShape = caps.resetCursorShape.empty() ? "\x1b[0 q" : caps.resetCursorShape;
  if (!CopyInto(g.restore, sizeof g.restore, g.restoreLen, restore) ||
      !CopyInto(g.restoreShape, sizeof g.restoreShape, g.restoreShapeLen, restoreShape) ||
      !CopyInto(g.enter, sizeof g.enter, g.enterLen, enter)) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    error = "Telorin cannot use this terminal type: its control strings are too long.";
    return nullptr;
  }
  g.inFd = inFd;
  g.outFd = outFd;
  g.wakeFd = pipeFds[1];
  g.original = original;
  g.raw = RawMode(original);
  g.released.store(false);
  g.shapeSent.store(false);
  g.resized.store(false);
  g.continued.store(false);

  static const bool atExitRegistered = std::atexit(RestoreAtExit) == 0;
  (void)atExitRegistered;

  std::unique_ptr<TerminalMachine> m(new TerminalMachine(inFd, outFd, pipeFds[0], caps));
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
                                          caps.hideCursor, caps.showCursor}),
      decoder_([&] {
        std::vector<terminal::KeySequence> keys = caps.keys;
        const auto& builtin = terminal::BuiltinKeySequences();
        keys.insert(keys.end(), builtin.begin(), builtin.end());
        return keys;
      }()),
      mouseEnabled_(caps.mouse) {
  screen_.Fill(' ', 7);
  CheckSize();
}

TerminalMachine::~TerminalMachine() {
  if (!released_) Draw(false);
  {
    SignalBlock block;
    if (Owned()) {
      if (g.shapeSent.load()) WriteRaw(g.outFd, g.restoreShape, g.restoreShapeLen);
      WriteRaw(g.outFd, g.restore, g.restoreLen);
      tcsetattr(g.inFd, TCSADRAIN, &g.original);
    }
    g.active.store(false);
    RemoveHandlers();
    close(g.wakeFd);
    g.wakeFd = -1;
  }
  close(wakeFd_);
}

Millis TerminalMachine::MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

LocalTime TerminalMachine::Now() {
  time_t t = time(nullptr);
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

// Not yet wired to a device: every open fails as a port that cannot be opened.
std::unique_ptr<SerialPort> TerminalMachine::OpenSerialPort(int n, long) {
  throw Failure("COM" + std::to_string(n) + ": no serial port support yet");
}

void TerminalMachine::Beep() { Write("\a"); }

void TerminalMachine::Click() {
  Millis now = MonotonicMs();
  if (now - lastClick_ < 100) return;
  lastClick_ = now;
  Write("\a");
}

void TerminalMachine::WatchFd(int fd) {
  if (std::find(watched_.begin(), watched_.end(), fd) == watched_.end()) watched_.push_back(fd);
}

void TerminalMachine::UnwatchFd(int fd) { std::erase(watched_, fd); }

void TerminalMachine::Write(const std::string& bytes) {
  if (bytes.empty()) return;
  SignalBlock block;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(outFd_, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<std::size_t>(n);
      bytesSent_ += static_cast<std::uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{outFd_, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      return;  // the terminal is gone; the hang-up ends the program
    }
  }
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

bool TerminalMachine::HandleSignals() {
  char buf[64];
  while (read(wakeFd_, buf, sizeof buf) > 0) {
  }
  bool changed = false;
  if (g.continued.exchange(false)) {
    // Stopped by Ctrl-Z or otherwise: the terminal may have been used since.
    if (!released_) {
      EnterTerminal();
      bytesSent_ += g.enterLen;
    }
    renderer_.Invalidate();
    CheckSize();
    changed = true;
  }
  if (g.resized.exchange(false)) {
    CheckSize();
    renderer_.Invalidate();
    changed = true;
  }
  return changed;
}

bool TerminalMachine::ReadInput() {
  if (released_ || inputGone_) return false;
  bool got = false;
  char buf[4096];
  for (int chunk = 0; chunk < 16; ++chunk) {  // bounded, so a flood cannot hold us here
    ssize_t n = read(inFd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)), MonotonicMs());
      got = true;
      if (static_cast<std::size_t>(n) < sizeof buf) break;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno == EIO) inputGone_ = true;
      break;
    }
  }
  return got;
}

bool TerminalMachine::Pump() {
  bool news = HandleSignals();
  ReadInput();
  decoder_.Expire(MonotonicMs());
  bool mouse = false;
  while (auto report = decoder_.TakeMouse()) {
    if (!mouseEnabled_) continue;
    mouse_.Apply(*report);
    mouse = true;
  }
  return news || mouse || decoder_.HasInput();
}

int TerminalMachine::ReadKey() {
  Pump();
  return decoder_.TakeKey();
}

void TerminalMachine::FlushKeyboard() {
  Pump();
  decoder_.DiscardKeys();
}

MouseState TerminalMachine::Mouse() {
  if (!mouseEnabled_) return MouseState{};
  Pump();
  return mouse_.Take();
}

void TerminalMachine::Present() { Draw(true); }

void TerminalMachine::Draw(bool mayWait) {
  if (released_) return;
  HandleSignals();
  if (rows_ < kScreenRows || cols_ < kScreenCols) {
    if (!mayWait) return;
    WaitForSize();
  }
  std::string out;
  renderer_.Render(screen_, out);
  if (renderer_.CursorShapeSent()) g.shapeSent.store(true);
  Write(out);
}

void TerminalMachine::WaitForSize() {
  if (!resizeAsked_) {
    Write(kResizeRequest);
    resizeAsked_ = true;
  }
  bool redraw = true;
  int shownRows = 0, shownCols = 0;
  for (;;) {
    if (HandleSignals()) redraw = true;
    if (rows_ >= kScreenRows && cols_ >= kScreenCols) break;
    if (redraw || rows_ != shownRows || cols_ != shownCols) {
      // Wrapping on, so the notice stays readable on a narrow terminal.
      Write(std::string("\x1b[0m\x1b[H\x1b[2J") + kWrapOn +
            "Telorin needs a terminal of at least 80 x 25; this one is " + std::to_string(cols_) +
            " x " + std::to_string(rows_) + "." + kWrapOff);
      shownRows = rows_;
      shownCols = cols_;
      redraw = false;
    }
    pollfd p{wakeFd_, POLLIN, 0};
    poll(&p, 1, -1);  // only a signal (resize, continue) can change anything
  }
  renderer_.Invalidate();
}

void TerminalMachine::Idle(Millis deadline) {
  Present();
  std::vector<pollfd> fds;
  for (;;) {
    if (Pump()) return;
    Millis now = MonotonicMs();
    if (now >= deadline) return;
    Millis until = std::min(deadline, decoder_.Deadline());
    int timeout =
        until == kNoDeadline ? -1 : static_cast<int>(std::clamp<Millis>(until - now, 0, INT_MAX));
    fds.clear();
    fds.push_back({wakeFd_, POLLIN, 0});
    if (!inputGone_) fds.push_back({inFd_, POLLIN, 0});
    for (int fd : watched_) fds.push_back({fd, POLLIN, 0});
    int r = poll(fds.data(), fds.size(), timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      return;
    }
    std::size_t first = 1;
    if (!inputGone_) {
      first = 2;
      if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[1].revents & POLLIN)) {
        inputGone_ = true;
      }
    }
    if (inputGone_ && !hangupRaised_) {
      // The terminal hung up: end as a SIGHUP does (restored, re-raised). If
      // SIGHUP is ignored the program goes on without terminal input.
      hangupRaised_ = true;
      raise(SIGHUP);
      return;
    }
    for (std::size_t i = first; i < fds.size(); ++i) {
      if (fds[i].revents) return;
    }
  }
}

void TerminalMachine::ReleaseTerminal() {
  if (released_) return;
  Draw(false);
  SignalBlock block;
  if (g.shapeSent.load()) WriteRaw(g.outFd, g.restoreShape, g.restoreShapeLen);
  WriteRaw(g.outFd, g.restore, g.restoreLen);
  tcsetattr(g.inFd, TCSADRAIN, &g.original);
  g.released.store(true);
  released_ = true;
}

void TerminalMachine::ReclaimTerminal() {
  if (!released_) return;
  {
    SignalBlock block;
    g.released.store(false);
    released_ = false;
    EnterTerminal();
  }
  renderer_.Invalidate();
  CheckSize();
}

}  // namespace telorin
