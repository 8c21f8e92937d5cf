// A process id that no process holds any more.
#pragma once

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

}  // namespace telorin::files
