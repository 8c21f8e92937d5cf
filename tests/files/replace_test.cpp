/*
 * Checks that replacing or appending to a file either takes full effect or leaves what was there,
 * with modes and links as they should be and no temporary beside them. Where both kinds of
 * temporary file apply, the same expectations run for each. Failures in the middle of a write are
 * brought about in a child process that lowers its own file size limit: a write past it fails if
 * SIGXFSZ is ignored and otherwise kills the child. The parent then reads the wait status and
 * inspects the directory the child left.
 */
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

// The two ways of holding the new contents until they are complete. The tests loop over both
// because a caller must not be able to tell them apart by the result.
const TempFile kKinds[] = {TempFile::kUnnamed, TempFile::kNamed};

const char* KindName(TempFile kind) { return kind == TempFile::kUnnamed ? "unnamed" : "named"; }

// Runs `body` in a child process; its wait status.
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // The child shares the working directory, so the parent sees its files, while limits, signal
  // actions and umask changed in the child end with it. _exit runs no destructors or exit
  // handlers, so the child cannot tidy away the scratch directory that the parent still uses.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The new contents are far larger than the file size limit set in the child.
const std::string kOld = "old list\r\n";
// 65536 bytes against a limit of 4096, so no more than a sixteenth can be written.
const std::string kNew(64 * 1024, 'n');

// To be run inside InChild, since a lowered hard limit stays with an ordinary process for good.
// The result becomes the exit code: 0 for the expected Failure, 1 if the replacement went through,
// 2 for another exception, 3 if the limit could not be set. With the default signal action the
// process dies before it returns anything.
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
    // An exception that got past here would skip _exit in InChild and unwind the child's copy of
    // the test's frames.
    return 2;
  }
}

TEST(Replace, WritesTheExistingFileInAnyLetterCase) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    dir.Write("qd.cnf", "old");
    ReplaceWith(kind, "QD.CNF", "new\r\n", Access::kOwnerOnly);
    // The request says QD.CNF, but the one entry must still be spelled qd.cnf: no second file and
    // no temporary.
    EXPECT_EQ(dir.Listing(), "qd.cnf") << KindName(kind);
    EXPECT_EQ(dir.Read("qd.cnf"), "new\r\n") << KindName(kind);
  }
}

// An existing file keeps its mode whatever the umask, so 0666 stays 0666 under 077. A new file
// gets 0666 less the umask: 0644 under 022 and 0640 under 027. Owner-only access gives 0600 in
// either case, also when the file was wider before.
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
        // chmod sets the exact bits, which creating the file could not promise because the umask
        // takes some away.
        ASSERT_EQ(::chmod("qd.lst", c.existing), 0);
      }
      // The umask belongs to the whole process, so the old value is kept and put back after the
      // call.
      mode_t saved = ::umask(c.umaskBits);
      ReplaceWith(kind, "qd.lst", "new", c.access);
      ::umask(saved);
      EXPECT_EQ(dir.Mode("qd.lst"), static_cast<int>(c.expected))
          << c.label << ", " << KindName(kind);
      EXPECT_EQ(dir.Read("qd.lst"), "new") << c.label;
      EXPECT_EQ(dir.Listing(), "qd.lst") << c.label;
    }
  }
}

TEST(Replace, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    dir.Write("qd.lst", kOld);
    // Ignoring the signal turns the limit into an ordinary write error, so the child lives on and
    // ReplaceWith has the chance to clean up and throw.
    int status = InChild([kind] { return ReplaceOverLimit(kind, true); });
    ASSERT_TRUE(WIFEXITED(status)) << KindName(kind);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected Failure, " << KindName(kind);
    EXPECT_EQ(dir.Read("qd.lst"), kOld) << KindName(kind);
    EXPECT_EQ(dir.Listing(), "qd.lst") << KindName(kind);
  }
}

