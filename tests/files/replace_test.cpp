#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using internal::ReplaceWith;
using internal::TempFile;
using telorin::testing::ScratchDir;

const TempFile kKinds[] = {TempFile::kUnnamed, TempFile::kNamed};

const char* KindName(TempFile kind) { return kind == TempFile::kUnnamed ? "unnamed" : "named"; }

// Runs `body` in a child process; its wait status.
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The new contents are far larger than the file size limit set in the child.
const std::string kOld = "old list\r\n";
const std::string kNew(64 * 1024, 'n');

int ReplaceOverLimit(TempFile kind, bool ignoreSignal) {
  ::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
  struct rlimit limit {
    4096, 4096
  };
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
  try {
    ReplaceWith(kind, "QD.LST", kNew, Access::kKeep);
    return 1;
  } catch (const Failure&) {
    return 0;
  } catch (...) {
    return 2;
  }
}

TEST(Replace, WritesTheExistingFileInAnyLetterCase) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    dir.Write("qd.cnf", "old");
    ReplaceWith(kind, "QD.CNF", "new\r\n", Access::kOwnerOnly);
    EXPECT_EQ(dir.Listing(), "qd.cnf") << KindName(kind);
    EXPECT_EQ(dir.Read("qd.cnf"), "new\r\n") << KindName(kind);
  }
}

TEST(Replace, SetsTheMode) {
  const mode_t kNone = 0;
  const struct {
    const char* label;
    mode_t existing;  // kNone: no file before
    Access access;
    mode_t umaskBits;
    mode_t expected;
  } cases[] = {
      {"keep an existing narrow mode", 0640, Access::kKeep, 022, 0640},
      {"keep an existing wide mode", 0666, Access::kKeep, 077, 0666},
      {"new file under umask 022", kNone, Access::kKeep, 022, 0644},
      {"new file under umask 027", kNone, Access::kKeep, 027, 0640},
      {"owner only over a wider file", 0664, Access::kOwnerOnly, 022, 0600},
      {"owner only for a new file", kNone, Access::kOwnerOnly, 0, 0600},
  };
  for (TempFile kind : kKinds) {
    for (const auto& c : cases) {
      ScratchDir dir;
      if (c.existing != kNone) {
        dir.Write("qd.lst", "old");
        ASSERT_EQ(::chmod("qd.lst", c.existing), 0);
      }
      mode_t saved = ::umask(c.umaskBits);
      ReplaceWith(kind, "qd.lst", "new", c.access);
      ::umask(saved);
      EXPECT_EQ(dir.Mode("qd.lst"), static_cast<int>(c.expected)) << c.label << ", " << KindName(kind);
      EXPECT_EQ(dir.Read("qd.lst"), "new") << c.label;
      EXPECT_EQ(dir.Listing(), "qd.lst") << c.label;
    }
  }
}

TEST(Replace, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    dir.Write("qd.lst", kOld);
    int status = InChild([kind] { return ReplaceOverLimit(kind, true); });
    ASSERT_TRUE(WIFEXITED(status)) << KindName(kind);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected Failure, " << KindName(kind);
    EXPECT_EQ(dir.Read("qd.lst"), kOld) << KindName(kind);
    EXPECT_EQ(dir.Listing(), "qd.lst") << KindName(kind);
  }
}

TEST(Replace, AKillWhileWritingLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  int probe = ::open(".", O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files";
  ::close(probe);
  dir.Write("qd.lst", kOld);
  int status = InChild([] { return ReplaceOverLimit(TempFile::kUnnamed, false); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(dir.Read("qd.lst"), kOld);
  EXPECT_EQ(dir.Listing(), "qd.lst");
}

TEST(Replace, AFailedRenameLeavesTheTargetAndNoTemporary) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    ASSERT_EQ(::mkdir("qd.lst", 0755), 0);
    dir.Write("qd.lst/inside", "i");
    EXPECT_THROW(ReplaceWith(kind, "QD.LST", "new", Access::kKeep), Failure) << KindName(kind);
    EXPECT_EQ(dir.Listing(), "qd.lst") << KindName(kind);
    EXPECT_EQ(dir.Read("qd.lst/inside"), "i") << KindName(kind);
  }
}

TEST(Replace, FailsInAReadOnlyDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    dir.Write("qd.lst", kOld);
    ASSERT_EQ(::chmod(".", 0555), 0);
    EXPECT_THROW(ReplaceWith(kind, "qd.lst", "new", Access::kKeep), Failure) << KindName(kind);
    ASSERT_EQ(::chmod(".", 0755), 0);
    EXPECT_EQ(dir.Read("qd.lst"), kOld) << KindName(kind);
    EXPECT_EQ(dir.Listing(), "qd.lst") << KindName(kind);
  }
}

TEST(Append, AFailedWriteLeavesTheFileAsItWas) {
  ScratchDir dir;
  dir.Write("qd.log", kOld);
  int status = InChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, 4096
    };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
    try {
      Append("QD.LOG", kNew);
      return 1;
    } catch (const Failure&) {
      return 0;
    }
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected Failure";
  EXPECT_EQ(dir.Read("qd.log"), kOld);
}

}  // namespace
}  // namespace telorin::files
