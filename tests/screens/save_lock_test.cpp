// The dialer's saves when the save lock cannot be had at once: held by a
// stopped program, or not to be had at all on this file system.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/posix/files/save_lock_faults.h"
#include "program/save_notices.h"
#include "screen_fixture.h"
#include "support/lock_holder.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

std::vector<std::string> ConfigLines(const ScreenApp& app) {
  return files::SplitLines(app.dir.Read("qd.cnf"));
}

// Each screen kept whose row 25 begins with `text`, as that row.
std::vector<std::string> Rows25With(const FakeMachine& m, const std::string& text) {
  std::vector<std::string> rows;
  for (const std::string& screen : m.screens) {
    std::size_t at = 0;
    for (int r = 1; r < kScreenRows; ++r) at = screen.find('\n', at) + 1;
    const std::string row = screen.substr(at, screen.find('\n', at) - at);
    if (row.rfind(text, 0) == 0) rows.push_back(row);
  }
  return rows;
}

struct NoLockHere {
  explicit NoLockHere(int error) { files::testing::FailSaveLocksWith(error); }
  ~NoLockHere() { files::testing::FailSaveLocksWith(0); }
};

// Without a lock (as on a file system that cannot lock) an option key and a
// call's log record are saved all the same; it is said once, on row 25 and
// in the diagnostics.
TEST(SaveLockScenario, WithoutALockSavesGoOnAndItIsSaidOnce) {
  for (int error : {EBADF, ENOLCK, EOPNOTSUPP}) {
    SCOPED_TRACE(error);
    ScreenApp app;
    NoLockHere none(error);
    app.m.keepScreens = true;
    app.m.Key(kF6);
    app.m.Key('x');  // the notice
    app.m.Key(kEnter);
    app.m.Key(kEnter, 7000);  // taken up
    app.m.Key(kEsc, 2000);    // ended and logged
    app.m.Key(kF6);
    EXPECT_EQ(app.Run(), -1) << app.Screen();
    EXPECT_EQ(Rows25With(app.m, " No save lock"),
              std::vector<std::string>{" " + std::string(kUnlockedText) + "    "});
    EXPECT_EQ(app.m.diagnostics,
              std::vector<std::string>{"qd321: saving without the save lock: cannot lock "
                                       ".telorin.lock: " + std::string(std::strerror(error))});
    EXPECT_EQ(ConfigLines(app).at(25), " 0 ");  // Redial on, then off again
    EXPECT_NE(app.dir.Read("qd.log").find("Adam"), std::string::npos) << "the call's record";
    EXPECT_EQ(ParseListFile(app.dir.Read("qd.lst")).list.entries[0].calls, 2);
    EXPECT_EQ(app.Row(25).rfind(" No save lock", 0), std::string::npos) << "the row given back";
  }
}

// F6 while a stopped program holds the lock: after a second row 25 says so,
// its clock goes on each second, and once the holder goes on the save is made
// and the screen is given back.
TEST(SaveLockScenario, AWaitForAStoppedHolderIsShownAndTheSaveThenMade) {
  ScreenApp app;
  StoppedLockHolder holder;
  ASSERT_TRUE(holder.Stopped());
  const std::string before = app.dir.Read("qd.cnf");
  std::vector<std::string> shown;
  std::string cnfWhileWaiting;
  app.m.whenPresented = [&] {
    if (app.Row(25).rfind(" Waiting", 0) != 0) return;
    shown.push_back(app.Row(25));
    cnfWhileWaiting = app.dir.Read("qd.cnf");
    app.m.Advance(1000);  // the clock shown moves on for the next second
    if (shown.size() == 2) holder.Continue();
  };
  app.m.Key(kF6);
  EXPECT_EQ(app.Run(), -1) << app.Screen();
  EXPECT_TRUE(holder.Ended());
  ASSERT_GE(shown.size(), 2u);
  const std::string text = " " + std::string(kSaveWaitText);
  EXPECT_EQ(shown[0], text + Blanks(60 - static_cast<int>(text.size())) +
                          "│ Time:  9:3O:OO am ");
  EXPECT_EQ(shown[1], text + Blanks(60 - static_cast<int>(text.size())) +
                          "│ Time:  9:3O:O1 am ");
  EXPECT_EQ(cnfWhileWaiting, before) << "saved while the other held the lock";
  EXPECT_EQ(ConfigLines(app).at(25), " 1 ");  // Redial, saved once the lock was free
  EXPECT_EQ(app.Row(25).rfind(" Waiting", 0), std::string::npos) << app.Screen();
}

}  // namespace
}  // namespace telorin::testing
