#include "platform/posix/serial/serial_device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/clocks.h"
#include "platform/posix/serial/port_sharing.h"

namespace telorin::serial {
namespace {

// The fds that carry an exclusive flag, where a signal handler can find them.
std::atomic<int> exclusiveFds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
static_assert(std::atomic<int>::is_always_lock_free, "handlers need lock-free slots");

void NoteExclusive(int fd) {
  for (std::atomic<int>& slot : exclusiveFds) {
    int empty = -1;
    if (slot.compare_exchange_strong(empty, fd)) return;
  }
}

void ForgetExclusive(int fd) {
  for (std::atomic<int>& slot : exclusiveFds) {
    int mine = fd;
    if (slot.compare_exchange_strong(mine, -1)) return;
  }
}

constexpr int kLineStepMs = 20;  // how often a modem line is looked at while waited for
// A read larger than a line discipline hands over at once: a short read then
// means the device is empty, without a read that finds nothing.
constexpr std::size_t kReadChunk = 16384;
constexpr int kReadChunks = 4;  // per drain, so a flood cannot hold a wait

struct Speed {
  long baud;
  speed_t code;
};

constexpr Speed kSpeeds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

std::optional<speed_t> SpeedCode(long baud) {
  for (const Speed& s : kSpeeds) {
    if (s.baud == baud) return s.code;
  }
  return std::nullopt;
}

std::string PortName(int n) { return "COM" + std::to_string(n); }

[[noreturn]] void Fail(const std::string& port, const std::string& what, int error = 0) {
  std::string text = port + ": " + what;
  if (error != 0) text += " (" + std::string(std::strerror(error)) + ")";
  throw Failure(text);
}

// An fd that closes itself unless released.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = other.release();
    }
    return *this;
  }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

std::string BaseName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The lock-file name other programs use for the device behind `path`.
std::string LockName(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  std::string device = real ? real : path;
  std::free(real);
  return "LCK.." + BaseName(device);
}

// Sets the line up as far as the device allows. A device keeps what it can
// hold and runs with that: a pseudo-terminal takes raw mode and speed but
// stays 8N1, and refuses (EINVAL) a request that differs only in what it
// cannot hold, which it then already has.
void ConfigureLine(int fd, speed_t speed) {
  termios current{};
  if (tcgetattr(fd, &current) != 0) return;
  termios wanted = ModemModes(current, speed);
  tcsetattr(fd, TCSANOW, &wanted);
}

// True when `fd` is the device of one of `terminalFds`, or the controlling
// terminal of this program's session (as "/dev/tty" names it).
bool IsOwnTerminal(int fd, const std::vector<int>& terminalFds) {
  struct stat port {};
  if (fstat(fd, &port) != 0) return false;
  for (int t : terminalFds) {
    struct stat term {};
    if (fstat(t, &term) == 0 && S_ISCHR(term.st_mode) && term.st_rdev == port.st_rdev) return true;
  }
  const pid_t session = tcgetsid(fd);
  return session != -1 && session == getsid(0);
}

// Unix 98 pseudo-terminal slaves: device majors 136 to 143.
bool IsPseudoTerminal(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 &&
         major(st.st_rdev) <= 143;
}

int ModemLines(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0 ? bits : -1;
}

}  // namespace

termios ModemModes(termios t, speed_t speed) {
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | PARODD | CRTSCTS);
  t.c_cflag |= CS7 | PARENB | CLOCAL | HUPCL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // One byte makes the line readable: poll then reports only bytes, and with
  // O_NONBLOCK a read of nothing is EAGAIN, so 0 means the line hung up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return t;
}

std::string DevicePath(int n) {
  std::string name = files::ResolveName(PortName(n));
  struct stat st {};
  if (lstat(name.c_str(), &st) == 0) return name;
  return "/dev/ttyS" + std::to_string(n - 1);
}

