// Where the dialer leaves the user: the list as clean as it first came up,
// the modem gone shown, marks moved on only by calls to marked entries, and
// every call's own length in the log.
#include <gtest/gtest.h>

#include <functional>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using modemsim::Reply;

// The list as the program first shows it with these options.
TextScreen FirstList(const Options& options) {
  DialApp app;
  app.options = options;
  EXPECT_EQ(app.Start(), -1);
  return app.m.Screen();
}

// Every way back to the list from a dialing or call window leaves the whole
// screen as the list first came up: no piece of a frame, a shadow or a text.
TEST(CleanList, EveryWayBackLeavesTheScreenAsTheListFirstCameUp) {
  const std::string oldLog = "Name\r\nold record\r\n";
  struct Case {
    const char* what;
    Options options;
    std::function<int(DialApp&)> run;
  } cases[] = {
      {"data answer",
       {},
       [](DialApp& app) {
         app.modem().ScriptDials({Reply::Result(modemsim::kConnect2400)});
         app.m.Key(kEnter);
         return app.Start();
       }},
      {"log append fails",
       {},
       [&oldLog](DialApp& app) {
         app.dir.Write("qd.log", oldLog);
         app.m.Key(kEnter);
         app.m.Key(kEnter, 7000);
         app.m.Key(kEsc, 2000);
         return RunWithFileLimit(app, oldLog.size() + 40);
       }},
      {"log append fails after a fresh header",
       {.keypadTones = 1, .noteTaking = 1},
       [](DialApp& app) {
         app.m.Key(kEnter);
         app.m.Key('5', 7000);
         app.m.Key(kEnter);      // tones sent
         app.m.Key(kEsc, 3000);  // given up after tones: the call is logged
         app.m.Key(kF1, 2000);   // the final notes, after the hang-up
         return RunWithFileLimit(app, 200);
       }},
      {"busy, Redial off",
       {},
       [](DialApp& app) {
         app.modem().ScriptDials({Reply::Result(modemsim::kBusy)});
         app.m.Key(kEnter);
         return app.Start();
       }},
      {"ESC while the modem is initialised",
       {},
       [](DialApp& app) {
         app.m.Key(kEnter);
         app.m.Key(kEsc, 2000);
         return app.Start();
       }},
      {"ESC in the result wait",
       {.keypadTones = 1},
       [](DialApp& app) {
         app.m.Key(kEnter);
         app.m.Key(kEsc, 8000);
         return app.Start();
       }},
      {"ESC in the tone box",
       {.keypadTones = 1},
       [](DialApp& app) {
         app.m.Key(kEnter);
         app.m.Key('5', 7000);
         app.m.Key(kEsc);
         return app.Start();
       }},
      {"ENTER after the modem went away",
       {},
       [](DialApp& app) {
         app.modem().HangUpAt(kStart + 8000);
         app.m.Key(kEnter);
         app.m.Key(kEnter, 10000);
         return app.Start();
       }},
      {"manual dialing left empty",
       {},
       [](DialApp& app) {
         app.m.Keys({kF1, 'D', kEnter, kEsc});
         return app.Start();
       }},
  };
  for (const Case& c : cases) {
    DialApp app;
    app.options = c.options;
    EXPECT_EQ(c.run(app), -1) << c.what;
    EXPECT_EQ(ScreenDifferences(app.m.Screen(), FirstList(c.options)), "") << c.what;
  }
}

// The port goes away while the call window waits; ENTER finds it gone.
TEST(ModemGone, IsShownOnRow25BeforeTheListReturns) {
  DialApp app;
  app.modem().HangUpAt(kStart + 8000);
  app.m.Key(kEnter);
  app.m.Key(kEnter, 10000);
  EXPECT_EQ(app.Start("", 1500), -1);  // stopped 1.5 s after the ENTER
  EXPECT_EQ(app.At(25, 1, 37), " The modem is gone." + std::string(18, ' ')) << app.Screen();
  EXPECT_EQ(app.m.Attr(25, 2), 31);
  EXPECT_EQ(app.m.Char(19, 4), 176);  // the call window is gone

  DialApp after;
  after.modem().HangUpAt(kStart + 8000);
  after.m.Key(kEnter);
  after.m.Key(kEnter, 10000);
  EXPECT_EQ(after.Start(), -1);
  EXPECT_EQ(after.At(12, 4, 4), "Adam");  // the list, reloaded
  EXPECT_EQ(after.Row(25).substr(0, 9), "note Adam");
  EXPECT_FALSE(after.dir.Has("qd.log"));
  EXPECT_EQ(CallsOf(after, 1), 1);
  EXPECT_EQ(after.m.beeps, 0);
}

