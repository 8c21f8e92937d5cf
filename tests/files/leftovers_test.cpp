/*
 * Checks that temporaries and scratch copies left by writers that are gone get cleared, and that
 * other files stay. A file's name carries its writer's process id, so a test decides a file's fate
 * by building the name around a reaped child, a zombie or the test process itself. The files go
 * into a scratch directory first, then the clean-up runs, then the directory is compared with what
 * should remain.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "gone_pid.h"
#include "platform/files.h"
#include "platform/posix/files/files_internal.h"
#include "support/scratch_dir.h"

namespace telorin::files {
namespace {

using telorin::testing::ScratchDir;

// With base "qd.cnf" and writer 123 this gives ".qd.cnf.123-1-0.tmp". The tail is a parameter so
// that a case can spoil just the end of the name.
std::string Temp(const std::string& base, pid_t writer, const std::string& tail = "-1-0.tmp") {
  return "." + base + "." + std::to_string(writer) + tail;
}

TEST(RemoveLeftovers, RemovesTheTemporariesOfAKilledWriter) {
  ScratchDir dir;
  dir.Write("qd.cnf", "old");
  pid_t pid = ::fork();
  if (pid == 0) {
    // The text below is 65536 bytes, sixteen times this file size limit, so SIGXFSZ kills the
    // child in the middle of its write.
    struct rlimit limit {
      4096, 4096
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    internal::ReplaceWith(internal::TempFile::kNamed, "qd.cnf", std::string(65536, 'n'),
                          Access::kOwnerOnly);
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child that got as far as _exit(1) fails here: it would not have been cut off in its write.
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_NE(dir.Listing(), "qd.cnf");  // the killed writer left its temporary

  RemoveLeftovers({"qd.cnf"});
  EXPECT_EQ(dir.Listing(), "qd.cnf");
  EXPECT_EQ(dir.Read("qd.cnf"), "old");
}

TEST(RemoveLeftovers, OnlyRegularTemporariesOfTheGivenFilesWhoseWriterIsGone) {
  ScratchDir dir;
  const pid_t gone = GonePid();
  const pid_t alive = ::getpid();
  const struct {
    std::string name;
    bool removed;
  } files[] = {
      {Temp("qd.cnf", gone), true},
      {Temp("WORK.LST", gone, "-12-3.tmp"), true},
      {Temp("my.list.lst", gone), true},
      {Temp("qd.cnf", alive), false},
      {Temp("notes.txt", gone), false},
      {Temp("qd.cnf", gone, "-1.tmp"), false},
      {Temp("qd.cnf", gone, "x-1-0.tmp"), false},
      {Temp("qd.cnf", gone, "-1-0.tmp.bak"), false},
      {Temp("", gone), false},
      {"qd.cnf." + std::to_string(gone) + "-1-0.tmp", false},
      {"qd.cnf", false},
      {"work.lst", false},
  };
  for (const auto& f : files) dir.Write(f.name, "x");
  // Both names fit "*.lst" and a gone writer, so nothing but their type, a directory and a
  // symbolic link, can keep them.
  const std::string folder = Temp("a.lst", gone, "-9-0.tmp");
  const std::string link = Temp("b.lst", gone, "-9-0.tmp");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(::symlink("qd.cnf", link.c_str()), 0);

  RemoveLeftovers({"qd.cnf", "*.lst"});

  for (const auto& f : files) EXPECT_EQ(dir.Has(f.name), !f.removed) << f.name;
  EXPECT_TRUE(dir.Has(folder));
  EXPECT_TRUE(dir.Has(link));
}

TEST(RemoveLeftovers, AWriterThatEndedButIsNotReapedIsGone) {
  ScratchDir dir;
  ZombieChild zombie;
  ASSERT_EQ(::kill(zombie.pid(), 0), 0);  // a signal test takes it for alive
  const std::string temp = Temp("qd.cnf", zombie.pid());
  const std::string copy = "qd.log.utf8." + std::to_string(zombie.pid());
  const std::string live = Temp("qd.cnf", ::getpid());
  for (const std::string& name : {temp, copy, live}) dir.Write(name, "x");
  RemoveLeftovers({"qd.cnf"});
  RemoveScratchCopies("*.log.utf8");
  EXPECT_FALSE(dir.Has(temp));
  EXPECT_FALSE(dir.Has(copy));
  EXPECT_TRUE(dir.Has(live));
}

TEST(RemoveLeftovers, ClearsBesideTheTargetOfALinkedFile) {
  ScratchDir dir;
  const pid_t gone = GonePid();
  ASSERT_EQ(::mkdir("dots", 0755), 0);
  dir.Write("dots/telorin.cnf", "cnf");
  ASSERT_EQ(::symlink("dots/telorin.cnf", "qd.cnf"), 0);
  ASSERT_EQ(::symlink("dots", "notes.txt"), 0);  // not one of the program's files
  const struct {
    std::string name;
    // Temporaries lie beside the link's target and carry the target's name, so one named after the
    // link, "qd.cnf", stays.
    bool removed;
  } files[] = {
      {"dots/" + Temp("telorin.cnf", gone), true},
      {"dots/" + Temp("telorin.cnf", ::getpid()), false},
      {"dots/" + Temp("other.cnf", gone), false},
      {"dots/" + Temp("qd.cnf", gone), false},
  };
  for (const auto& f : files) dir.Write(f.name, "x");

  RemoveLeftovers({"qd.cnf"});

  for (const auto& f : files) EXPECT_EQ(dir.Has(f.name), !f.removed) << f.name;
  EXPECT_EQ(dir.Read("dots/telorin.cnf"), "cnf");
}

}  // namespace
}  // namespace telorin::files
