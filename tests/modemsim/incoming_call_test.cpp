// The simulated modem's incoming calls: the caller-ID commands, the rings and
// the report in both forms.
#include <gtest/gtest.h>

#include <string>

#include "modemsim/modem_sim.h"

namespace telorin::modemsim {
namespace {

constexpr Millis kT = 10'000;

// Collects everything due up to the end of the reply delay. The tests turn echo off first,
// otherwise the command itself would come back in front of the answer.
std::string Answer(ModemSim& m, const std::string& line, Millis at = kT) {
  m.Receive(line, at);
  return m.TakeOutput(at + ModemSim::kReplyDelayMs);
}

// A modem may know both commands, only the # form, or neither, and it answers ERROR to a form it
// lacks. A value of 7 or a missing one is an error too and leaves caller ID off. Each row gets a
// new modem, so no setting carries over.
TEST(IncomingCall, CallerIdCommandsByModem) {
  struct Case {
    CallerIdCommands commands;
    const char* line;
    const char* answer;
    bool on;
  } cases[] = {
      {CallerIdCommands::kBoth, "AT+VCID=1\r", "\r\nOK\r\n", true},
      {CallerIdCommands::kBoth, "at#cid=1\r", "\r\nOK\r\n", true},
      {CallerIdCommands::kBoth, "AT+VCID=0\r", "\r\nOK\r\n", false},
      {CallerIdCommands::kBoth, "AT+VCID=7\r", "\r\nERROR\r\n", false},
      {CallerIdCommands::kBoth, "AT+VCID\r", "\r\nERROR\r\n", false},
      {CallerIdCommands::kBoth, "AT+FCLASS=8\r", "\r\nERROR\r\n", false},
      {CallerIdCommands::kHashOnly, "AT+VCID=1\r", "\r\nERROR\r\n", false},
      {CallerIdCommands::kHashOnly, "AT#CID=1\r", "\r\nOK\r\n", true},
      {CallerIdCommands::kNone, "AT+VCID=1\r", "\r\nERROR\r\n", false},
      {CallerIdCommands::kNone, "AT#CID=1\r", "\r\nERROR\r\n", false},
  };
  for (const Case& c : cases) {
    ModemSim m;
    m.SetEcho(false);
    m.SetCallerIdCommands(c.commands);
    EXPECT_EQ(Answer(m, c.line), c.answer) << c.line;
    EXPECT_EQ(m.CallerIdOn(), c.on) << c.line;
  }
}

TEST(IncomingCall, ResetSwitchesCallerIdOff) {
  ModemSim m;
  m.SetEcho(false);
  Answer(m, "AT+VCID=1\r");
  // Sent 100 ms later, after the answer to the first command has been taken.
  Answer(m, "ATZ\r", kT + 100);
  EXPECT_FALSE(m.CallerIdOn());
}

// Three rings, due at kT + 1000, kT + 7000 and kT + 13000. The flag picks the form of the report
// and also its place among the rings.
IncomingCall Bakery(bool spaced) {
  IncomingCall c;
  c.at = kT + 1000;
  c.number = "5550101";
  c.name = "Busy Bakery";
  c.rings = 3;
  c.spaced = spaced;
  return c;
}

TEST(IncomingCall, TightReportBeforeTheFirstRingThenRingsEverySixSeconds) {
  ModemSim m;
  m.SetEcho(false);
  Answer(m, "AT+VCID=1\r");
  m.ScriptCall(Bakery(false));
  EXPECT_EQ(m.NextOutputAt(), kT + 1000);
  EXPECT_EQ(m.TakeOutput(kT + 999), "");
  EXPECT_EQ(m.TakeOutput(kT + 1000),
            "\r\nDATE=1225\r\n\r\nTIME=0253\r\n\r\nNAME=Busy Bakery\r\n\r\nNMBR=5550101\r\n"
            "\r\nANID=<NONE>\r\n\r\nUSER=<NONE>\r\n\r\nRING\r\n");
  EXPECT_EQ(m.NextOutputAt(), kT + 7000);
  // Taken at the moment of the third ring, the output holds the second as well: what was not
  // fetched in time is kept.
  EXPECT_EQ(m.TakeOutput(kT + 13000), "\r\nRING\r\n\r\nRING\r\n");
  EXPECT_EQ(m.NextOutputAt(), kNever);
}

// Here the first ring comes without a report. The report follows before the second ring, has no
// blank lines between its entries and puts the number ahead of the name.
TEST(IncomingCall, SpacedReportBetweenTheFirstAndSecondRing) {
  ModemSim m;
  m.SetEcho(false);
  Answer(m, "AT#CID=1\r");
  m.ScriptCall(Bakery(true));
  EXPECT_EQ(m.TakeOutput(kT + 1000), "\r\nRING\r\n");
  EXPECT_EQ(m.TakeOutput(kT + 6999),
            "DATE = 1225\r\nTIME = 0253\r\nNMBR = 5550101\r\nNAME = Busy Bakery\r\n");
  EXPECT_EQ(m.TakeOutput(kT + 7000), "\r\nRING\r\n");
}

// In numeric form a ring is "2". The name and number of the call are not reported because caller
// ID was not switched on.
TEST(IncomingCall, WithoutCallerIdOnlyRings) {
  ModemSim m;
  m.SetEcho(false);
  m.SetVerbose(false);
  m.ScriptCall(Bakery(false));
  EXPECT_EQ(m.TakeOutput(kT + 20000), "2\r2\r2\r");
}

// The ring at +1000 falls while the line is off hook and is lost, not put off. After ATH0 the ring
// at +7000 is heard, and skipping to +13001 drops the last one, due at +13000.
TEST(IncomingCall, NoRingsWhileOffHookOrSkipped) {
  ModemSim m;
  m.SetEcho(false);
  m.ScriptCall(Bakery(false));
  Answer(m, "ATH1\r");
  EXPECT_EQ(m.TakeOutput(kT + 1000), "");
  Answer(m, "ATH0\r", kT + 2000);
  EXPECT_EQ(m.TakeOutput(kT + 7000), "\r\nRING\r\n");
  m.SkipLineEvents(kT + 13001);
  EXPECT_EQ(m.NextOutputAt(), kNever);
}

TEST(IncomingCall, PacedRingsComeAByteAtATime) {
  ModemSim m;
  m.SetEcho(false);
  m.SetPace(2400);  // about 4 ms a byte
  m.ScriptCall(Bakery(false));
  EXPECT_EQ(m.NextOutputAt(), kT + 1000);
  std::string all;
  std::size_t writes = 0;
  // The 8 bytes need about 33 ms, so 100 steps of 1 ms cover the whole ring. The next ring is six
  // seconds away and cannot mix in.
  for (Millis t = kT + 1000; t < kT + 1100; ++t) {
    for (const std::string& w : m.TakeWrites(t)) {
      EXPECT_EQ(w.size(), 1u);
      all += w;
      ++writes;
    }
  }
  EXPECT_EQ(all, "\r\nRING\r\n");
  EXPECT_EQ(writes, all.size());
}

}  // namespace
}  // namespace telorin::modemsim
