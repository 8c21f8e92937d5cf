// Redialing: which value of a dial option counts as on, what the screen says
// while a redial is prepared, the R key, and which number a redial dials.
#include <gtest/gtest.h>

#include "dial_fixture.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using modemsim::Reply;

// The background pattern, n cells of it.
std::string Pattern(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "░";
  return out;
}

// A hand-edited 2 in "qd.cnf" is off everywhere: the panel shows No and the
// program does what it does with 0, byte for byte and cell for cell.
TEST(DialOptionValue, AHandEditedTwoIsOffOnThePanelAndInTheDialer) {
  struct Case {
    const char* what;
    int Options::*option;
    int panelRow;
    const char* panelText;
  } cases[] = {
      {"Redial", &Options::redial, 12, "Redial:         No    F6 "},
      {"Note Taking", &Options::noteTaking, 13, "Note Taking:    No    F7 "},
      {"Keypad Tones", &Options::keypadTones, 14, "Keypad Tones:   No    F8 "},
      {"Credit Card", &Options::creditCard, 15, "Credit Card:    No    F9 "},
      {"Dial Prefix", &Options::dialPrefix, 16, "Dial Prefix:    No    F10"},
  };
  struct Outcome {
    int status;
    std::vector<Sent> sent;
    TextScreen screen;
    std::string log;
  };
  // A busy first attempt (redialed or not), then a call taken up, noted (or
  // not) and ended. One program at a time: each runs in its own directory.
  auto run = [](const Case& c, int value) {
    DialApp app;
    app.options.*c.option = value;
    app.config.c.settings.creditCardNumber = "98765";
    app.config.c.settings.dialPrefix = "9";
    app.modem().ScriptDials({Reply::Result(modemsim::kBusy), Reply::Silence()});
    app.m.Key(kEnter);
    app.m.Key(kEnter, 20000);
    app.m.Key(kEnter, 9000);
    app.m.Key(kF5, 2000);
    app.m.Key(kEsc, 2000);
    const int status = app.Start("", 60000);
    return Outcome{status, app.Received(), app.m.Screen(), app.dir.Has("qd.log") ? app.Log() : ""};
  };
  // The option's row of the panel on the list as it first comes up.
  auto panel = [](const Case& c, int value) {
    DialApp app;
    app.options.*c.option = value;
    EXPECT_EQ(app.Start(), -1);
    return app.At(c.panelRow, 51, 25);
  };
  for (const Case& c : cases) {
    const Outcome off = run(c, 0);
    const Outcome two = run(c, 2);
    EXPECT_EQ(two.status, off.status) << c.what;
    EXPECT_EQ(two.sent, off.sent) << c.what;
    EXPECT_EQ(ScreenDifferences(two.screen, off.screen), "") << c.what;
    EXPECT_EQ(two.log, off.log) << c.what;
    EXPECT_EQ(panel(c, 2), c.panelText) << c.what;
    std::string yes = c.panelText;
    yes.replace(15, 3, "Yes");
    EXPECT_EQ(panel(c, 1), yes) << c.what;
  }
}

TEST(DialOptionValue, RedialTwoIsNeitherOfferedNorTakenByTheRKey) {
  DialApp app;
  app.options.keypadTones = 1;
  app.options.redial = 2;
  app.m.Key(kEnter);
  app.m.Key('R', 7000);
  EXPECT_EQ(app.Start("", 20000), -1);
  EXPECT_EQ(app.At(19, 4, 22), "- Press ESC to cancel.") << app.Screen();
  EXPECT_EQ(DialCommands(app.Bytes()), (std::vector<std::string>{"ATDT5550110;"}));
}

// While a redial is prepared the call window is gone: ENTER there cuts a wait
// short, it does not take the call.
TEST(RedialScreen, TheCallWindowIsClearedBeforeTheRedial) {
  struct Case {
    const char* pause;
    Millis stopAt;
    const char* message;
  } cases[] = {
      {"5", 10500, " Pausing before redialing..."},  // "Busy!" 7 s to 9 s, then the pause
      {"0", 9500, " Preparing the modem..."},        // the redial's hang-up wait
  };
  for (const Case& c : cases) {
    DialApp app;
    app.options.redial = 1;
    app.config.c.settings.redialPause = c.pause;
    app.modem().ScriptDials({Reply::Result(modemsim::kBusy)});
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start("", c.stopAt), -1);
    const std::string message = c.message;
    EXPECT_EQ(app.At(25, 1, static_cast<int>(message.size())), message) << app.Screen();
    for (int row = 17; row <= 24; ++row)
      EXPECT_EQ(app.At(row, 1, 47), Pattern(47)) << "pause " << c.pause << " row " << row;
    EXPECT_EQ(app.At(10, 38, 4), "Adam");  // the dialing window stays
  }
}

// R asks for a redial now: the hang-up, its 2 seconds, then the modem is
// prepared again whatever redialPause says; automatic redials still pause.
TEST(RedialKey, RedialsWithoutTheRedialPause) {
  for (const char* pause : {"0", "8"}) {
    DialApp app;
    app.options.keypadTones = 1;
    app.options.redial = 1;
    app.config.c.settings.redialPause = pause;
    app.m.Key(kEnter);
    app.m.Key('r', 7000);
    EXPECT_EQ(app.Start(), -1);
    const std::vector<Sent> sent = app.Received();
    ASSERT_GE(sent.size(), 6u) << pause;
    EXPECT_EQ(sent[4], (Sent{7000, "ATH0\r"})) << pause;
    EXPECT_EQ(sent[5], (Sent{10000, "ATH0\r"})) << pause;  // 1 s + 2 s, then Prepare
    EXPECT_EQ(DialCommands(app.Bytes()), (std::vector<std::string>{"ATDT5550110;", "ATDT5550110;"}))
        << pause;
    EXPECT_EQ(app.p.tryCounter, 2) << pause;
  }
}

// After a marked entry's call is logged, a busy manual number is redialed,
// and the call taken up on the redial is logged under that number.
TEST(RedialNumber, AManualNumberIsRedialedAfterAMarkedCall) {
  DialApp app;
  app.options.redial = 1;
  app.config.c.settings.redialPause = "0";
  app.modem().ScriptDials({Reply::Silence(), Reply::Result(modemsim::kBusy), Reply::Silence()});
  MarkEntries(app.m, {2});
  app.m.Key(kEnter);        // Bob, the marked entry
  app.m.Key(kEnter, 7000);  // taken up
  app.m.Key(kEsc, 2000);    // logged; no mark left: the list again
  app.m.Keys({kF1, 'D', kEnter});
  app.m.Type("5550199");
  app.m.Key(kEnter);         // busy at 7 s, "Busy!" to 9 s, dialed again at 12 s
  app.m.Key(kEnter, 16000);  // taken up on the redial
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(DialCommands(app.Bytes()),
            (std::vector<std::string>{"ATDT5550111", "ATDT5550199", "ATDT5550199"}));
  const std::string log = app.Log();
  const std::string last = log.substr(log.rfind("\r\n\r\n") + 4);
  EXPECT_EQ(last.substr(0, 8), "5550199 ") << log;
  EXPECT_NE(last.find("  Telephone number: 5550199\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("\r\nAdam"), std::string::npos) << log;
  EXPECT_EQ(CallsOf(app, 1), 1);
  EXPECT_EQ(CallsOf(app, 2), 3);  // Bob's call only
}

}  // namespace
}  // namespace telorin::testing
