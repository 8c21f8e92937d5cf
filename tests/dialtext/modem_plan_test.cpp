/*
 * Checks the command lines and waits that the dialer is to carry out, as plain lists of actions,
 * with no modem involved. Separate functions plan the hang-up, the registers, the initialisation
 * and the dialing, and the first test joins their results in the order of a call. The others
 * compare plans through PlanText, which writes a send as its text, a timed wait as [wait n] and a
 * wait for OK as [ok].
 */
#include "dialtext/modem_plan.h"

#include <gtest/gtest.h>

#include "dialtext/dial_text.h"
#include "plan_text.h"
#include "store/settings.h"

namespace telorin {
namespace {

using testing::PlanText;

// The port, speed and dial mode are set here and FillDefaults supplies others, such as the hang-up
// command and the tilde delay.
Settings Defaults() {
  Settings s;
  s.comPort = "1";
  s.baudRate = "2400";
  s.dialMode = "T";
  FillDefaults(s);
  return s;
}

// The default command sequence: hang-up, OK probe, registers, initialisation,
// dial, each with its wait.
TEST(ModemPlan, DefaultSequenceByteForByte) {
  const Settings s = Defaults();
  // The expected plan below is built on these two defaults, so a change in either stops the test
  // here with a clear cause.
  ASSERT_EQ(s.hangUpCommand, "ATH0");
  ASSERT_EQ(s.tildeDelay, "2");
  const DialOptions none;
  ModemPlan all = PlanHangUp(s.hangUpCommand);
  all.push_back(WaitForOkAction());
  all.push_back(SendAction(RegistersLine(s, none)));
  for (const ModemAction& a : PlanInitString(s)) all.push_back(a);
  const DialCommandPlan dial =
      PlanDialCommand(BuildDialText("555-0100", s, MacroTable{}, none), s, none);
  for (const ModemAction& a : dial.actions) all.push_back(a);
  // The number has no tilde and the mode is tone, so this wait is 3 seconds.
  all.push_back(TimedWaitAction(dial.dialWait));

  const ModemPlan expected = {
      SendAction("ATH0\r"),
      TimedWaitAction(1),
      WaitForOkAction(),
      SendAction("AT S8=2 S11=100\r"),
      SendAction("AT S7=45 M1 X4 V1 Q0 L3\r"),
      TimedWaitAction(2),
      WaitForOkAction(),
      SendAction("ATDT5550100\r"),
      TimedWaitAction(3),
  };
  EXPECT_EQ(all, expected) << PlanText(all);
}

TEST(ModemPlan, RegistersLine) {
  Settings s = Defaults();
  DialOptions o;
  EXPECT_EQ(RegistersLine(s, o), "AT S8=2 S11=100\r");
  // Keypad tones double S11 from 100 to 200 and leave S8, the tilde delay, alone.
  o.useKeypadTones = 1;
  EXPECT_EQ(RegistersLine(s, o), "AT S8=2 S11=200\r");
  s.tildeDelay = "  12";  // leading blanks dropped
  EXPECT_EQ(RegistersLine(s, o), "AT S8=12 S11=200\r");
}

TEST(ModemPlan, HangUpSplitting) {
  // "^M" is two characters, a caret and an M, and splits the command only where more text follows.
  // So "^M^M^M" gives two empty lines, and the third mark is sent as text. Each piece gets its own
  // one-second wait.
  struct Case {
    const char* command;
    const char* plan;
  } cases[] = {
      {"ATH0", "ATH0\r[wait 1]"},
      {"ATH0^MATZ", "ATH0\r[wait 1]ATZ\r[wait 1]"},
      {"A~B^MC~D", "A~B\r[wait 1]C,D\r[wait 1]"},  // only the last piece turns ~ into ,
      {"ATH0^M", "ATH0^M\r[wait 1]"},              // a final ^M is sent as it stands
      {"ATH0^MATZ^M", "ATH0\r[wait 1]ATZ^M\r[wait 1]"},
      {"^MATH", "\r[wait 1]ATH\r[wait 1]"},
      {"^M^M^M", "\r[wait 1]\r[wait 1]^M\r[wait 1]"},
      {"", "\r[wait 1]"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanText(PlanHangUp(c.command)), c.plan) << c.command;
}

TEST(ModemPlan, InitStringSplitting) {
  // Each piece waits for OK, and the last has a timed wait before that: 2 seconds at 300, 1200 and
  // 2400, but 1 at 9600 and at 2401, so a speed near 2400 does not count as slow. Blanks after a
  // split are dropped. Unlike in the hang-up command, a final "^M" does split, which leaves an
  // empty last piece sent as a bare "\r".
  struct Case {
    const char* init;
    const char* baud;
    const char* plan;
  } cases[] = {
      {"AT S7=45 M1 X4 V1 Q0 L3", "2400", "AT S7=45 M1 X4 V1 Q0 L3\r[wait 2][ok]"},
      {"ATZ^MAT S7=45", "2400", "ATZ\r[ok]AT S7=45\r[wait 2][ok]"},
      {"ATZ^M   AT&F^MATE0", "9600", "ATZ\r[ok]AT&F\r[ok]ATE0\r[wait 1][ok]"},
      {"^MATZ", "2400", "^MATZ\r[wait 2][ok]"},                // a ^M at position 1 is sent whole
      {"X^MATZ", "2400", "X^MATZ\r[wait 2][ok]"},              // and at position 2
      {"ATZ~^MAT~D", "1200", "ATZ,\r[ok]AT,D\r[wait 2][ok]"},  // every ~ becomes ,
      {"ATZ^M", "2400", "ATZ\r[ok]\r[wait 2][ok]"},
      {"ATZ", "2401", "ATZ\r[wait 1][ok]"},
      {"ATZ", "300", "ATZ\r[wait 2][ok]"},
  };
  for (const Case& c : cases) {
    Settings s = Defaults();
    s.initString = c.init;
    s.baudRate = c.baud;
    EXPECT_EQ(PlanText(PlanInitString(s)), c.plan) << c.init;
  }
}

TEST(ModemPlan, KeypadTonesCommand) {
  // The ";" closes the command as it does in a dial command with keypad tones.
  EXPECT_EQ(KeypadTonesCommand("5"), "ATDT5;\r");
  EXPECT_EQ(KeypadTonesCommand("12#*"), "ATDT12#*;\r");
}

}  // namespace
}  // namespace telorin