// Marks are dialed in turn by calls to marked entries only: a timed incoming
// call neither clears a mark nor starts dialing the next one. Each script
// runs twice: stopped on the list after the incoming call, and with one more
// ENTER there, which dials the first mark left.
struct MarksCase {
  const char* what;
  std::function<void(FakeMachine&)> before;  // up to the list before the incoming call
  std::vector<std::string> dialsBefore;
  std::string marks;  // MarkString after the incoming call
  std::string next;   // dialed by the ENTER after it
};

TEST(Marks, AnIncomingCallReturnsToTheListWithTheMarksKept) {
  const MarksCase cases[] = {
      {"marks not dialed yet",
       [](FakeMachine& m) {
         MarkEntries(m, {2, 3});
       },
       {},
       " \x10\x10 ",
       "ATDT5550111"},
      {"after a marked run given up",
       [](FakeMachine& m) {
         MarkEntries(m, {2, 3});
         m.Key(kEnter);        // Bob
         m.Key(kEnter, 7000);  // taken up
         m.Key(kEsc, 2000);    // logged, his mark cleared; Bill is dialed at once
         m.Key(kEsc, 8000);    // given up in Bill's result wait: the list again
       },
       {"ATDT5550111", "ATDT5550112"},
       "  \x10 ",
       "ATDT5550112"},
  };
  for (const MarksCase& c : cases) {
    for (bool enter : {false, true}) {
      DialApp app;
      c.before(app.m);
      app.m.Key(kF1, 2000);  // on the list, after any hang-up's wait
      app.m.Keys({'B', kEnter});
      app.m.Key(kEsc, 5000);  // the incoming call ends and is logged
      if (enter) app.m.Key(kEnter, 1000);
      EXPECT_EQ(app.Start("", 5000), -1) << c.what;
      const std::string log = app.Log();
      EXPECT_NE(log.find("\r\nIncoming call "), std::string::npos) << c.what;
      std::vector<std::string> dials = c.dialsBefore;
      if (enter) dials.push_back(c.next);
      EXPECT_EQ(DialCommands(app.Bytes()), dials) << c.what << (enter ? ", then ENTER" : "");
      if (enter) continue;
      EXPECT_EQ(app.p.MarkString, c.marks) << c.what;
      EXPECT_EQ(app.At(12, 4, 4), "Adam") << c.what << "\n" << app.Screen();  // the list
      EXPECT_EQ(app.Row(25).substr(0, 9), "note Adam") << c.what;
    }
  }
}

// With Keypad Tones on, the second call ends in the 1-second wait after its
// tones, before any timer was shown: it logs its own length, not the first's.
TEST(CallLength, EveryCallStartsAtZero) {
  DialApp app;
  app.options.keypadTones = 1;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);  // taken up: the timer starts at 8 s
  app.m.Key(kEsc, 14000);   // ended at OO:OO:13
  app.m.Key(kEnter, 1000);  // the second call
  app.m.Key('5', 7000);
  app.m.Key(kEnter);     // the tones go out, then a 1-second wait
  app.m.Key(kEsc, 500);  // ends the call half a second later
  EXPECT_EQ(app.Start(), -1);
  const std::string log = app.Log();
  const std::size_t first = log.find("OO:OO:13\r\n");
  ASSERT_NE(first, std::string::npos) << log;
  const std::size_t second = log.find("\r\n\r\nAdam", first);
  ASSERT_NE(second, std::string::npos) << log;
  const std::string record = log.substr(second + 4);
  EXPECT_EQ(record.substr(70, 10), "OO:OO:OO\r\n") << log;
  EXPECT_EQ(CallsOf(app, 1), 3);
}

}  // namespace
}  // namespace telorin::testing
