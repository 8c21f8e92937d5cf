#include "modemsim/pty_modem.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace telorin::modemsim {
namespace {

constexpr const char* kPtyDir = "/dev/pts/";
// Without pidfd the followed process is looked at this often.
constexpr int kPidCheckMs = 1000;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The target of a symbolic link; empty when `path` is none.
std::string LinkTarget(const std::string& path) {
  char buf[4096];
  ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n <= 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Writes all of `bytes` unless the reader's buffer is full; the rest is then
// lost, as on a serial line nobody reads.
void WriteSome(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Millis NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

PtyModem::~PtyModem() {
  RemoveLink();
  CloseFd(master_);
  CloseFd(slave_);
  CloseFd(notify_);
  CloseFd(signals_);
  CloseFd(pidfd_);
  CloseFd(log_);
}

bool PtyModem::Start(std::string& error) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    error = SystemError("pseudo-terminal");
    return false;
  }
  const char* name = ptsname(master_);
  if (name == nullptr) {
    error = SystemError("pseudo-terminal name");
    return false;
  }
  device_ = name;
  slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave_ < 0) {
    error = SystemError(device_);
    return false;
  }
  // Raw from the start, so nothing written to the master comes back as an
  // echo before the program sets the line up.
  termios t{};
  if (tcgetattr(slave_, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
  }
  // Without a watch on the device (no inotify left) the modem cannot tell a
  // closed port from an open one, and answers as if it were open.
  notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify_ >= 0 && inotify_add_watch(notify_, device_.c_str(),
                                        IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
    CloseFd(notify_);
  }
  if (notify_ < 0) clients_ = 1;

  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  signals_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signals_ < 0) {
    error = SystemError("signals");
    return false;
  }
  signal(SIGPIPE, SIG_IGN);

  if (options_.untilPid > 0) {
    if (kill(options_.untilPid, 0) != 0 && errno == ESRCH) {
      error = "process " + std::to_string(options_.untilPid) + " does not exist";
      return false;
    }
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, options_.untilPid, 0));
#endif
  }

  if (!options_.logFile.empty()) {
    log_ = open(options_.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log_ < 0) {
      error = SystemError(options_.logFile);
      return false;
    }
  }

  std::string link = options_.dir + "/" + options_.name;
  struct stat st {};
  if (lstat(link.c_str(), &st) == 0 &&
      !(S_ISLNK(st.st_mode) && LinkTarget(link).rfind(kPtyDir, 0) == 0)) {
    error = link + " exists and is not a link to a pseudo-terminal; left alone";
    return false;
  }
  // A new link under a temporary name, renamed over the old one.
  std::string temp = options_.dir + "/." + options_.name + ".modem" + std::to_string(getpid());
  unlink(temp.c_str());
  if (symlink(device_.c_str(), temp.c_str()) != 0) {
    error = SystemError(temp);
    return false;
  }
  if (rename(temp.c_str(), link.c_str()) != 0) {
    error = SystemError(link);
    unlink(temp.c_str());
    return false;
  }
  link_ = link;
  return true;
}

void PtyModem::RemoveLink() {
  if (link_.empty()) return;
  if (LinkTarget(link_) == device_) unlink(link_.c_str());
  link_.clear();
}

bool PtyModem::Run(std::string& error) {
  for (;;) {
    Millis now = NowMs();
    Deliver(now);
    // Output due by now went out above, so the next is at least 1 ms away.
    int timeout = -1;
    Millis next = sim_.NextOutputAt();
    if (next != kNever) timeout = static_cast<int>(std::clamp<Millis>(next - now, 1, 60'000));
    if (options_.untilPid > 0 && pidfd_ < 0 && (timeout < 0 || timeout > kPidCheckMs)) {
      timeout = kPidCheckMs;
    }
    pollfd fds[4] = {
        {master_, POLLIN, 0}, {notify_, POLLIN, 0}, {signals_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
    int r = poll(fds, pidfd_ >= 0 ? 4 : 3, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      error = SystemError("poll");
      return false;
    }
    if (fds[2].revents != 0) return true;  // asked to stop
    if (pidfd_ >= 0 && fds[3].revents != 0) return true;
    if (pidfd_ < 0 && FollowedProcessEnded()) return true;
    // Opens and closes first, so output meant for a program that has gone is
    // not read by the next one.
    if (fds[1].revents != 0) WatchOpens();
    if (fds[0].revents & POLLIN) ReadLine(NowMs());
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(fds[0].revents & POLLIN)) {
      error = "the pseudo-terminal failed";
      return false;
    }
  }
}

bool PtyModem::FollowedProcessEnded() {
  return options_.untilPid > 0 && kill(options_.untilPid, 0) != 0 && errno == ESRCH;
}

void PtyModem::Deliver(Millis now) {
  // One write for each piece the modem sends: a paced modem's bytes one by one.
  for (const std::string& bytes : sim_.TakeWrites(now)) {
    if (clients_ > 0) WriteSome(master_, bytes);
  }
}

void PtyModem::ReadLine(Millis now) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    std::string_view bytes(buf, static_cast<std::size_t>(n));
    if (log_ >= 0) WriteSome(log_, bytes);
    sim_.Receive(bytes, now);
  }
}

void PtyModem::WatchOpens() {
  alignas(inotify_event) char buf[4096];
  for (;;) {
    ssize_t n = read(notify_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (char* p = buf; p < buf + n;) {
      auto* e = reinterpret_cast<inotify_event*>(p);
      if (e->mask & IN_OPEN) ++clients_;
      if ((e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) && clients_ > 0 && --clients_ == 0) {
        // The program closed the port: the modem hangs up, and what it said
        // that nobody read is dropped, as is a lock the program left behind.
        sim_.DropDtr();
        tcflush(slave_, TCIFLUSH);
        ioctl(slave_, TIOCNXCL);
      }
      p += sizeof(inotify_event) + e->len;
    }
  }
}

}  // namespace telorin::modemsim
