// The dial loop on the test machine: bytes to the modem with their times,
// the screens between them, and where each key and answer leads.
#include <gtest/gtest.h>

#include "dial_fixture.h"
#include "platform/keycodes.h"
#include "support/screen_rows.h"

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
      {0, "ATH0\r"},                        // then 1 s, then the OK
      {1000, "AT S8=2 S11=100\r"},          // nothing awaited
      {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},  // 2 s, then the OK
      {3000, "ATDT5550110\r"},              // 3 s of dialing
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

// Names are data: an entry named "-" or "Joe@Home" is dialled and shown as
// it stands.
TEST(DialLoop, NamesWithDashOrAtSignAreDialledAsTheyStand) {
  for (int entry : {2, 3}) {
    SCOPED_TRACE(entry);
    DialApp app({"Adam", "-", "Joe@Home"});
    for (int i = 1; i < entry; ++i) app.m.Key(kDown);
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start(), -1);
    const std::string number = "55501" + std::to_string(9 + entry);
    EXPECT_NE(app.Bytes().find("ATDT" + number + "\r"), std::string::npos) << app.Bytes();
    // The dialing window's first row: the name centred, as it stands.
    EXPECT_TRUE(RowIs(app.m, 10,
                      entry == 2 ? "░║                                     -                    "
                                   "                 ║░░"
                                 : "░║                                 Joe@Home                 "
                                   "                 ║░░"));
  }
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
      {"^MATZ",
       "ATH0",
       "9600",  // a "^M" at the start is sent as it stands; 1 s above 2400
       {{0, "ATH0\r"}, {1000, "AT S8=2 S11=100\r"}, {1000, "^MATZ\r"}, {2000, "ATDT5550110\r"}}},
      {"AT~Z^M  ATE1~",
       "ATH0^M+++~^MATH",
       "2400",  // "~" as "," in the init string
       {{0, "ATH0\r"},
        {1000, "+++~\r"},  // pieces before a "^M" keep their "~"
        {2000, "ATH\r"},
        {3000, "AT S8=2 S11=100\r"},
        {3000, "AT,Z\r"},
        {3020, "ATE1,\r"},  // refused by the modem: 2 s, then 7 s for an OK
        {12020, "ATDT5550110\r"}}},
      {"ATZ",
       "ATH~^M",
       "2400",  // a final "^M" is sent, "~" as ","; the modem refuses it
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

constexpr const char* kNumericInit = "AT S7=45 M1 X4 V0 Q0 L3";

enum class Outcome { kFailed, kConnect, kNothing };

struct ResultCase {
  const char* what;
  Reply reply;
  bool numeric;
  Outcome outcome;
  const char* message;  // row 25 while the failed attempt is shown
};

const ResultCase kResultCases[] = {
    {"BUSY", Reply::Result(modemsim::kBusy), false, Outcome::kFailed, "Busy!"},
    {"NO CARRIER", Reply::Result(modemsim::kNoCarrier), false, Outcome::kFailed, "No answer."},
    {"NO DIALTONE", Reply::Result(modemsim::kNoDialtone), false, Outcome::kFailed, "No dial tone."},
    {"CONNECT", Reply::Result(modemsim::kConnect2400), false, Outcome::kConnect, ""},
    {"BUSY over two reads", Reply::Split(modemsim::kBusy, 4, 300), false, Outcome::kFailed,
     "Busy!"},
    {"NO ANSWER", Reply::Result(modemsim::kNoAnswer), false, Outcome::kNothing, ""},
    {"7", Reply::Result(modemsim::kBusy), true, Outcome::kFailed, "Busy!"},
    {"3", Reply::Result(modemsim::kNoCarrier), true, Outcome::kFailed, "No answer."},
    {"6", Reply::Result(modemsim::kNoDialtone), true, Outcome::kFailed, "No dial tone."},
    {"1", Reply::Result(modemsim::kConnect), true, Outcome::kConnect, ""},
    {"5", Reply::Result(modemsim::kConnect1200), true, Outcome::kConnect, ""},
    {"10", Reply::Result(modemsim::kConnect2400), true, Outcome::kConnect, ""},
    {"12", Reply::Result(modemsim::kConnect9600), true, Outcome::kConnect, ""},
    {"8", Reply::Result(modemsim::kNoAnswer), true, Outcome::kNothing, ""},
    {"garbage", Reply::Raw({{4000, std::string(150, 'x') + "BUS"}, {100, "Y"}}), false,
     Outcome::kFailed, "Busy!"},
};

void ScriptResult(DialApp& app, const ResultCase& c) {
  if (c.numeric) app.config.c.settings.initString = kNumericInit;
  app.modem().ScriptDials({c.reply});
  app.m.Key(kEnter);
}

TEST(Results, EachWordAndNumericCodeWhileShown) {
  for (const auto& c : kResultCases) {
    DialApp app;
    ScriptResult(app, c);
    // The result arrives 4 s after the dial command (at 7 s); stop at 8 s.
    EXPECT_EQ(app.Start("", 8000), -1) << c.what;
    switch (c.outcome) {
      case Outcome::kFailed:
        EXPECT_EQ(app.Row(25).substr(0, 1 + std::string(c.message).size()),
                  std::string(" ") + c.message)
            << c.what << "\n"
            << app.Screen();
        EXPECT_TRUE(app.modem().PortOpen()) << c.what;
        break;
      case Outcome::kConnect:
        EXPECT_EQ(app.At(12, 4, 4), "Adam") << c.what;
        EXPECT_FALSE(app.modem().PortOpen()) << c.what;
        EXPECT_FALSE(app.p.Interrupted) << c.what;
        break;
      case Outcome::kNothing:
        EXPECT_EQ(app.At(19, 4, 37), "- Lift phone and press ENTER to talk.") << c.what;
        EXPECT_TRUE(app.modem().PortOpen()) << c.what;
        break;
    }
  }
}

TEST(Results, FailedAttemptWithRedialOffReturnsToTheListWithThePortOpen) {
  for (const auto& c : kResultCases) {
    if (c.outcome != Outcome::kFailed) continue;
    DialApp app;
    app.m.Key(kDown);
    ScriptResult(app, c);
    EXPECT_EQ(app.Start(), -1) << c.what;
    EXPECT_EQ(app.p.CurrentEntry, 2) << c.what;
    EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob") << c.what;
    // The dialing window area is background again.
    EXPECT_EQ(app.m.Char(20, 60), 176) << c.what;
    // Only the dial command went out after the preparation: no redial.
    EXPECT_EQ(app.Received().size(), 4u) << c.what;
    EXPECT_TRUE(app.modem().PortOpen()) << c.what;
    EXPECT_TRUE(app.p.modemText.empty()) << c.what;
  }
}

TEST(Results, RedialPreparesAgainAfterThePauseAndCountsTries) {
  for (int pause : {0, 5}) {
    DialApp app;
    app.options.redial = 1;
    app.config.c.settings.redialPause = std::to_string(pause);
    app.modem().ScriptDials(
        {Reply::Result(modemsim::kBusy), Reply::Result(modemsim::kNoCarrier), Reply::Silence()});
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start(), -1);
    // Result at 7 s, 2 s of "Busy!", the pause, then the hang-up again.
    const Millis second = 9000 + pause * 1000;
    const Millis third = second + 9000 + pause * 1000;
    const std::vector<Sent> expected = {
        {0, "ATH0\r"},
        {1000, "AT S8=2 S11=100\r"},
        {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
        {3000, "ATDT5550110\r"},
        {second, "ATH0\r"},
        {second + 1000, "AT S8=2 S11=100\r"},
        {second + 1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
        {second + 3000, "ATDT5550110\r"},
        {third, "ATH0\r"},
        {third + 1000, "AT S8=2 S11=100\r"},
        {third + 1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
        {third + 3000, "ATDT5550110\r"},
    };
    EXPECT_EQ(app.Received(), expected) << "pause " << pause;
    EXPECT_EQ(app.At(13, 36, 8), " Try #3 ");
    EXPECT_EQ(app.p.tryCounter, 3);
    EXPECT_EQ(app.modem().Openings().size(), 1u);  // the port stayed open
  }
}

TEST(Results, RedialPauseShowsItsMessageAndEscapeGivesUp) {
  DialApp app;
  app.options.redial = 1;
  app.modem().ScriptDials({Reply::Result(modemsim::kBusy)});
  app.m.Key(kEnter);
  app.m.Key(kEsc, 11000);  // in the 5-second pause after "Busy!" (9 s to 14 s)
  EXPECT_EQ(app.Start(), -1);
  const std::vector<Sent> sent = app.Received();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4], (Sent{11000, "ATH0\r"}));  // given up: hung up, no new dial
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_FALSE(app.modem().PortOpen());
  EXPECT_FALSE(app.p.Interrupted);  // the list was reloaded

  DialApp shown;
  shown.options.redial = 1;
  shown.modem().ScriptDials({Reply::Result(modemsim::kBusy)});
  shown.m.Key(kEnter);
  EXPECT_EQ(shown.Start("", 10500), -1);
  EXPECT_EQ(shown.At(25, 1, 28), " Pausing before redialing...") << shown.Screen();
}

TEST(Escape, EachWaitLeavesWhereItShould) {
  struct Case {
    const char* what;
    bool silent;
    Millis escAt;
    std::vector<Sent> expected;  // everything the modem received
    bool reloaded;               // a fresh list (Interrupted cleared) or the list as it was
  } cases[] = {
      {"hang-up wait: only cut short",
       false,
       500,
       {{0, "ATH0\r"},
        {500, "AT S8=2 S11=100\r"},
        {500, "AT S7=45 M1 X4 V1 Q0 L3\r"},
        {2500, "ATDT5550110\r"},
        {8000, "ATH0\r"}},  // the dial loop goes on; a second ESC at 8 s gives up
       true},
      {"OK probe", true, 3000, {{0, "ATH0\r"}}, true},
      {"initialisation wait",
       false,
       2000,
       {{0, "ATH0\r"}, {1000, "AT S8=2 S11=100\r"}, {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"}},
       false},
      {"dial wait",
       false,
       4000,
       {{0, "ATH0\r"},
        {1000, "AT S8=2 S11=100\r"},
        {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
        {3000, "ATDT5550110\r"}},
       true},
      {"result wait",
       false,
       8000,
       {{0, "ATH0\r"},
        {1000, "AT S8=2 S11=100\r"},
        {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
        {3000, "ATDT5550110\r"},
        {8000, "ATH0\r"}},
       true},
  };
  for (const auto& c : cases) {
    DialApp app;
    if (c.silent) app.modem().SetSilent(true);
    app.m.Key(kEnter);
    app.m.Key(kEsc, c.escAt);
    if (c.escAt == 500) app.m.Key(kEsc, 7500);
    EXPECT_EQ(app.Start(), -1) << c.what;
    EXPECT_EQ(app.Received(), c.expected) << c.what;
    EXPECT_FALSE(app.modem().PortOpen()) << c.what;
    EXPECT_EQ(app.p.Interrupted, !c.reloaded) << c.what;
    EXPECT_EQ(app.At(12, 4, 4), "Adam") << c.what;
    EXPECT_EQ(app.Row(25).substr(0, 9), "note Adam") << c.what;
    EXPECT_EQ(app.m.Char(12, 51), 'R') << c.what;  // the dial options panel is back
  }
}

TEST(Escape, DuringTheFailedAttemptMessageGivesUp) {
  DialApp app;
  app.options.redial = 1;
  app.modem().ScriptDials({Reply::Result(modemsim::kNoCarrier)});
  app.m.Key(kEnter);
  app.m.Key(kEsc, 8000);  // "No answer." is shown from 7 s to 9 s
  EXPECT_EQ(app.Start(), -1);
  const std::vector<Sent> sent = app.Received();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(sent[4], (Sent{8000, "ATH0\r"}));
  EXPECT_FALSE(app.modem().PortOpen());
  EXPECT_EQ(app.p.tryCounter, 1);
}

TEST(Escape, ReturningToTheMenuIsShownWhileHangingUp) {
  DialApp app;
  app.m.Key(kEnter);
  app.m.Key(kEsc, 8000);
  EXPECT_EQ(app.Start("", 500), -1);  // stopped in the hang-up's 1-second wait
  EXPECT_EQ(app.At(25, 1, 25), " Returning to the menu...") << app.Screen();
  EXPECT_EQ(app.m.Char(19, 10), 176);  // the call window is gone
}

const std::vector<std::string> kEight = {"Ann", "Ben", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal"};

TEST(Marks, BusyMovesOnToTheNextMarkedEntryWhateverRedialSays) {
  for (int redial : {0, 1}) {
    DialApp app(kEight);
    app.options.redial = redial;
    MarkEntries(app.m, {2, 4});
    app.modem().ScriptDials(
        {Reply::Result(modemsim::kBusy), Reply::Result(modemsim::kBusy), Reply::Silence()});
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start(), -1);
    // Entry 2, then 4, then round again to 2, each from the start.
    EXPECT_EQ(DialCommands(app.Bytes()),
              (std::vector<std::string>{"ATDT5550111", "ATDT5550113", "ATDT5550111"}));
    EXPECT_EQ(app.modem().Openings().size(), 3u);
    EXPECT_EQ(app.At(13, 36, 8), " Try #3 ");
    EXPECT_EQ(app.At(10, 39, 3), "Ben") << app.Screen();
    EXPECT_EQ(app.p.LastMarkDialed, 2);
  }
}

TEST(Marks, ASingleMarkedEntryIsDialedAgainFromTheStart) {
  DialApp app(kEight);
  MarkEntries(app.m, {5});
  app.modem().ScriptDials({Reply::Result(modemsim::kBusy), Reply::Silence()});
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(DialCommands(app.Bytes()), (std::vector<std::string>{"ATDT5550114", "ATDT5550114"}));
  EXPECT_EQ(app.modem().Openings().size(), 2u);
  EXPECT_EQ(app.p.tryCounter, 2);
}

TEST(Waits, SleepSecondBySecondAndNeverSpin) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    Millis afterMs;  // of the last key
  } cases[] = {
      {"result wait", {kEnter}, 0},
      {"talk phase", {kEnter, kEnter}, 7000},
  };
  for (const auto& c : cases) {
    DialApp app;
    for (std::size_t i = 0; i < c.keys.size(); ++i)
      app.m.Key(c.keys[i], i + 1 == c.keys.size() ? c.afterMs : 0);
    EXPECT_EQ(app.Start("", 3600 * 1000), -1) << c.what;
    // An hour of waiting: one wake-up a second for the clock, a few more for
    // the modem's bytes and the steps before.
    EXPECT_GE(app.m.idles, 3600) << c.what;
    EXPECT_LE(app.m.idles, 3600 + 40) << c.what;
  }
}

}  // namespace
}  // namespace telorin::testing
