// The list file after a call to no entry of the list.
#include <gtest/gtest.h>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

TEST(ListAfterCall, AManualCallWritesTheSeedListToAListThatIsNotThereYet) {
  App app;
  ConfigBuilder config;
  app.dir.Write("qd.cnf", config.File(Options{}));
  app.m.Key(kEsc);  // the options menu of a first start
  app.m.Keys({kF1, 'D', kEnter});
  app.m.Type("555-0199");
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(app.Run(), -1);
  EXPECT_NE(app.dir.Read("qd.log").find("  Telephone number: 555-0199\r\n"), std::string::npos);
  EXPECT_EQ(app.dir.Read("qd.lst"), FormatList(SeedPhoneList()));
}

}  // namespace
}  // namespace telorin::testing
