// Long sessions over the upkeep screens keep the stack flat.
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

TEST(Endurance, UpkeepScreensKeepTheStackFlat) {
  ScreenApp app;
  app.dir.Write("qd.log", "one call\r\n");
  for (int i = 0; i < 300; ++i) {
    app.Menu('E');
    app.m.Key(kF1);  // edit saved unchanged
    app.Menu('S');
    app.m.Key(kEnter);  // sorted by name
    app.Menu('R', 50);
    app.m.Keys({kF5, 'b', kEnter, kEsc});  // searched, left
    app.Menu('M');
    app.m.Key(kEsc);
    app.Menu('L');
    app.m.Key(kEsc);
    app.Menu('W');
    app.m.Key(kEsc);
    app.Menu('V');
    app.m.Key('x');  // the pager's one page
    app.Menu('A');
    app.m.Key(kEsc);
  }
  app.m.Key(kF3);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_GT(app.m.idles, 300 * 20);
  EXPECT_LT(app.m.maxIdleFrame - app.m.minIdleFrame, 4096u);
  EXPECT_EQ(app.m.beeps, 0);  // every key reached the screen it was meant for
  EXPECT_EQ(app.m.PendingEvents(), 0u);
  EXPECT_EQ(app.FileNames(), (std::vector<std::string>{"Adam", "Bill", "Bob", "Carol"}));
}

}  // namespace
}  // namespace telorin::testing
