/*
 * Starts a built program in a child process whose outputs go to two pipes, reads both until they
 * close, then collects the exit status. The parent must close its own copies of the write ends
 * first, or the pipes would never report their end.
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace telorin::testing {

Outcome RunProgram(const std::string& name, const std::vector<std::string>& args) {
  Outcome run;
  const char* buildDir = std::getenv("TELORIN_BUILD_DIR");
  if (buildDir == nullptr) {
    ADD_FAILURE() << "TELORIN_BUILD_DIR is not set";
    return run;
  }
  const std::string program = std::string(buildDir) + "/" + name;
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) {
    ADD_FAILURE() << "pipe failed";
    return run;
  }
  // The pointers borrow from name and args, which outlive the exec. The program sees its bare name
  // as argv[0].
  std::vector<char*> argv{const_cast<char*>(name.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // Both pipes are drained together: reading one to its end first could leave the child blocked on
  // the other, full one.
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[] = {&run.out, &run.err};
  for (int open = 2; open > 0;) {
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[512];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        into[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips negative descriptors.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // A failed exec shows as 127; a failed fork or a death by signal leaves -1.
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  return run;
}

}  // namespace telorin::testing
