#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "platform/files.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

// A child process that, once a byte comes on `go`, takes the lock and then
// writes one byte to `done`. Forked before the parent locks, so it holds no
// copy of the parent's locked descriptor.
pid_t ChildTakingTheLock(int go, int writeEnd) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(5);
    char g = 0;
    if (::read(go, &g, 1) != 1) ::_exit(2);
    SaveLock lock;
    char c = 'x';
    ::_exit(::write(writeEnd, &c, 1) == 1 ? 0 : 1);
  }
  return pid;
}

bool ReadableWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) == 1;
}

TEST(SaveLock, ASecondProgramWaitsUntilTheFirstLetsGo) {
  ScratchDir dir;
  int fds[2];
  int go[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::pipe(go), 0);
  pid_t child = ChildTakingTheLock(go[0], fds[1]);
  ASSERT_GT(child, 0);
  std::optional<SaveLock> held;
  held.emplace();
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  EXPECT_FALSE(ReadableWithin(fds[0], 300)) << "the child took a lock that was held";
  held.reset();
  EXPECT_TRUE(ReadableWithin(fds[0], 5000)) << "the child never got the released lock";
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {fds[0], fds[1], go[0], go[1]}) ::close(fd);
}

}  // namespace
}  // namespace telorin::files
