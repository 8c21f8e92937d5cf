// The program's files when they are not plain, readable and writable: the
// traps they lead to, and what is left of them afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/files.h"
#include "platform/keycodes.h"
#include "store/settings.h"
#include "support/app.h"
#include "support/problem_windows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

std::string ScreenText(const App& app) {
  std::string all;
  for (int r = 1; r <= 25; ++r) all += app.Row(r) + "\n";
  return all;
}

::testing::AssertionResult ShowsMissingFiles(const App& app) {
  return ProblemShown(app.m, kMissingFilesWindow);
}

bool IsFifo(const char* name) {
  struct stat st {};
  return ::lstat(name, &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST(FileTraps, AListThatIsThereButCannotBeReadEndsInTheMissingFilesScreen) {
  const struct {
    const char* what;
    std::function<void()> make;  // makes "qd.lst"
  } cases[] = {
      {"a directory", [] { ASSERT_EQ(::mkdir("qd.lst", 0755), 0); }},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("qd.lst", 0644), 0); }},
      {"a link loop", [] { ASSERT_EQ(::symlink("qd.lst", "qd.lst"), 0); }},
      {"far too large",
       [] {
         int fd = ::open("qd.lst", O_WRONLY | O_CREAT, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(files::kMaxReadBytes) + 1), 0);
         ::close(fd);
       }},
  };
  for (const auto& c : cases) {
    App app;
    app.dir.Write("qd.cnf", DefaultConfigFile());
    c.make();
    EXPECT_EQ(app.Run(), 1) << c.what;
    EXPECT_TRUE(ShowsMissingFiles(app)) << c.what << "\n" << ScreenText(app);
    EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat") << c.what;
  }
}

// What stands at `name`: a regular file's bytes, else its kind.
std::string WhatStandsAt(const App& app, const char* name) {
  struct stat st {};
  if (::lstat(name, &st) != 0) return "<nothing>";
  if (S_ISREG(st.st_mode)) return app.dir.Read(name);
  if (S_ISDIR(st.st_mode)) return "<directory>";
  if (S_ISFIFO(st.st_mode)) return "<FIFO>";
  if (S_ISLNK(st.st_mode)) return "<link>";
  return "<other>";
}

// Runs the app with "qd.cnf" unreadable for it by its permission bits. Root
// reads whatever the bits say, so as root the run is made in a child that
// hands the directory's other entries to an unprivileged user and becomes it.
// True when the run ended in the missing-files screen with status 1.
bool EndsInMissingFilesWithoutReadPermission(App& app) {
  if (::chmod(kConfigFile, 0200) != 0) return false;  // writable, so a save could replace it
  if (::geteuid() != 0) return app.Run() == 1 && ShowsMissingFiles(app);
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    bool handed = ::chown(".", kNobody, kNobody) == 0;
    for (const char* name : {kTitleFile, "qd.lst"})
      handed = handed && ::chown(name, kNobody, kNobody) == 0;
    if (!handed || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    if (::access(kConfigFile, R_OK) == 0) ::_exit(3);
    ::_exit(app.Run() == 1 && ShowsMissingFiles(app) ? 0 : 1);
  }
  int status = -1;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    ADD_FAILURE() << "the unprivileged run ended with status " << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FileTraps, AConfigurationThatIsThereButCannotBeReadIsNeverReplaced) {
  // A user's own configuration: a card number, a macro, an init string.
  Config own;
  FillDefaults(own.settings);
  own.settings.creditCardNumber = "98765432119";
  own.settings.initString = "ATZ^MAT S7=60";
  own.macros[0] = "1-555-";
  const std::string ownFile = FormatConfig(own);
  // 27 good lines, then more than the program reads from one file.
  std::string oversized = ownFile;
  oversized += std::string(files::kMaxReadBytes, '#') + "\r\n";
  const struct {
    const char* what;
    std::function<void(App&)> make;  // makes "qd.cnf"
  } cases[] = {
      {"a directory", [](App&) { ASSERT_EQ(::mkdir(kConfigFile, 0700), 0); }},
      {"a FIFO", [](App&) { ASSERT_EQ(::mkfifo(kConfigFile, 0600), 0); }},
      {"a link loop", [](App&) { ASSERT_EQ(::symlink(kConfigFile, kConfigFile), 0); }},
      {"over the size cap", [&](App& app) { app.dir.Write(kConfigFile, oversized); }},
      {"no read permission", [&](App& app) { app.dir.Write(kConfigFile, ownFile); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    App app;
    app.dir.Write("qd.lst", ListFile({"Adam"}));
    c.make(app);
    const std::string before = WhatStandsAt(app, kConfigFile);
    app.m.Key(kF1);  // what would save the configuration screen's defaults
    if (std::string(c.what) == "no read permission") {
      EXPECT_TRUE(EndsInMissingFilesWithoutReadPermission(app));
    } else {
      EXPECT_EQ(app.Run(), 1);
      EXPECT_TRUE(ShowsMissingFiles(app)) << ScreenText(app);
    }
    const std::string after = WhatStandsAt(app, kConfigFile);
    EXPECT_TRUE(after == before) << after.size() << " bytes now: " << after.substr(0, 200);
    EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat");
  }
}

TEST(FileTraps, AListLinkToNothingGivesTheSeedListAndStaysALink) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  ASSERT_EQ(::symlink("lists/qd.lst", "qd.lst"), 0);
  app.m.Key(kEsc);  // the menu of a first start
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.p.phoneList.count(), 1);
  EXPECT_EQ(app.p.phoneList.entries[0].name.rfind(kSeedName, 0), 0u);
  char target[64] = {};
  EXPECT_GT(::readlink("qd.lst", target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "lists/qd.lst");
}

TEST(FileTraps, WriteProtectedConfigurationOnF6EndsInTheMissingFilesScreen) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  app.dir.Write("qd.lst", ListFile({"Adam"}));
  ASSERT_EQ(::chmod("qd.cnf", 0444), 0);
  app.m.Key(kF6);
  EXPECT_EQ(app.Run(), 1);
  EXPECT_TRUE(ShowsMissingFiles(app)) << ScreenText(app);
  EXPECT_EQ(app.dir.Read("qd.cnf"), DefaultConfigFile());
  EXPECT_EQ(app.dir.Mode("qd.cnf"), 0444);
  EXPECT_EQ(app.dir.Listing(), "qd.cnf qd.lst title.dat");
}

