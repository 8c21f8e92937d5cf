#include "platform/posix/terminal/terminal_machine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/posix/clocks.h"
#include "platform/posix/terminal/size_notice.h"
#include "platform/posix/terminal/terminal_restore.h"

namespace telorin {
namespace {

constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char kWrapOff[] = "\x1b[?7l";
constexpr char kWrapOn[] = "\x1b[?7h";
constexpr char kResizeRequest[] = "\x1b[8;25;80t";

// The terminal behind `fd` opened anew for writing without blocking: its own
// open file, so that the flag is not shared with the shell or anyone else
// writing to the terminal. -1 when it cannot be opened.
int OpenForWriting(int fd) {
  // The name /proc gives, else the C library's search; the device opened
  // is then compared with the one behind `fd`.
  char name[256];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), name, sizeof name - 1);
  if (n > 0) {
    name[n] = '\0';
  } else if (ttyname_r(fd, name, sizeof name) != 0) {
    return -1;
  }
  int out = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (out < 0) return -1;
  struct stat a {
  }, b{};
  if (fstat(fd, &a) != 0 || fstat(out, &b) != 0 || !S_ISCHR(a.st_mode) || !S_ISCHR(b.st_mode) ||
      a.st_rdev != b.st_rdev) {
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
  return TerminalMachine::Open(STDIN_FILENO, STDOUT_FILENO, term ? term : "", error);
}

std::unique_ptr<TerminalMachine> OpenTerminalOn(int inFd, int outFd, const std::string& term,
                                                std::string& error) {
  if (!isatty(inFd) || !isatty(outFd)) {
    error = "Telorin needs a terminal: its input or output is not one.";
    return nullptr;
  }
  return TerminalMachine::Open(inFd, outFd, term, error);
}

std::unique_ptr<TerminalMachine> TerminalMachine::Open(int inFd, int outFd,
                                                       const std::string& term,
                                                       std::string& error) {
  if (term.empty()) {
    error = "Telorin needs to know the terminal type: TERM is not set.";
    return nullptr;
  }
  if (term == "dumb") {
    error = "Telorin cannot work on a \"dumb\" terminal: it needs cursor movement and colours.";
    return nullptr;
  }
  if (terminal::TerminalHeld()) {
    error = "Telorin already has the terminal open.";
    return nullptr;
  }
  terminal::TerminalCaps caps;
  if (!terminal::LoadTerminalCaps(term, caps, error)) return nullptr;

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
  if (!terminal::SetModeBytes(restore, enter)) {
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
  terminal::RestoreSetup setup;
  setup.inFd = inFd;
  setup.outFd = OpenForWriting(outFd);
  setup.outOwned = setup.outFd >= 0;
  if (!setup.outOwned) {
    setup.outFd = outFd;
    int flags = fcntl(outFd, F_GETFL);
    if (flags != -1 && !(flags & O_NONBLOCK)) setup.outFlags = flags;
  }
  setup.wakeFd = pipeFds[1];
  setup.original = original;

  std::unique_ptr<TerminalMachine> m(new TerminalMachine(inFd, setup.outFd, pipeFds[0], caps));
  m->bytesSent_ += terminal::ArmRestore(setup);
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
  terminal::DisarmRestore(!gone_, !drawn);
  close(wakeFd_);
}

Millis TerminalMachine::MonotonicMs() { return clocks::MonotonicMs(); }

// The clock MsToNextSecond reads.
LocalTime TerminalMachine::Now() { return clocks::LocalTimeNow(); }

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
  terminal::NoteWriting(true);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // Stopped and continued meanwhile: a full repaint follows, the rest is moot.
    if (terminal::ContinuedPending()) break;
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
  terminal::NoteWriting(false);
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
  const bool continued = terminal::TakeContinued();
  const bool resized = terminal::TakeResized();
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
    if (!released_) bytesSent_ += terminal::EnterAgain();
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
  terminal::NoteNoticeRows(0);
  if (renderer_.CursorShapeSent()) terminal::NoteCursorShapeSent();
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
  terminal::NoteNoticeRows(row);
  noticeShown_ = true;
  renderer_.Invalidate();  // the picture is repainted in full once it fits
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
    if (gone_) terminal::EndAsHungUp();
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
    if (gone_) terminal::EndAsHungUp();
    if (portBytes) return;
  }
}

void TerminalMachine::ReleaseTerminal() {
  if (released_) return;
  Draw();
  terminal::LendTerminal(!gone_);
  released_ = true;
}

void TerminalMachine::ReclaimTerminal() {
  if (!released_) return;
  terminal::TakeBackTerminal();
  released_ = false;
  CheckSize();
  Invalidate();
}

}  // namespace telorin
