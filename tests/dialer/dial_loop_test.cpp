// The dial loop on the test machine: bytes to the modem with their times,
// the screens between them, and where each key and answer leads.
#include <gtest/gtest.h>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using modemsim::Reply;

TEST(DialLoop, DefaultCommandSequenceWithItsWaits) {
  DialApp app;
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start(), -1);
  ASSERT_EQ(app.modem().Openings().size(), 1u);
  EXPECT_EQ(app.modem().Openings()[0].port, 1);
  EXPECT_EQ(app.modem().Openings()[0].baud, 2400);
  const std::vector<Sent> expected = {
      {0, "ATH0\r"},                       // then 1 s, then the OK
      {1000, "AT S8=2 S11=100\r"},         // nothing awaited
      {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"}, // 2 s, then the OK
      {3000, "ATDT5550110\r"},             // 3 s of dialing
  };
  EXPECT_EQ(app.Received(), expected);
  // The modem never answers: the result wait goes on with the call window up.
  EXPECT_EQ(app.At(10, 38, 4), "Adam");
  EXPECT_EQ(app.At(11, 36, 9), "note Adam");
  EXPECT_EQ(app.At(12, 36, 8), "555-O11O");
  EXPECT_EQ(app.At(13, 36, 8), " Try #1 ");
  EXPECT_EQ(app.At(19, 4, 37), "- Lift phone and press ENTER to talk.");
  EXPECT_EQ(app.At(20, 4, 22), "- Press ESC to cancel.");
  EXPECT_EQ(app.At(25, 1, 23), " Call timer: OO:OO:OO  ");
  EXPECT_EQ(app.m.Attr(25, 1), 31);
}


TEST(DialLoop, SilentModemGetsSevenSecondsForEachOk) {
  DialApp app;
  app.modem().SetSilent(true);
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start(), -1);
  const std::vector<Sent> expected = {
      {0, "ATH0\r"},
      {8000, "AT S8=2 S11=100\r"},
      {8000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
      {17000, "ATDT5550110\r"},
  };
  EXPECT_EQ(app.Received(), expected);
}

TEST(DialLoop, NoHangUpLeavesOutTheHangUpAndTheProbe) {
  DialApp app;
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start("/H"), -1);
  const std::vector<Sent> expected = {
      {0, "AT S8=2 S11=100\r"},
      {0, "AT S7=45 M1 X4 V1 Q0 L3\r"},
      {2000, "ATDT5550110\r"},
  };
  EXPECT_EQ(app.Received(), expected);
}

TEST(DialLoop, CaretMSplitsInitialisationAndHangUp) {
  struct Case {
    const char* init;
    const char* hangUp;
    const char* baud;
    std::vector<Sent> expected;
  } cases[] = {
      {"ATZ^MAT S7=45",
       "ATH0",
       "2400",
       {{0, "ATH0\r"},
        {1000, "AT S8=2 S11=100\r"},
        {1000, "ATZ\r"},  // its OK 20 ms later, then the rest
        {1020, "AT S7=45\r"},
        {3020, "ATDT5550110\r"}}},
      {"^MATZ", "ATH0", "9600",  // a "^M" at the start is sent as it stands; 1 s above 2400
       {{0, "ATH0\r"}, {1000, "AT S8=2 S11=100\r"}, {1000, "^MATZ\r"}, {2000, "ATDT5550110\r"}}},
      {"AT~Z^M  ATE1~", "ATH0^M+++~^MATH", "2400",  // "~" as "," in the init string
       {{0, "ATH0\r"},
        {1000, "+++~\r"},  // pieces before a "^M" keep their "~"
        {2000, "ATH\r"},
        {3000, "AT S8=2 S11=100\r"},
        {3000, "AT,Z\r"},
        {3020, "ATE1,\r"},  // refused by the modem: 2 s, then 7 s for an OK
        {12020, "ATDT5550110\r"}}},
      {"ATZ", "ATH~^M", "2400",  // a final "^M" is sent, "~" as ","; the modem refuses it
       {{0, "ATH,^M\r"}, {8000, "AT S8=2 S11=100\r"}, {8000, "ATZ\r"}, {10000, "ATDT5550110\r"}}},
  };
  for (const auto& c : cases) {
    DialApp app;
    app.config.c.settings.initString = c.init;
    app.config.c.settings.hangUpCommand = c.hangUp;
    app.config.c.settings.baudRate = c.baud;
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start(), -1) << c.init;
    EXPECT_EQ(app.Received(), c.expected) << c.init << " / " << c.hangUp;
  }
}

TEST(DialLoop, StatusRowWhilePreparingAndDialing) {
  struct Case {
    Millis stallMs;
    const char* message;
    const char* time;
  } cases[] = {{500, "Preparing the modem...", " 9:3O:OO am"}, {3500, "Dialing...", " 9:3O:O3 am"}};
  for (const auto& c : cases) {
    DialApp app;
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start("", c.stallMs), -1);
    const std::string text = c.message;
    EXPECT_EQ(app.At(25, 1, static_cast<int>(text.size()) + 1), " " + text) << app.Screen();
    EXPECT_EQ(app.m.Attr(25, 2), 31);
    // The status clock: the date ends at column 58, the time at column 79.
    EXPECT_EQ(app.At(25, 38, 21), "│   December 24, 2O26") << app.Row(25);
    EXPECT_EQ(app.At(25, 61, 19), std::string("│ Time: ") + c.time) << app.Row(25);
    EXPECT_EQ(app.m.Attr(25, 79), 31);
  }
}

}  // namespace
}  // namespace telorin::testing