TEST(FileTraps, ConfigurationKeptAsALinkIsSavedThroughIt) {
  App app;
  ASSERT_EQ(::mkdir("dots", 0755), 0);
  app.dir.Write("dots/telorin.cnf", DefaultConfigFile());
  ASSERT_EQ(::symlink("dots/telorin.cnf", "qd.cnf"), 0);
  app.dir.Write("qd.lst", ListFile({"Adam"}));
  app.m.Key(kF6);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(12, 66, 3), "Yes");
  char target[64] = {};
  EXPECT_GT(::readlink("qd.cnf", target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "dots/telorin.cnf");
  EXPECT_EQ(files::SplitLines(app.dir.Read("dots/telorin.cnf"))[25], " 1 ");
  EXPECT_EQ(app.dir.Mode("dots/telorin.cnf"), 0600);
  EXPECT_EQ(app.dir.Listing(), "dots qd.cnf qd.lst title.dat");
}

TEST(FileTraps, FifosInPlaceOfTheProgramsFilesHoldNothingUp) {
  {
    App app(false);
    ASSERT_EQ(::mkfifo(kTitleFile, 0644), 0);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_TRUE(ShowsMissingFiles(app)) << ScreenText(app);
    EXPECT_TRUE(IsFifo(kTitleFile));
  }
  {
    // A configuration that cannot be read is never replaced: no
    // configuration screen, and no file in the FIFO's place.
    App app;
    ASSERT_EQ(::mkfifo(kConfigFile, 0644), 0);
    app.m.Key(kF1);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_TRUE(ShowsMissingFiles(app)) << ScreenText(app);
    EXPECT_TRUE(IsFifo(kConfigFile));
  }
}

TEST(FileTraps, StartUpClearsTheTemporariesOfSavesThatWereKilled) {
  App app;
  app.dir.Write("qd.cnf", DefaultConfigFile());
  app.dir.Write("qd.lst", ListFile({"Adam"}));
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string killed = ".qd.cnf." + std::to_string(gone) + "-1-0.tmp";
  const std::string running = ".qd.lst." + std::to_string(::getpid()) + "-1-0.tmp";
  app.dir.Write(killed, "half");
  app.dir.Write(running, "being written");
  EXPECT_EQ(app.Run(), -1);
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_EQ(app.dir.Listing(), running + " qd.cnf qd.lst title.dat");
}

}  // namespace
}  // namespace telorin::testing
