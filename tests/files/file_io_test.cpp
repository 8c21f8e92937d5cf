#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/failure.h"
#include "platform/files.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

// The length 6 is given because a string built from a bare literal would stop at the zero byte.
// ReadLines must carry that byte too: its second line is the three bytes b, zero, c.
TEST(ReadAll, ReadsTheFileInAnyLetterCase) {
  ScratchDir dir;
  dir.Write("qd.cnf", std::string("a\r\nb\0c", 6));
  EXPECT_EQ(ReadAll("QD.CNF"), std::string("a\r\nb\0c", 6));
  EXPECT_EQ(ReadLines("Qd.Cnf"), (std::vector<std::string>{"a", std::string("b\0c", 3)}));
}

TEST(ReadAll, FailsOnMissingFilesAndDirectories) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir("qd.lst", 0755), 0);
  EXPECT_THROW(ReadAll("missing.lst"), Failure);
  EXPECT_THROW(ReadAll("qd.lst"), Failure);
  EXPECT_THROW(ReadLines("missing.lst"), Failure);
}

// Runs `body` in a child process that a hang kills after a few seconds; its wait status.
int InChildWithin(const std::function<int()>& body) {
  // The child leaves by _exit, so it neither flushes output buffers copied from the parent nor
  // runs the parent's cleanup. If the alarm fires, its signal kills the child and WIFEXITED is
  // false for the returned status.
  pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(5);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// 0 when `action` throws Failure, 1 when it returns.
int FailureOf(const std::function<void()>& action) {
  // The outcome is a number, not an assertion, because a test failure recorded in the child would
  // never reach the parent.
  try {
    action();
    return 1;
  } catch (const Failure&) {
    return 0;
  }
}

// A plain open of a FIFO for reading waits for a writer, and /dev/zero never reaches an end, so
// both must be refused before any such wait or endless read. Links are judged by their targets.
TEST(ReadAll, RefusesWhatIsNotARegularFileWithoutWaiting) {
  const struct {
    const char* label;
    std::function<void()> make;  // makes "qd.lst"
  } cases[] = {
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("qd.lst", 0644), 0); }},
      {"a FIFO behind another spelling", [] { ASSERT_EQ(::mkfifo("QD.LST", 0644), 0); }},
      {"a link to a FIFO",
       [] {
         ASSERT_EQ(::mkfifo("pipe", 0644), 0);
         ASSERT_EQ(::symlink("pipe", "qd.lst"), 0);
       }},
      {"a device without end", [] { ASSERT_EQ(::symlink("/dev/zero", "qd.lst"), 0); }},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    // Runs after the scratch directory exists, since the names it makes are relative; the forked
    // child inherits the same working directory.
    c.make();
    int status = InChildWithin([] { return FailureOf([] { ReadAll("qd.lst"); }); });
    ASSERT_TRUE(WIFEXITED(status)) << c.label << ": killed, signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << c.label << ": expected Failure";
  }
}

TEST(ReadAll, RefusesAFileAboveTheSizeLimit) {
  ScratchDir dir;
  for (const char* name : {"limit.lst", "over.lst"}) {
    int fd = ::open(name, O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    off_t size = static_cast<off_t>(kMaxReadBytes) + (std::string(name) == "over.lst" ? 1 : 0);
    // Sets the length without writing data, so the big files are quick to make. One is exactly at
    // the limit, the other a single byte above it.
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  EXPECT_EQ(ReadAll("limit.lst").size(), kMaxReadBytes);
  EXPECT_THROW(ReadAll("over.lst"), Failure);
  // A cap of the caller's own, lower or higher.
  EXPECT_THROW(ReadAll("limit.lst", kMaxReadBytes - 1), Failure);
  EXPECT_EQ(ReadAll("over.lst", kMaxReadBytes + 1).size(), kMaxReadBytes + 1);
}

TEST(ReadAll, TheRefusalOfALargeFileGivesTheLimit) {
  ScratchDir dir;
  int fd = ::open("big.vcf", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxReadBytes) + 1), 0);
  ::close(fd);
  struct {
    std::size_t cap;
    const char* message;
  } cases[] = {
      {kMaxReadBytes, "cannot read big.vcf: larger than 8 MiB"},
      {1000, "cannot read big.vcf: larger than 1000 bytes"},
  };
  for (const auto& c : cases) {
    try {
      ReadAll("big.vcf", c.cap);
      ADD_FAILURE() << "no refusal at " << c.cap;
    } catch (const Failure& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

// Opening a FIFO for writing can wait for a reader, hence the child. A refused append must leave
// the bytes and the mode as they were.
TEST(Append, RefusesAFifoWithoutWaitingAndAWriteProtectedFile) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo("qd.log", 0644), 0);
  int status = InChildWithin([] { return FailureOf([] { Append("QD.LOG", "x\r\n"); }); });
  ASSERT_TRUE(WIFEXITED(status)) << "killed, signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "expected Failure";

  dir.Write("other.log", "old\r\n");
  ASSERT_EQ(::chmod("other.log", 0444), 0);
  EXPECT_THROW(Append("OTHER.LOG", "new\r\n"), Failure);
  EXPECT_EQ(dir.Read("other.log"), "old\r\n");
  EXPECT_EQ(dir.Mode("other.log"), 0444);
}

// The first call creates the file as spelled; the second finds it under capitals and extends it,
// so no second file appears. Line endings come from the caller.
TEST(Append, CreatesWithTheProgramsSpellingOrExtendsTheExistingFile) {
  ScratchDir dir;
  Append("qd.log", "one\r\n");
  Append("QD.LOG", "two\r\n");
  EXPECT_EQ(dir.Listing(), "qd.log");
  EXPECT_EQ(dir.Read("qd.log"), "one\r\ntwo\r\n");

  dir.Write("OTHER.LOG", "old\r\n");
  Append("other.log", "new\r\n");
  EXPECT_EQ(dir.Listing(), "OTHER.LOG qd.log");
  EXPECT_EQ(dir.Read("OTHER.LOG"), "old\r\nnew\r\n");
}

TEST(Append, FailsOnADirectory) {
  ScratchDir dir;
  ASSERT_EQ(::mkdir("qd.log", 0755), 0);
  EXPECT_THROW(Append("QD.LOG", "x"), Failure);
}

// A name already gone and a directory both give false, not an exception, and the directory stays.
TEST(Remove, RemovesOneFileIgnoringCase) {
  ScratchDir dir;
  dir.Write("Work.LST", "w");
  dir.Write("keep.lst", "k");
  ASSERT_EQ(::mkdir("folder.lst", 0755), 0);

  EXPECT_TRUE(Remove("work.lst"));
  EXPECT_FALSE(Remove("work.lst"));
  EXPECT_FALSE(Remove("FOLDER.LST"));
  EXPECT_EQ(dir.Listing(), "folder.lst keep.lst");
}

}  // namespace
}  // namespace telorin::files
