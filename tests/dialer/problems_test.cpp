// The dialer when things go wrong: a port that cannot be opened or goes
// away, a log that cannot be written; the card number kept off the screen;
// thousands of calls in constant stack depth.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "dial_fixture.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "support/problem_windows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using modemsim::Reply;

const char* const kModemProblem =
    " Modem doesn't respond to any commands. Fix and press ENTER to restart program.";

TEST(ModemProblem, APortThatCannotBeOpenedAndEnterRestarts) {
  DialApp app;
  app.modem().FailOpen(1);
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.m.beeps, 1);
  EXPECT_EQ(app.Row(25), kModemProblem + std::string(1, ' '));
  EXPECT_EQ(app.m.Attr(25, 1), 31);
  for (int col = 1; col <= kScreenCols; ++col) {
    ASSERT_EQ(app.m.Char(24, col), 176) << col;
    ASSERT_EQ(app.m.Attr(24, col), 127) << col;
  }
  EXPECT_TRUE(app.modem().Received().empty());

  // Other keys are dropped; ENTER reloads the list, and the next ENTER dials.
  DialApp again;
  again.modem().FailOpen(1);
  again.m.Keys({kEnter, kEsc, 'x', kEnter, kEnter});
  EXPECT_EQ(again.Start(), -1);
  ASSERT_EQ(again.modem().Openings().size(), 2u);
  EXPECT_TRUE(again.modem().Openings()[1].opened);
  EXPECT_EQ(again.Received().back().bytes, "ATDT5550110\r");
}

// The screen itself gives no reason: a redirected standard error gets one
// line naming the port and what went wrong, each time the screen opens.
TEST(ModemProblem, EachFailureKindLeavesItsDiagnosticLine) {
  struct Case {
    const char* what;
    int port;
    const char* baud;
    void (*set)(FakeModem&);
    const char* line;
  } cases[] = {
      {"cannot be opened", 1, "2400", [](FakeModem& m) { m.FailOpen(1); },
       "qd321: COM1: cannot be opened"},
      {"no such port", 2, "2400", [](FakeModem&) {}, "qd321: COM2: no such device"},
      {"gone before the modem speaks", 1, "2400",
       [](FakeModem& m) { m.HangUpWhenReceived("ATH0\r"); }, "qd321: COM1: the device is gone"},
      {"a hand-edited speed", 1, "115200", [](FakeModem&) {},
       "qd321: COM1: the speed 115200 is not supported"},
  };
  for (const auto& c : cases) {
    DialApp app;
    app.config.c.settings.comPort = std::to_string(c.port);
    app.config.c.settings.baudRate = c.baud;
    c.set(app.modem());
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start(), -1) << c.what;
    EXPECT_EQ(app.Row(25).substr(0, 40), std::string(kModemProblem).substr(0, 40)) << c.what;
    EXPECT_EQ(app.m.diagnostics, std::vector<std::string>{c.line}) << c.what;
  }
  // Opened twice, the screen says it twice; a good dial after it says nothing more.
  DialApp app;
  app.modem().FailOpen(2);
  app.m.Keys({kEnter, kEnter, kEnter, kEnter, kEnter});
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.m.diagnostics, (std::vector<std::string>{"qd321: COM1: cannot be opened",
                                                         "qd321: COM1: cannot be opened"}));
  EXPECT_EQ(app.Received().back().bytes, "ATDT5550110\r");
}

TEST(ModemProblem, APortThatGoesAwayBeforeTheModemSpeaks) {
  DialApp app;
  app.modem().HangUpWhenReceived("ATH0\r");
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.Row(25).substr(0, 40), std::string(kModemProblem).substr(0, 40));
}

TEST(ModemProblem, APortThatGoesAwayAfterModemTextIsIgnoredAndEscapeStillLeaves) {
  DialApp app;
  app.modem().HangUpAt(kStart + 8000);  // the dial echo was read at 6 s
  app.m.Key(kEnter);
  app.m.Key(kEsc, 10000);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_FALSE(app.p.Interrupted);  // given up: the list reloaded
  EXPECT_FALSE(app.modem().PortOpen());
  EXPECT_EQ(app.m.beeps, 0);
}

TEST(ModemProblem, ARedialOnAGonePortGoesOnWithTheResultWait) {
  DialApp app;
  app.options.redial = 1;
  app.config.c.settings.redialPause = "0";
  app.modem().ScriptDials({Reply::Result(modemsim::kBusy)});
  app.modem().HangUpAt(kStart + 8000);  // while "Busy!" is shown
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start("", 30000), -1);
  EXPECT_EQ(app.At(19, 4, 37), "- Lift phone and press ENTER to talk.") << app.Screen();
  EXPECT_TRUE(
      RowIs(app.m, 25,
            " Call timer: OO:OO:OO                │   December 24, 2O26  │ Time:  9:3O:3O am "));
}

