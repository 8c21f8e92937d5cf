#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "screens/stores.h"
#include "support/scratch_dir.h"

namespace telorin {
namespace {

using testing::ScratchDir;

// The id of a process that has ended and been reaped.
pid_t GonePid() {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Every file the program replaces gets its killed save's temporary cleared at
// start-up; a temporary of another file stays.
TEST(RemoveLeftoverTemporaries, ClearsTheTemporaryOfEveryFileTheProgramReplaces) {
  const pid_t gone = GonePid();
  const struct {
    std::string file;
    bool cleared;
  } cases[] = {
      {"qd.cnf", true},     {"qd.lst", true}, {"MYLIST.lst", true}, {"qd.old", true},
      {"mardow.tmp", true}, {"qd.log", true}, {"MYLIST.log", true}, {"notes.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ScratchDir dir;
    const std::string temp = "." + c.file + "." + std::to_string(gone) + "-1-0.tmp";
    dir.Write(c.file, "old");
    dir.Write(temp, "half");
    RemoveLeftoverTemporaries();
    EXPECT_EQ(dir.Has(temp), !c.cleared);
    EXPECT_EQ(dir.Read(c.file), "old");
  }
}

// The UTF-8 copy an outside log viewer read, when its program was killed.
TEST(RemoveLeftoverTemporaries, ClearsTheLogCopiesOfProgramsThatHaveGone) {
  ScratchDir dir;
  const std::string gone = std::to_string(GonePid());
  const std::string live = std::to_string(::getpid());
  for (const std::string& name : {"qd.log.utf8." + gone, "MYLIST.LOG.utf8." + gone,
                                  "qd.log.utf8." + live, "qd.lst.utf8." + gone}) {
    dir.Write(name, "copy");
  }
  RemoveLeftoverTemporaries();
  EXPECT_EQ(dir.Listing(), "qd.log.utf8." + live + " qd.lst.utf8." + gone);
}

}  // namespace
}  // namespace telorin
