// The save lock: flock on a small lock file in the working directory. A wait
// for it blocks a helper thread in flock while this thread sleeps on a
// condition with a timeout, so the watcher is told each second and nothing
// spins.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/files.h"
#include "platform/posix/files/files_internal.h"
#include "platform/posix/files/save_lock_faults.h"

namespace telorin::files {
namespace {

std::atomic<int> injectedError{0};
std::atomic<bool> heldHere{false};
std::atomic<bool> toldUnlocked{false};
std::atomic<SaveLockWatcher*> watcher{nullptr};

// What a process without a watcher does: one line each on standard error.
class StandardErrorWatcher : public SaveLockWatcher {
 public:
  void Unlocked(const std::string& why) override {
    Say("saving without the save lock: " + why);
  }
  int Waiting(const std::string& holder) override {
    if (!told_) {
      Say(holder.empty() ? "waiting for another Telorin program to finish saving..."
                         : "waiting for another Telorin program (" + holder +
                               ") to finish saving...");
      told_ = true;
    }
    return 1000;
  }
  void Waited() override { told_ = false; }

 private:
  static void Say(const std::string& line) {
    const std::string text = std::string(program_invocation_short_name) + ": " + line + "\n";
    if (::write(STDERR_FILENO, text.data(), text.size()) < 0) return;  // nobody to tell
  }
  bool told_ = false;
};

SaveLockWatcher& Watcher() {
  static StandardErrorWatcher standardError;
  SaveLockWatcher* w = watcher.load();
  return w ? *w : standardError;
}

int Flock(int fd, int how) {
  if (const int e = injectedError.load()) return errno = e, -1;
  return ::flock(fd, how);
}

// Opens the lock file for reading and writing, or for reading where another
// user's lock file allows no more (a local lock needs no more). -1 with errno.
int OpenLockFile() {
  const int flags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(kSaveLockFile, O_RDWR | flags, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS))
    fd = ::open(kSaveLockFile, O_RDONLY | flags, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;  // not a regular file
    return -1;
  }
  return fd;
}

// The holder's "pid N name" as it wrote it, cleaned to printable ASCII; empty
// when the file names no process that is there (a holder that writes nothing,
// such as a script, leaves the file as the last holder emptied it).
std::string HolderOf(int fd) {
  char buf[64];
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  std::string holder;
  for (ssize_t i = 0; i < n; ++i) {
    if (buf[i] == '\n') break;
    if (buf[i] >= 0x20 && buf[i] < 0x7F) holder += buf[i];
  }
  long pid = 0;
  if (std::sscanf(holder.c_str(), "pid %ld", &pid) != 1 || pid <= 0) return "";
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return "";
  return holder;
}

void WriteHolder(int fd) {
  const std::string me =
      "pid " + std::to_string(::getpid()) + " " + program_invocation_short_name + "\n";
  // Best effort: a lock file that cannot be written still locks.
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, me.data(), me.size(), 0) < 0) return;
}

// Blocks in flock on a helper thread; tells the watcher each time its
// interval passes. Returns flock's result (0, or an errno value).
int WaitForLock(int fd) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  int error = 0;
  auto lock = [fd] {
    while (Flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) return errno;
    return 0;
  };
  SaveLockWatcher& w = Watcher();
  const std::string holder = HolderOf(fd);
  std::thread locker;
  try {
    locker = std::thread([&] {
      const int e = lock();
      std::lock_guard<std::mutex> g(m);
      done = true;
      error = e;
      cv.notify_one();
    });
  } catch (const std::system_error&) {
    return lock();  // no thread to be had: a plain wait, untold
  }
  std::unique_lock<std::mutex> g(m);
  bool told = false;
  auto next = std::chrono::milliseconds(1000);
  while (!cv.wait_for(g, next, [&] { return done; })) {
    g.unlock();
    try {
      next = std::chrono::milliseconds(std::max(1, w.Waiting(holder)));
    } catch (...) {
      next = std::chrono::milliseconds(1000);  // the locker thread must be waited for
    }
    told = true;
    g.lock();
  }
  g.unlock();
  locker.join();
  try {
    if (told) w.Waited();
  } catch (...) {
    // The lock is held; what the watcher shows is its own affair.
  }
  return error;
}

}  // namespace

namespace testing {
void FailSaveLocksWith(int error) {
  injectedError = error;
  toldUnlocked = false;
}
}  // namespace testing

SaveLockWatcher* WatchSaveLock(SaveLockWatcher* w) { return watcher.exchange(w); }

SaveLock::SaveLock() {
  const internal::DirectoryChange change;
  if (heldHere.exchange(true)) throw SaveLockHeldTwice();
  int fd = -1;
  try {
    fd = OpenLockFile();
    Take(fd);
  } catch (...) {
    if (fd >= 0 && fd_ < 0) ::close(fd);
    heldHere = false;
    throw;
  }
}

void SaveLock::Take(int& fd) {
  std::string why;
  if (fd < 0) {
    why = std::string("cannot open ") + kSaveLockFile + ": " + std::strerror(errno);
  } else {
    int error = 0;
    while (Flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      error = errno == EWOULDBLOCK ? WaitForLock(fd) : errno;
      break;
    }
    if (error == 0) {
      fd_ = fd;
      WriteHolder(fd_);
      return;
    }
    ::close(fd);
    fd = -1;
    why = std::string("cannot lock ") + kSaveLockFile + ": " + std::strerror(error);
  }
  // Held no lock, yet this process is inside a save all the same.
  if (!toldUnlocked.exchange(true)) Watcher().Unlocked(why);
}

SaveLock::~SaveLock() {
  if (fd_ >= 0) {
    if (::ftruncate(fd_, 0) != 0) {
      // The name stays; a reader checks that its process is there.
    }
    ::close(fd_);  // closing the only descriptor releases the lock
  }
  heldHere = false;
}

}  // namespace telorin::files