TEST(CallLog, AFullDiskWhileAppendingLeavesTheLogAndTheCountsAlone) {
  DialApp app;
  const std::string log = "Name\r\nold record\r\n";
  app.dir.Write("qd.log", log);
  const std::string list = app.dir.Read("qd.lst");
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(RunWithFileLimit(app, log.size() + 40), -1);
  EXPECT_EQ(app.dir.Read("qd.log"), log);  // no half record
  EXPECT_EQ(app.dir.Read("qd.lst"), list);
  EXPECT_EQ(app.p.phoneList.entries[0].calls, 1);
  // The main list from its first step.
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_TRUE(
      RowIs(app.m, 25,
            "note Adam                                                    │ Calls: 1         "));
}

TEST(CallLog, ALogThatCannotBeCreatedShowsTheMissingFilesScreen) {
  DialApp app;
  ASSERT_EQ(::mkdir((app.dir.path() + "/qd.log").c_str(), 0755), 0);
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(app.Start(), 1);
  EXPECT_TRUE(ProblemShown(app.m, kMissingFilesWindow));
}

TEST(CreditCard, TheCardNumberNeverReachesTheScreen) {
  DialApp app;
  app.options.creditCard = 1;
  app.config.c.settings.creditCardNumber = "9876-5432";
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start("", 4000), -1);  // stopped in the card-tone pause
  EXPECT_EQ(app.At(12, 30, 20), "O-555-O11O|*********") << app.Screen();
  // The prompt's end lies under the status clock's date, which is kept current.
  EXPECT_EQ(app.At(25, 1, 24), " Press a key when ready.");
  EXPECT_EQ(app.Screen().find("9876"), std::string::npos);
  EXPECT_EQ(app.Screen().find("5432"), std::string::npos);

  DialApp call;
  call.options.creditCard = 1;
  call.config.c.settings.creditCardNumber = "9876-5432";
  call.m.Key(kEnter);
  call.m.Key('x', 5000);  // the card tone heard
  call.m.Key(kEnter, 4000);
  call.m.Key(kEsc, 2000);
  EXPECT_EQ(call.Start(), -1);
  const std::vector<Sent> sent = call.Received();
  ASSERT_GE(sent.size(), 6u);
  EXPECT_EQ(sent[3], (Sent{3000, "ATDT05550110;\r"}));
  EXPECT_EQ(sent[4], (Sent{5000, "atdt98765432\r"}));
  EXPECT_EQ(sent[5], (Sent{9000, "ATH0\r"}));  // dialed for 3 s after the card, ENTER at 9 s
  const std::string log = call.Log();
  EXPECT_NE(log.find("  Telephone number: 0-555-0110|*********\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("9876"), std::string::npos);
}

TEST(FirstStart, EscapeFromTheConfigurationScreenDialsThePortItShowed) {
  App app;
  app.dir.Write("qd.lst", ListFile({"Adam"}));
  app.m.Key(kEsc);    // configuration screen: leave with the defaults shown
  app.m.Key(kEnter);  // dial Adam
  app.m.idleLimitMs = 5000;
  EXPECT_EQ(app.Run(), -1);
  ASSERT_EQ(app.m.Modem().Openings().size(), 1u);
  EXPECT_EQ(app.m.Modem().Openings()[0].port, 1);
  EXPECT_TRUE(app.m.Modem().Openings()[0].opened);
  EXPECT_EQ(app.m.Modem().Received()[1].bytes, "AT S8=2 S11=100\r");
}

TEST(Endurance, StackStaysFlatOverThousandsOfCalls) {
  DialApp app;
  app.options.redial = 1;
  app.config.c.settings.redialPause = "0";
  constexpr int kCycles = 1500;
  // Each cycle: a busy attempt and a redial, taken up, ended and logged.
  std::vector<Reply> replies;
  for (int i = 0; i < kCycles; ++i) {
    replies.push_back(Reply::Result(modemsim::kBusy));
    replies.push_back(Reply::Silence());
  }
  app.modem().ScriptDials(replies);
  for (int i = 0; i < kCycles; ++i) {
    app.m.Key(kEnter);
    app.m.Key(kEnter, 16000);  // after the redial's dial wait
    app.m.Key(kEsc, 2000);
    app.m.Key(kF6, 2000);  // redial off and on again: the settings are saved
    app.m.Key(kF6);
  }
  app.m.Key(kF3);
  EXPECT_EQ(app.Start(), 0);
  EXPECT_EQ(app.p.phoneList.entries[0].calls, 1 + kCycles);
  EXPECT_GT(app.m.idles, 10 * kCycles);
  EXPECT_LT(app.m.maxIdleFrame - app.m.minIdleFrame, 4096u);
}

}  // namespace
}  // namespace telorin::testing
