#include "platform/posix/terminal/terminal_restore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/posix/clocks.h"
#include "platform/posix/serial/serial_device.h"

namespace telorin::terminal {
namespace {

// What each handled signal does.
enum class Handling {
  kFatal,   // restore, then end as the signal does
  kCrash,   // restore, then the signal's previous disposition takes over
  kStop,    // restore, stop, and take the terminal back when continued
  kWake,    // note it and wake the wait
  kIgnore,  // ignored while the terminal is held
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
// Held off while the hold changes the terminal's modes, and while a handler
// runs. The crash signals are never held: a held fault kills at once.
constexpr int kHeldSignals[] = {SIGINT,  SIGTERM, SIGHUP,   SIGQUIT,
                                SIGABRT, SIGTSTP, SIGWINCH, SIGCONT};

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
  std::atomic<bool> active{false};    // the terminal is held
  std::atomic<bool> released{false};  // handed to an outside program
  std::atomic<bool> shapeSent{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> midOutput{false};  // a frame is partly written
  std::atomic<int> noticeRows{0};      // rows the size notice fills; 0 = no notice shown
  int inFd = -1;
  int outFd = -1;         // written without blocking
  bool outOwned = false;  // outFd was opened for the hold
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

// Writes to the non-blocking terminal, waiting for it to read until the
// monotonic clock reaches `untilMs`. Async-signal-safe.
void WriteRaw(const char* bytes, std::size_t len, long untilMs) {
  while (len > 0) {
    ssize_t n = write(g.outFd, bytes, len);
    if (n > 0) {
      bytes += n;
      len -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      long left = untilMs - clocks::MonotonicMs();
      if (left <= 0) return;
      pollfd out{g.outFd, POLLOUT, 0};
      if (poll(&out, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
    } else {
      return;  // gone
    }
  }
}

// Puts the terminal back as it was found; `wayOut` leaves the cursor on a
// fresh line below the picture. Async-signal-safe.
void RestoreTerminal(bool wayOut) {
  long until = clocks::MonotonicMs() + kRestoreWaitMs;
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
  WriteRaw(g.enter, g.enterLen, clocks::MonotonicMs() + kRestoreWaitMs);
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
  // The disposition from before the hold (a core dump, or a sanitizer's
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
    // Set in one call that also gives the previous action; a signal the
    // program was started to ignore (nohup) is ignored again at once (the
    // held ones are blocked meanwhile).
    struct sigaction& old = g.previous[i];
    if (sigaction(h.sig, &sa, &old) != 0) continue;
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) {
      sigaction(h.sig, &old, nullptr);
      continue;
    }
    g.installed[i] = true;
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

bool CopyInto(char* dst, std::size_t cap, std::size_t& len, const std::string& s) {
  if (s.size() > cap) return false;
  std::memcpy(dst, s.data(), s.size());
  len = s.size();
  return true;
}

}  // namespace

bool TerminalHeld() { return g.active.load(); }

bool SetModeBytes(const std::string& restore, const std::string& enter) {
  return CopyInto(g.restore, sizeof g.restore, g.restoreLen, restore) &&
         CopyInto(g.enter, sizeof g.enter, g.enterLen, enter);
}

std::size_t ArmRestore(const RestoreSetup& setup) {
  g.outOwned = setup.outOwned;
  g.outFlags = setup.outFlags;
  g.inFd = setup.inFd;
  g.outFd = setup.outFd;
  g.wakeFd = setup.wakeFd;
  g.original = setup.original;
  g.raw = RawMode(setup.original);
  g.released.store(false);
  g.shapeSent.store(false);
  g.resized.store(false);
  g.continued.store(false);
  g.midOutput.store(false);

  static const bool atExitRegistered = std::atexit(RestoreAtExit) == 0;
  (void)atExitRegistered;

  SignalBlock block;
  InstallHandlers();
  g.active.store(true);
  EnterTerminal();
  return g.enterLen;
}

std::size_t EnterAgain() {
  EnterTerminal();
  return g.enterLen;
}

void DisarmRestore(bool restore, bool wayOut) {
  SignalBlock block;
  if (Owned() && restore) RestoreTerminal(wayOut);
  g.active.store(false);
  RemoveHandlers();
  close(g.wakeFd);
  g.wakeFd = -1;
  if (g.outOwned) close(g.outFd);
  g.outOwned = false;
  g.outFd = -1;
}

void LendTerminal(bool restore) {
  SignalBlock block;
  if (Owned() && restore) RestoreTerminal(false);
  SetIgnored(false);
  g.released.store(true);
}

void TakeBackTerminal() {
  SignalBlock block;
  SetIgnored(true);
  g.released.store(false);
  EnterTerminal();
}

void EndAsHungUp() {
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

void NoteWriting(bool midOutput) { g.midOutput.store(midOutput); }
void NoteCursorShapeSent() { g.shapeSent.store(true); }
void NoteNoticeRows(int rows) { g.noticeRows.store(rows); }
bool ContinuedPending() { return g.continued.load(); }
bool TakeContinued() { return g.continued.exchange(false); }
bool TakeResized() { return g.resized.exchange(false); }

}  // namespace telorin::terminal
