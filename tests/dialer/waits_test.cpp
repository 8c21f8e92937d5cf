// The dialer's waits say what ended them.
#include "dialer/waits.h"

#include <gtest/gtest.h>

#include "platform/keycodes.h"
#include "program/state.h"
#include "support/app.h"

namespace telorin::testing {
namespace {

struct TimedCase {
  const char* what;
  int key;  // 0: none
  WaitEnd end;
  Millis took;
};

TEST(Waits, ATimedWaitSaysWhatEndedIt) {
  const TimedCase cases[] = {
      {"time", 0, WaitEnd::kTime, 2000},
      {"ENTER", key::kEnter, WaitEnd::kEnter, 500},
      {"ESC", key::kEsc, WaitEnd::kEsc, 500},
      {"another key", 'x', WaitEnd::kTime, 2000},
  };
  for (const TimedCase& c : cases) {
    App app;
    // The key is set to arrive 500 ms later, before the wait starts, so ENTER and ESC end the
    // two-second wait a quarter of the way through. The 'x' arrives at the same moment and is
    // passed over, so the full 2000 ms go by.
    if (c.key != 0) app.m.Key(c.key, 500);
    const Millis start = app.m.MonotonicMs();
    EXPECT_EQ(TimedWait(app.p, 2), c.end) << c.what;
    EXPECT_EQ(app.m.MonotonicMs() - start, c.took) << c.what;
  }
}

TEST(Waits, TheOkWaitSaysWhatEndedIt) {
  {
    App app;
    app.p.port = app.m.OpenSerialPort(1, 2400);
    SendToModem(app.p, "AT\r");
    EXPECT_EQ(WaitForOk(app.p), WaitEnd::kOk);
  }
  {
    App app;
    // With a silent modem no OK can come, so the wait runs to its own limit, measured below as
    // 7000 ms.
    app.m.Modem().SetSilent(true);
    app.p.port = app.m.OpenSerialPort(1, 2400);
    SendToModem(app.p, "AT\r");
    const Millis start = app.m.MonotonicMs();
    EXPECT_EQ(WaitForOk(app.p), WaitEnd::kTime);
    EXPECT_EQ(app.m.MonotonicMs() - start, 7000);
  }
  {
    App app;
    app.m.Modem().SetSilent(true);
    app.p.port = app.m.OpenSerialPort(1, 2400);
    app.m.Key(key::kEsc, 300);
    EXPECT_EQ(WaitForOk(app.p), WaitEnd::kEsc);
  }
}

TEST(Waits, APlanEndsAtTheEscapeThatCutsItShort) {
  App app;
  app.m.Modem().SetSilent(true);
  app.p.port = app.m.OpenSerialPort(1, 2400);
  app.m.Key(key::kEsc, 300);
  // The plan opens with a one-second wait, so the ESC at 300 ms falls inside it and the ATZ behind
  // it must not reach the modem.
  const ModemPlan plan = {TimedWaitAction(1), {ModemAction::Kind::kSend, "ATZ\r", 0}};
  EXPECT_EQ(RunModemPlan(app.p, plan), WaitEnd::kEsc);
  EXPECT_EQ(app.m.Modem().ReceivedBytes(), "");  // the rest was not carried out
  // A plan with a send and no wait still reports kTime, the value for a plan that ran to its end.
  EXPECT_EQ(RunModemPlan(app.p, {{ModemAction::Kind::kSend, "ATZ\r", 0}}), WaitEnd::kTime);
}

}  // namespace
}  // namespace telorin::testing
