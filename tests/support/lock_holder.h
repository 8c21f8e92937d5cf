// Other programs holding the save lock, as child processes.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/files.h"

namespace telorin::testing {

// A child that takes the lock (in the working directory), holds it for a
// while, and before it lets go looks at the directory: a save that waits for
// the lock finds that look made on the directory as it was before the save.
class LockHolder {
 public:
  // `unchanged` is asked at the end of the hold; its answer is Unchanged().
  LockHolder(int holdMs, const std::function<bool()>& unchanged) {
    int held[2];
    if (::pipe(held) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(30);
      files::SaveLock lock;
      if (::write(held[1], "h", 1) != 1) ::_exit(2);
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      ::_exit(unchanged() ? 0 : 1);
    }
    pollfd fd{held[0], POLLIN, 0};
    taken_ = pid_ > 0 && ::poll(&fd, 1, 10000) == 1;
    ::close(held[0]);
    ::close(held[1]);
  }
  ~LockHolder() {
    if (pid_ > 0 && !ended_) Unchanged();
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  // True when the child holds (or held) the lock.
  bool Taken() const { return taken_; }
  // True when the child found the directory unchanged at the end of its hold.
  bool Unchanged() {
    int status = 0;
    ended_ = true;
    return ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  bool taken_ = false;
  bool ended_ = false;
};

// Another program stopped while it holds the save lock, as Ctrl-Z stops
// one: a child that takes the lock (in the working directory) and stops
// itself; once continued it lets go and ends. Killed if never continued.
class StoppedLockHolder {
 public:
  StoppedLockHolder() {
    int held[2];
    if (::pipe(held) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      files::SaveLock lock;
      if (::write(held[1], "h", 1) != 1) ::_exit(2);
      ::raise(SIGSTOP);
      ::_exit(0);
    }
    pollfd fd{held[0], POLLIN, 0};
    int status = 0;
    stopped_ = pid_ > 0 && ::poll(&fd, 1, 10000) == 1 &&
               ::waitpid(pid_, &status, WUNTRACED) == pid_ && WIFSTOPPED(status);
    ::close(held[0]);
    ::close(held[1]);
  }
  ~StoppedLockHolder() {
    if (pid_ <= 0 || ended_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  StoppedLockHolder(const StoppedLockHolder&) = delete;
  StoppedLockHolder& operator=(const StoppedLockHolder&) = delete;

  // True when the child holds the lock and is stopped.
  bool Stopped() const { return stopped_; }
  pid_t Pid() const { return pid_; }
  void Continue() const { ::kill(pid_, SIGCONT); }
  // Waits for the continued child; true when it let go and ended well.
  bool Ended() {
    int status = 0;
    ended_ = true;
    return ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace telorin::testing
