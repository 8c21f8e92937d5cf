// Preparing the modem for listening, against the simulated modem on a
// virtual clock.
#include "dialtext/modem_primer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modemsim/modem_sim.h"

namespace telorin {
namespace {

constexpr Millis kStart = 1000;

struct Primed {
  Millis end = 0;  // when the primer was done
  bool callerIdOn = false;
  std::string received;
};

// Drives the primer as the main list does: Advance after every input and at
// every deadline; the modem's output is handed over `cut` bytes at a time.
Primed Prime(ModemPrimer primer, modemsim::ModemSim& modem, std::size_t cut = 1000) {
  ModemLines lines;
  Millis now = kStart;
  for (int guard = 0; guard < 1000 && !primer.Done(); ++guard) {
    if (const std::string out = primer.Advance(now); !out.empty()) modem.Receive(out, now);
    if (primer.Done()) break;
    const Millis next = std::min(primer.Due(), modem.NextOutputAt());
    if (next == kNoDeadline) break;
    now = std::max(now, next);
    const std::string bytes = modem.TakeOutput(now);
    for (std::size_t i = 0; i < bytes.size(); i += cut) lines.Feed(bytes.substr(i, cut), {&primer});
  }
  return {now, primer.CallerIdOn(), modem.ReceivedBytes()};
}

ModemPlan TwoPieceInit() {
  return {SendAction("ATZ\r"), WaitForOkAction(), SendAction("AT S7=45\r"), TimedWaitAction(1),
          WaitForOkAction()};
}

TEST(ModemPrimer, InitialisationThenTheCallerIdCommands) {
  struct Case {
    modemsim::CallerIdCommands commands;
    bool on;
    const char* tail;  // what follows the initialisation
  } cases[] = {
      {modemsim::CallerIdCommands::kBoth, true, "AT+VCID=1\r"},
      {modemsim::CallerIdCommands::kHashOnly, true, "AT+VCID=1\rAT#CID=1\r"},
      {modemsim::CallerIdCommands::kNone, false, "AT+VCID=1\rAT#CID=1\r"},
  };
  for (const Case& c : cases) {
    for (std::size_t cut : {1000, 1}) {
      modemsim::ModemSim modem;
      modem.SetCallerIdCommands(c.commands);
      const Primed r = Prime(ModemPrimer(TwoPieceInit()), modem, cut);
      EXPECT_EQ(r.received, std::string("ATZ\rAT S7=45\r") + c.tail);
      EXPECT_EQ(r.callerIdOn, c.on);
      EXPECT_EQ(modem.CallerIdOn(), c.on);
      // No answer is waited out: the init string's own second is the only wait.
      EXPECT_LT(r.end - kStart, 1200);
    }
  }
}

TEST(ModemPrimer, NumericAnswers) {
  modemsim::ModemSim modem;
  modem.SetVerbose(false);
  modem.SetCallerIdCommands(modemsim::CallerIdCommands::kHashOnly);
  const Primed r = Prime(ModemPrimer(TwoPieceInit()), modem, 1);
  EXPECT_TRUE(r.callerIdOn);
  EXPECT_LT(r.end - kStart, 1200);
}

TEST(ModemPrimer, ASilentModemIsWaitedForSevenSecondsAtEachWait) {
  modemsim::ModemSim modem;
  modem.SetSilent(true);
  const Primed r = Prime(ModemPrimer(TwoPieceInit()), modem);
  EXPECT_EQ(r.received, "ATZ\rAT S7=45\rAT+VCID=1\r");  // no ERROR, so no second command
  EXPECT_FALSE(r.callerIdOn);
  EXPECT_EQ(r.end - kStart, 7000 + 1000 + 7000 + 7000);
}

TEST(ModemPrimer, TextThatOnlyHoldsTheWordIsNoAnswer) {
  ModemPrimer primer({});
  ModemLines lines;
  EXPECT_EQ(primer.Advance(0), "AT+VCID=1\r");
  lines.Feed("AT+VCID=1\r\r\nNAME=BOOKSHOP\r\nOK", {&primer});  // echo, a report, half a line
  EXPECT_EQ(primer.Advance(10), "");
  EXPECT_FALSE(primer.Done());
  EXPECT_EQ(primer.Due(), 0 + ModemPrimer::kAnswerWaitMs);
  lines.Feed("\r\n", {&primer});
  EXPECT_EQ(primer.Advance(20), "");
  EXPECT_TRUE(primer.Done());
  EXPECT_TRUE(primer.CallerIdOn());
  EXPECT_EQ(primer.Due(), kNoDeadline);
}

}  // namespace
}  // namespace telorin