bool LockFileIsLive(const std::string& path) {
  // Non-blocking and not followed: a lock directory is writable by anyone.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  OwnedFd owned(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char buf[64];
  ssize_t n = read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  long long pid = 0;
  auto isText = [&](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '\n'; };
  if (n == 4 && !std::all_of(buf, buf + 4, isText)) {
    std::int32_t binary = 0;  // the old binary form: a native int
    std::memcpy(&binary, buf, sizeof binary);
    pid = binary;
  } else {
    ssize_t i = 0;
    while (i < n && buf[i] == ' ') ++i;
    for (; i < n && buf[i] >= '0' && buf[i] <= '9' && pid <= INT_MAX; ++i) {
      pid = pid * 10 + (buf[i] - '0');
    }
  }
  if (pid <= 0 || pid > INT_MAX || pid == getpid()) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void ClearExclusiveFlags() {
  for (std::atomic<int>& slot : exclusiveFds) {
    int fd = slot.load();
    if (fd >= 0) ioctl(fd, TIOCNXCL);
  }
}

bool AwaitModemLine(const std::function<int()>& lines, int bit, int timeoutMs) {
  long long deadline = clocks::MonotonicMs() + timeoutMs;
  for (;;) {
    int now = lines();
    if (now < 0 || (now & bit)) return true;
    long long left = deadline - clocks::MonotonicMs();
    if (left <= 0) return false;
    poll(nullptr, 0, static_cast<int>(std::min<long long>(left, kLineStepMs)));
  }
}

std::unique_ptr<PosixSerialPort> OpenPort(int n, long baud, PortSet* set,
                                          const PortOptions& options) {
  const std::string port = PortName(n);
  if (n < 1) Fail(port, "no such port");
  std::optional<speed_t> speed = SpeedCode(baud);
  if (!speed) Fail(port, "the speed " + std::to_string(baud) + " is not supported");
  const std::string path = DevicePath(n);

  OwnedFd fd(-1);
  // Opened and locked, or false when another holder has it.
  auto tryOpen = [&]() -> bool {
    OwnedFd f(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (f.get() < 0 && errno == EBUSY) return false;  // held for exclusive use
    if (f.get() < 0) Fail(port, "cannot be opened", errno);
    if (!isatty(f.get())) Fail(port, "is not a serial device");
    if (IsOwnTerminal(f.get(), options.terminalFds)) Fail(port, "is the program's own terminal");
    for (const std::string& dir : options.lockDirs) {
      if (LockFileIsLive(dir + "/" + LockName(path))) {
        throw PortInUse(port + ": is in use by another program");
      }
    }
    if (flock(f.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    fd = std::move(f);
    return true;
  };
  if (!tryOpen() && !AskListenerToLetGo(tryOpen, options.shareWaitMs)) {
    throw PortInUse(port + ": is in use by another program");
  }
  // A pseudo-terminal keeps the exclusive flag when its user is killed
  // outright (the other side keeps the device), so it would refuse everyone
  // after: there the flock and the lock files alone keep the port ours.
  bool exclusive = !IsPseudoTerminal(fd.get()) && ioctl(fd.get(), TIOCEXCL) == 0;

  std::unique_ptr<PosixSerialPort> result(
      new PosixSerialPort(port, fd.release(), exclusive, options.sendStallMs));
  ConfigureLine(result->fd(), *speed);
  tcflush(result->fd(), TCIFLUSH);  // nothing left over from an earlier user of the line
  int handle = result->fd();
  auto lines = [handle] { return ModemLines(handle); };
  if (!AwaitModemLine(lines, TIOCM_DSR, options.lineWaitMs))
    Fail(port, "the modem is not ready (DSR off)");
  if (!AwaitModemLine(lines, TIOCM_CTS, options.lineWaitMs))
    Fail(port, "the modem is not ready (CTS off)");
  if (set) {
    set->ports_.push_back(result.get());
    result->set_ = set;
  }
  return result;
}

PosixSerialPort::PosixSerialPort(std::string name, int fd, bool exclusive, int sendStallMs)
    : name_(std::move(name)), fd_(fd), exclusive_(exclusive), sendStallMs_(sendStallMs) {
  if (exclusive_) NoteExclusive(fd_);
}

PosixSerialPort::~PosixSerialPort() {
  if (set_) {
    std::erase(set_->ports_, this);
    std::erase(set_->polled_, this);
  }
  // The exclusive flag of a pseudo-terminal outlives the close.
  if (exclusive_) {
    ForgetExclusive(fd_);
    ioctl(fd_, TIOCNXCL);
  }
  close(fd_);
  TellListenerPortClosed();
}

void PosixSerialPort::Send(std::string_view bytes) {
  // Failures name the port, never the bytes: they may hold a card number.
  if (dead_) Fail(name_, "cannot send: the port has hung up");
  long long stallEnd = clocks::MonotonicMs() + sendStallMs_;
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      stallEnd = clocks::MonotonicMs() + sendStallMs_;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      long long left = stallEnd - clocks::MonotonicMs();
      if (left <= 0) Fail(name_, "cannot send: the port stays blocked");
      pollfd p{fd_, POLLOUT, 0};
      int r = poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
      if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
        MarkDead();
        Fail(name_, "cannot send: the port has hung up");
      }
      continue;
    }
    int error = n < 0 ? errno : EIO;
    if (error == EIO || error == EPIPE || error == ENXIO || error == ENODEV) MarkDead();
    Fail(name_, "cannot send", error);
  }
}

std::size_t PosixSerialPort::Waiting() {
  // A port a machine watches is read where its poll reports bytes, and once
  // more here after such a read: the rest of a burst still arriving is taken
  // in the same wake, and the next wait comes all the same.
  if (set_ == nullptr || std::exchange(arriving_, false)) Drain();
  return buffer_.size();
}

std::string PosixSerialPort::Take(std::size_t n) {
  n = std::min(n, buffer_.size());
  std::string out = buffer_.substr(0, n);
  buffer_.erase(0, n);
  return out;
}

bool PosixSerialPort::Drain() {
  if (dead_) return false;
  bool got = false;
  char buf[kReadChunk];
  for (int chunk = 0; chunk < kReadChunks;) {
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n > 0) {
      buffer_.append(buf, static_cast<std::size_t>(n));
      got = true;
      ++chunk;
      if (static_cast<std::size_t>(n) < sizeof buf) break;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      MarkDead();  // 0 is a hang-up on a terminal device; anything else an error
      break;
    }
  }
  if (buffer_.size() > kMaxBuffered) buffer_.erase(0, buffer_.size() - kMaxBuffered);
  return got;
}

bool PosixSerialPort::OnPoll(short revents) {
  if (revents & POLLNVAL) {
    MarkDead();
    return false;
  }
  if (revents == 0) return false;
  bool got = Drain();
  arriving_ = got;
  if (revents & (POLLHUP | POLLERR)) MarkDead();
  return got;
}

PortSet::~PortSet() {
  for (PosixSerialPort* p : ports_) p->set_ = nullptr;
}

bool PortSet::Drain() {
  bool got = false;
  for (PosixSerialPort* p : ports_) got = p->Drain() || got;
  return got;
}

void PortSet::AddPollFds(std::vector<pollfd>& fds) {
  polled_.clear();
  for (PosixSerialPort* p : ports_) {
    if (p->Dead()) continue;
    polled_.push_back(p);
    fds.push_back({p->fd(), POLLIN, 0});
  }
}

bool PortSet::Handle(const pollfd* entries) {
  bool got = false;
  for (std::size_t i = 0; i < polled_.size(); ++i)
    got = polled_[i]->OnPoll(entries[i].revents) || got;
  polled_.clear();
  return got;
}

}  // namespace telorin::serial
