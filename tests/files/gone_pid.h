// A process id that no process holds any more.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace telorin::files {

// The id of a process that has ended and been reaped.
inline pid_t GonePid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A child that has ended but is not reaped yet: a zombie, which a signal test
// (kill with signal 0) still finds. Reaped when the object goes.
class ZombieChild {
 public:
  ZombieChild() : pid_(::fork()) {
    if (pid_ == 0) ::_exit(0);
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT);
  }
  ~ZombieChild() { ::waitpid(pid_, nullptr, 0); }
  ZombieChild(const ZombieChild&) = delete;
  ZombieChild& operator=(const ZombieChild&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

}  // namespace telorin::files