// Here the signal kills the child in the middle of the write and nothing can clean up. An unnamed
// file has no directory entry and goes with its last descriptor, which is why only that kind is
// tried.
TEST(Replace, AKillWhileWritingLeavesTheOldFileAndNoTemporary) {
  ScratchDir dir;
  // O_TMPFILE depends on the file system, so it is tried out before the test relies on it.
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
    // The file inside makes the directory non-empty and shows afterwards that its contents were
    // left alone.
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
    // Without write permission on the directory no entry can be added or renamed, even though
    // qd.lst itself is writable.
    ASSERT_EQ(::chmod(".", 0555), 0);
    EXPECT_THROW(ReplaceWith(kind, "qd.lst", "new", Access::kKeep), Failure) << KindName(kind);
    // Removing entries needs the permission back, so it returns before the scratch directory is
    // tidied up.
    ASSERT_EQ(::chmod(".", 0755), 0);
    EXPECT_EQ(dir.Read("qd.lst"), kOld) << KindName(kind);
    EXPECT_EQ(dir.Listing(), "qd.lst") << KindName(kind);
  }
}

bool IsLink(const std::string& name) {
  struct stat st {};
  // lstat looks at the link itself, where stat would report on its target.
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string LinkText(const std::string& name) {
  char buf[256];
  // readlink adds no terminating zero, so the length must come from its result. A failure gives an
  // empty string, and text beyond 256 bytes would be cut.
  ssize_t n = ::readlink(name.c_str(), buf, sizeof buf);
  return n < 0 ? "" : std::string(buf, static_cast<std::size_t>(n));
}

// A rename needs write permission on the directory alone and would succeed over such a file, so
// the refusal has to come from looking at the file's own mode.
TEST(Replace, RefusesAWriteProtectedFileAndLeavesItWhole) {
  // Without the owner's write bit a file is write-protected, whoever runs the program.
  const mode_t modes[] = {0444, 0400, 0555, 0000};
  for (TempFile kind : kKinds) {
    for (Access access : {Access::kKeep, Access::kOwnerOnly}) {
      for (mode_t mode : modes) {
        ScratchDir dir;
        dir.Write("qd.cnf", kOld);
        ASSERT_EQ(::chmod("qd.cnf", mode), 0);
        EXPECT_THROW(ReplaceWith(kind, "QD.CNF", "new", access), Failure)
            << std::oct << mode << ", " << KindName(kind);
        EXPECT_EQ(dir.Mode("qd.cnf"), static_cast<int>(mode)) << std::oct << mode;
        EXPECT_EQ(dir.Read("qd.cnf"), kOld) << std::oct << mode;
        EXPECT_EQ(dir.Listing(), "qd.cnf") << std::oct << mode;
      }
    }
  }
}

// A rename would quietly put a file in place of a pipe. The link other.lst checks that the kind is
// judged by what a link leads to, and afterwards all three entries must be what they were.
TEST(Replace, RefusesWhatIsNotARegularFile) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    ASSERT_EQ(::mkfifo("qd.lst", 0644), 0);
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);
    ASSERT_EQ(::symlink("pipe", "other.lst"), 0);
    EXPECT_THROW(ReplaceWith(kind, "qd.lst", "new", Access::kKeep), Failure) << KindName(kind);
    EXPECT_THROW(ReplaceWith(kind, "other.lst", "new", Access::kKeep), Failure) << KindName(kind);
    struct stat st {};
    ASSERT_EQ(::lstat("qd.lst", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << KindName(kind);
    ASSERT_EQ(::lstat("pipe", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << KindName(kind);
    EXPECT_EQ(LinkText("other.lst"), "pipe");
    EXPECT_EQ(dir.Listing(), "other.lst pipe qd.lst") << KindName(kind);
  }
}

// The contents go to the file at the end of the links, while qd.cnf stays a link with the same
// text. Renaming the new file onto qd.cnf itself would lose the link and leave the target old.
TEST(Replace, WritesThroughALinkAndKeepsIt) {
  const struct {
    const char* label;
    const char* link;    // what "qd.cnf" points to ("@" stands for the scratch directory)
    const char* target;  // the file that takes the contents, relative to the scratch directory
    const char* chain;   // an intermediate link to make first, "" for none
  } cases[] = {
      {"relative link into a folder", "dots/qd.cnf", "dots/qd.cnf", ""},
      {"absolute link", "@/dots/telorin.cnf", "dots/telorin.cnf", ""},
      {"link to a link", "dots/middle", "dots/real.cnf", "dots/middle"},
      {"link to a file not made yet", "dots/new.cnf", "dots/new.cnf", ""},
  };
  for (TempFile kind : kKinds) {
    for (const auto& c : cases) {
      ScratchDir dir;
      ASSERT_EQ(::mkdir("dots", 0755), 0);
      const bool exists = std::string(c.target) != "dots/new.cnf";
      if (exists) {
        dir.Write(c.target, kOld);
        ASSERT_EQ(::chmod(c.target, 0640), 0);
      }
      if (*c.chain) {
        // A relative link is read from the directory that holds it, so real.cnf here means
        // dots/real.cnf.
        ASSERT_EQ(::symlink("real.cnf", c.chain), 0);
      }
      std::string link = c.link;
      // The @ gives way to the scratch path, and the rest of the text, from its slash on, is kept.
      if (link[0] == '@') link = dir.path() + link.substr(1);
      ASSERT_EQ(::symlink(link.c_str(), "qd.cnf"), 0);

      mode_t saved = ::umask(022);
      ReplaceWith(kind, "QD.CNF", "new\r\n", Access::kKeep);
      ::umask(saved);

      EXPECT_TRUE(IsLink("qd.cnf")) << c.label << ", " << KindName(kind);
      EXPECT_EQ(LinkText("qd.cnf"), link) << c.label;
      EXPECT_EQ(dir.Read(c.target), "new\r\n") << c.label << ", " << KindName(kind);
      // An existing target keeps its 0640; a new one gets 0666 less the umask 022, which is 0644.
      EXPECT_EQ(dir.Mode(c.target), exists ? 0640 : 0644) << c.label;
      EXPECT_EQ(dir.Listing(), "dots qd.cnf") << c.label;
    }
  }
}

// Following a.lst leads to b.lst and back without end. The call must give up with Failure and not
// replace one of the links by a file.
TEST(Replace, ALinkLoopFailsAndStays) {
  for (TempFile kind : kKinds) {
    ScratchDir dir;
    ASSERT_EQ(::symlink("b.lst", "a.lst"), 0);
    ASSERT_EQ(::symlink("a.lst", "b.lst"), 0);
    EXPECT_THROW(ReplaceWith(kind, "a.lst", "new", Access::kKeep), Failure) << KindName(kind);
    EXPECT_EQ(LinkText("a.lst"), "b.lst");
    EXPECT_EQ(LinkText("b.lst"), "a.lst");
    EXPECT_EQ(dir.Listing(), "a.lst b.lst") << KindName(kind);
  }
}

TEST(Replace, ANamedTemporaryHasItsFinalModeBeforeAnythingIsWritten) {
  // Killed while it writes, the writer leaves its temporary: it must never
  // have been readable by more than the finished file will be.
  const struct {
    const char* label;
    mode_t existing;  // 0: no file before
    Access access;
    int expected;
  } cases[] = {
      {"owner only", 0644, Access::kOwnerOnly, 0600},
      {"owner only, new file", 0, Access::kOwnerOnly, 0600},
      {"kept narrow mode", 0640, Access::kKeep, 0640},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    if (c.existing != 0) {
      dir.Write("qd.cnf", kOld);
      ASSERT_EQ(::chmod("qd.cnf", c.existing), 0);
    }
    int status = InChild([&c] {
      ::umask(022);
      struct rlimit limit {
        4096, 4096
      };
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
      ReplaceWith(TempFile::kNamed, "qd.cnf", kNew, c.access);
      // Reached only if the write survived the limit; the parent then sees a normal exit and fails
      // the check for a signal.
      return 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << c.label;
    ASSERT_EQ(WTERMSIG(status), SIGXFSZ) << c.label;
    std::string listing = dir.Listing();
    // The dot sorts before the letter q, so the temporary comes first in the listing. If there was
    // no old file it stands alone: find gives npos and substr takes the whole text.
    std::string temp = listing.substr(0, listing.find(' '));
    ASSERT_EQ(temp.rfind(".qd.cnf.", 0), 0u) << listing;
    EXPECT_EQ(dir.Mode(temp), c.expected) << c.label;
    if (c.existing != 0) {
      EXPECT_EQ(dir.Read("qd.cnf"), kOld) << c.label;
    }
  }
}

// The old 10 bytes leave room for 4086 more below the limit of 4096. Part of the new text can
// therefore reach the file before the write fails, and it has to be taken off again for the
// contents to compare equal.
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
