/*
 * Checks the lock that keeps two programs from saving in one directory at the same time. Child
 * processes play the other program, since a second lock within one process is a fault and not a
 * wait. Pipes and a stopped holder fix the order of events between the processes, and a watcher
 * records what the lock reports while it waits or when it cannot be had.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/files/save_lock_faults.h"
#include "support/lock_holder.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;
using telorin::testing::StoppedLockHolder;

// A child process that, once a byte comes on `go`, takes the lock and then
// writes one byte to `done`. Forked before the parent locks, so it holds no
// copy of the parent's locked descriptor.
pid_t ChildTakingTheLock(int go, int writeEnd) {
  // The alarm ends the child if it is still blocked after five seconds, so a lock that is never
  // released cannot leave it hanging. Death by the alarm is no normal exit, and the parent's check
  // of the status then fails.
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
  // A timeout gives 0 and an error gives -1, so both count as not readable.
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
  // An optional lets the test release the lock at a chosen point with reset(), while the child is
  // waiting for it.
  std::optional<SaveLock> held;
  held.emplace();
  // The child starts on the lock after this byte, when the parent already holds it; without the
  // byte the child could win the race.
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  EXPECT_FALSE(ReadableWithin(fds[0], 300)) << "the child took a lock that was held";
  held.reset();
  EXPECT_TRUE(ReadableWithin(fds[0], 5000)) << "the child never got the released lock";
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {fds[0], fds[1], go[0], go[1]}) ::close(fd);
}

// Records what the lock tells; each Waiting also runs `onWait`.
struct Recorder : SaveLockWatcher {
  // Keeps the watcher that was set before, and the destructor puts it back, so no pointer to a
  // dead recorder stays registered.
  Recorder() : before(WatchSaveLock(this)) {}
  ~Recorder() override { WatchSaveLock(before); }
  void Unlocked(const std::string& why) override { told.push_back("unlocked: " + why); }
  int Waiting(const std::string& holder) override {
    told.push_back("waiting: " + holder);
    if (onWait) onWait();
    return 200;
  }
  void Waited() override { told.push_back("waited"); }
  SaveLockWatcher* before;
  std::function<void()> onWait;
  std::vector<std::string> told;
};

TEST(SaveLock, IsAHiddenOwnerOnlyFileInTheDirectory) {
  ScratchDir dir;
  {
    SaveLock lock;
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(dir.Read(kSaveLockFile), "pid " + std::to_string(::getpid()) + " " +
                                           program_invocation_short_name + "\n");
  }
  // lstat does not follow links, so a symbolic link in place of the lock file would fail the next
  // check.
  struct stat st {};
  ASSERT_EQ(::lstat(kSaveLockFile, &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The file stays after the release but is emptied, so it names nobody until the next holder
  // writes its own id.
  EXPECT_EQ(dir.Read(kSaveLockFile), "") << "a holder that let go still named";
  EXPECT_TRUE(Matching("*.lst").empty());
  EXPECT_TRUE(Matching("*.log").empty());
}

TEST(SaveLock, WhereNoLockCanBeHadTheSaveGoesOnAndIsToldOnce) {
  for (int error : {EBADF, ENOLCK, EOPNOTSUPP}) {
    SCOPED_TRACE(error);
    ScratchDir dir;
    Recorder r;
    testing::FailSaveLocksWith(error);
    // Two failed locks in a row must leave a single message in `told`.
    for (int i = 0; i < 2; ++i) {
      SaveLock lock;
      EXPECT_FALSE(lock.Held());
    }
    // Zero ends the forced failure, so the next lock is a real one; it adds nothing to `told`.
    testing::FailSaveLocksWith(0);
    SaveLock lock;
    EXPECT_TRUE(lock.Held());
    EXPECT_EQ(r.told, std::vector<std::string>{"unlocked: cannot lock .telorin.lock: " +
                                               std::string(std::strerror(error))});
  }
}

TEST(SaveLock, NeverOpensItsFileThroughALink) {
  ScratchDir dir;
  Recorder r;
  testing::FailSaveLocksWith(0);
  dir.Write("target", "keep\n");
  ASSERT_EQ(::symlink("target", kSaveLockFile), 0);
  {
    SaveLock lock;
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_EQ(dir.Read("target"), "keep\n");
  ASSERT_EQ(r.told.size(), 1u);
  // rfind with position 0 tests for a prefix, which leaves the system's error text after it open.
  EXPECT_EQ(r.told[0].rfind("unlocked: cannot open .telorin.lock: ", 0), 0u) << r.told[0];
}

TEST(SaveLock, TakenTwiceInOneProcessIsAFault) {
  ScratchDir dir;
  {
    SaveLock lock;
    // The failed second attempt must not release the first lock, hence the check after it.
    EXPECT_THROW(SaveLock{}, SaveLockHeldTwice);
    EXPECT_TRUE(lock.Held());
  }
  SaveLock again;  // let go, it can be taken again
  EXPECT_TRUE(again.Held());
}

// The wait for a stopped holder is told each interval, with the holder's
// name, and ends when the holder goes on and lets go.
TEST(SaveLock, AWaitForAStoppedHolderIsToldAndEndsWhenItLetsGo) {
  ScratchDir dir;
  StoppedLockHolder holder;
  ASSERT_TRUE(holder.Stopped());
  Recorder r;
  int waits = 0;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration firstWait{};
  r.onWait = [&] {
    if (++waits == 1) firstWait = std::chrono::steady_clock::now() - start;
    // The holder stays stopped until the second notice, so the wait is sure to be told more than
    // once.
    if (waits == 2) holder.Continue();
  };
  {
    SaveLock lock;  // blocks until the holder goes on and ends
    EXPECT_TRUE(lock.Held());
  }
  EXPECT_GE(firstWait, std::chrono::milliseconds(1000)) << "told before a second had passed";
  const std::string named = "waiting: pid " + std::to_string(holder.Pid()) + " " +
                            program_invocation_short_name;
  // Two waiting notices and the closing "waited" make three at least; a slow holder may add more
  // waiting ones.
  ASSERT_GE(r.told.size(), 3u);
  for (std::size_t i = 0; i + 1 < r.told.size(); ++i) EXPECT_EQ(r.told[i], named);
  EXPECT_EQ(r.told.back(), "waited");
  EXPECT_TRUE(holder.Ended());
}

}  // namespace
}  // namespace telorin::files
