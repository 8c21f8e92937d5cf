/*
 * Checks that a ScratchCopy puts its text in a file ending in the process id, open to the owner
 * alone, and deletes it when its scope is left. RemoveScratchCopies covers what destructors
 * cannot: copies whose process has gone. The id in the name joins the two, since it tells a
 * leftover from a copy still in use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "gone_pid.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

// Worked out once at start-up, so it holds for tests run in this very process and not in a forked
// child.
const std::string kOurs = "qd.log.utf8." + std::to_string(::getpid());

TEST(ScratchCopy, IsAnOwnerOnlyFileNamedForItsProcessWhileItLives) {
  ScratchDir dir;
  // A umask of 0 takes no bits away, so the 0600 below must come from the mode ScratchCopy sets
  // itself.
  const mode_t umask = ::umask(0);
  {
    ScratchCopy copy("qd.log.utf8", "text\n");
    EXPECT_EQ(copy.Name(), kOurs);
    EXPECT_EQ(dir.Read(kOurs), "text\n");
    EXPECT_EQ(dir.Mode(kOurs), 0600);
  }
  ::umask(umask);
  EXPECT_EQ(dir.Listing(), "");
}

TEST(ScratchCopy, GoesAlsoWhenTheScopeIsLeftByAnException) {
  ScratchDir dir;
  try {
    ScratchCopy copy("qd.log.utf8", "text");
    throw std::runtime_error("viewer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(dir.Listing(), "");
}

// A file of that name can only be left by an earlier process with this id.
TEST(ScratchCopy, TakesThePlaceOfAnOldFileAndNeverFollowsALink) {
  ScratchDir dir;
  // The old text is longer than the new, so writing over it without cutting it off would leave a
  // tail.
  dir.Write(kOurs, "stale and longer");
  {
    ScratchCopy copy("qd.log.utf8", "new");
    EXPECT_EQ(dir.Read(kOurs), "new");
    EXPECT_EQ(dir.Mode(kOurs), 0600);
  }
  dir.Write("target", "keep");
  // Opening the name in the plain way would write through the link and change target.
  ASSERT_EQ(::symlink("target", kOurs.c_str()), 0);
  {
    ScratchCopy copy("qd.log.utf8", "new");
    EXPECT_EQ(dir.Read(kOurs), "new");
  }
  EXPECT_EQ(dir.Read("target"), "keep");
  EXPECT_EQ(dir.Listing(), "target");
}

TEST(ScratchCopy, ThatCannotBeWrittenFailsAndLeavesNothing) {
  if (::geteuid() == 0) {
    // Root writes a read-only directory anyway: a name in a missing directory fails instead.
    ScratchDir dir;
    EXPECT_THROW(ScratchCopy("missing/qd.log.utf8", "text"), Failure);
    EXPECT_EQ(dir.Listing(), "");
    return;
  }
  ScratchDir dir;
  // 0500 allows listing and entering the directory but no new entry in it.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
  EXPECT_THROW(ScratchCopy("qd.log.utf8", "text"), Failure);
  ::chmod(dir.path().c_str(), 0700);
  EXPECT_EQ(dir.Listing(), "");
}

TEST(RemoveScratchCopies, ClearsTheCopiesOfProcessesThatHaveGone) {
  const std::string gone = std::to_string(GonePid());
  // A file is cleared if the part before the last dot matches the mask in any letter case and the
  // rest is the plain positive number of a process that no longer runs. A trailing letter, a minus
  // sign or 0 names no single process, so those files stay.
  const struct {
    std::string file;
    bool cleared;
  } cases[] = {
      {"qd.log.utf8." + gone, true},
      {"MYLIST.LOG.UTF8." + gone, true},
      {kOurs, false},  // this process lives
      {"qd.log.utf8", false},
      {"qd.log." + gone, false},
      {"qd.lst.utf8." + gone, false},
      {"qd.log.utf8." + gone + "x", false},
      {"qd.log.utf8.-" + gone, false},
      {"qd.log.utf8.0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    dir.Write(c.file, "copy");
    RemoveScratchCopies("*.log.utf8");
    EXPECT_EQ(dir.Has(c.file), !c.cleared);
  }
  // A directory of such a name is no copy.
  ScratchDir dir;
  ASSERT_EQ(::mkdir(("qd.log.utf8." + gone).c_str(), 0700), 0);
  RemoveScratchCopies("*.log.utf8");
  EXPECT_EQ(dir.Listing(), "qd.log.utf8." + gone);
}

}  // namespace
}  // namespace telorin::files
