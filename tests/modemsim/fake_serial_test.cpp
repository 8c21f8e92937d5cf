// The test machine's serial port: the simulated modem on the virtual timeline.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/failure.h"
#include "platform/keycodes.h"
#include "support/fake_machine.h"

namespace telorin::testing {
namespace {

using modemsim::Reply;
using Chunk = modemsim::ModemSim::Chunk;

// The tests expect a wait to end exactly this long after a command, not merely near it.
constexpr Millis kReply = modemsim::ModemSim::kReplyDelayMs;

// The port is declared after the machine and so is destroyed before it. Echo is off unless asked
// for, which leaves only the modem's answers to be read.
struct Line {
  FakeMachine m;
  std::unique_ptr<SerialPort> port;
  Millis t0 = 0;

  explicit Line(bool echo = false) { m.Modem().SetEcho(echo); }
  // Times count from a successful opening. If opening throws, port and t0 keep their old values. A
  // port still held is released only after the new one is open, so reset it before opening again.
  void Open() {
    port = m.OpenSerialPort(1, 2400);
    t0 = m.MonotonicMs();
  }
  // Takes just what has already arrived and does not wait for more.
  std::string TakeAll() { return port->Take(port->Waiting()); }
  Millis Elapsed() { return m.MonotonicMs() - t0; }
};

// The deadline of 7000 is only an upper limit: the wait ends at the first new bytes, and the clock
// stands at that moment.
TEST(FakeSerial, IdleJumpsToTheModemsAnswer) {
  Line l;
  l.Open();
  l.port->Send("AT\r");
  l.m.Idle(l.t0 + 7000);
  EXPECT_EQ(l.Elapsed(), kReply);
  EXPECT_EQ(l.TakeAll(), "\r\nOK\r\n");
}

// Only newly arriving bytes end a wait, not those still unread. The 5 bytes of echo arrive first
// and the 6 of the OK make 11; the third wait has nothing new and runs to its deadline.
TEST(FakeSerial, BytesLeftWaitingDoNotEndTheNextWait) {
  Line l(true);
  l.Open();
  l.port->Send("ATH0\r");
  l.m.Idle(l.t0 + 1000);  // the echo, at once
  EXPECT_EQ(l.Elapsed(), 0);
  EXPECT_EQ(l.port->Waiting(), 5u);
  l.m.Idle(l.t0 + 1000);  // the OK
  EXPECT_EQ(l.Elapsed(), kReply);
  EXPECT_EQ(l.port->Waiting(), 11u);
  l.m.Idle(l.t0 + 1000);  // nothing new: the deadline
  EXPECT_EQ(l.Elapsed(), 1000);
  EXPECT_EQ(l.TakeAll(), "ATH0\r\r\nOK\r\n");
}

// The earlier of two events ends the wait. The answer at 4000 comes before the key at 5000, so
// ReadKey gives 0 until a second wait reaches the key.
TEST(FakeSerial, KeysAndModemOutputInTimeOrder) {
  Line l;
  l.m.Modem().ScriptDials({Reply::Result(modemsim::kBusy, 4000)});
  l.m.Key(key::kEsc, 5000);
  l.Open();
  l.port->Send("ATDT5550100\r");
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 4000);
  EXPECT_EQ(l.TakeAll(), "\r\nBUSY\r\n");
  EXPECT_EQ(l.m.ReadKey(), 0);
  // The key keeps its own time although the modem woke the wait first.
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 5000);
  EXPECT_EQ(l.m.ReadKey(), key::kEsc);
}

// The reverse order: neither the key at 1000 nor the deadline at 3000 disturbs the answer due at
// 4000.
TEST(FakeSerial, KeyBeforeTheModemLeavesTheAnswerPending) {
  Line l;
  l.m.Modem().ScriptDials({Reply::Result(modemsim::kNoCarrier, 4000)});
  l.m.Key('x', 1000);
  l.Open();
  l.port->Send("ATDT5550100\r");
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 1000);
  EXPECT_EQ(l.m.ReadKey(), 'x');
  EXPECT_EQ(l.port->Waiting(), 0u);
  l.m.Idle(l.t0 + 3000);  // a deadline before the answer
  EXPECT_EQ(l.Elapsed(), 3000);
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 4000);
  EXPECT_EQ(l.TakeAll(), "\r\nNO CARRIER\r\n");
}

TEST(FakeSerial, RunEndsOnlyWhenEverySourceIsUsedUp) {
  Line l;
  // The first dial answers in two parts, 4 bytes at 4000 and the rest 300 later. The second stays
  // silent.
  l.m.Modem().ScriptDials({Reply::Split(modemsim::kBusy, 4, 300, 4000), Reply::Silence()});
  l.Open();
  l.port->Send("ATDT5550101\r");
  l.m.Idle(kNoDeadline);  // no key left, but the modem still has something to say
  EXPECT_EQ(l.Elapsed(), 4000);
  EXPECT_EQ(l.TakeAll(), "\r\nBU");
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 4300);
  EXPECT_EQ(l.TakeAll(), "SY\r\n");
  // With no deadline, no key and no output due, nothing could end the wait, so it throws instead
  // of hanging.
  EXPECT_THROW(l.m.Idle(kNoDeadline), ScriptEnded);
  // A dial the modem lets ring on is no source either.
  l.port->Send("ATDT5550101\r");
  EXPECT_THROW(l.m.Idle(kNoDeadline), ScriptEnded);
}

// The pending BUSY goes with the port. If it were kept, the last wait would end on it instead of
// throwing.
TEST(FakeSerial, ClosingThePortHangsUpAndDropsWhatWasComing) {
  Line l;
  l.m.Modem().ScriptDials({Reply::Result(modemsim::kBusy)});
  l.Open();
  l.port->Send("ATDT5550100\r");
  EXPECT_TRUE(l.m.Modem().OffHook());
  l.port.reset();
  EXPECT_FALSE(l.m.Modem().PortOpen());
  EXPECT_FALSE(l.m.Modem().OffHook());
  EXPECT_THROW(l.m.Idle(kNoDeadline), ScriptEnded);
}

// Pieces sent at the same moment are joined into one chunk, while a carriage return closes a
// chunk. The two commands at +1000 therefore stay apart, and the ten pieces of the dial at +3000
// become one.
TEST(FakeSerial, ReceivedBytesCarryTheirVirtualTimes) {
  Line l;
  l.Open();
  l.port->Send("ATH0\r");
  l.m.Advance(1000);
  l.port->Send("AT S8=2 S11=100\r");
  l.port->Send("AT S7=45 M1 X4 V1 Q0 L3\r");
  l.m.Advance(2000);
  for (const char* piece : {"ATD", "T", "5", "5", "5", "0", "1", "0", "0", "\r"})
    l.port->Send(piece);
  std::vector<Chunk> want = {
      {l.t0, "ATH0\r"},
      {l.t0 + 1000, "AT S8=2 S11=100\r"},
      {l.t0 + 1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
      {l.t0 + 3000, "ATDT5550100\r"},
  };
  EXPECT_EQ(l.m.Modem().Received(), want);
}

// Refused openings are recorded too. The six are: port 1 opened, port 1 refused as in use, port 2
// refused, port 1 opened again, port 1 refused after the renumbering, and port 2 opened at 9600.
TEST(FakeSerial, PortIsExclusiveAndOnlyBehindItsNumber) {
  Line l;
  l.Open();
  EXPECT_THROW(l.m.OpenSerialPort(1, 2400), Failure);
  EXPECT_THROW(l.m.OpenSerialPort(2, 2400), Failure);
  l.port.reset();
  EXPECT_NO_THROW(l.Open());
  l.port.reset();
  l.m.Modem().SetPortNumber(2);
  EXPECT_THROW(l.m.OpenSerialPort(1, 2400), Failure);
  EXPECT_NO_THROW(l.m.OpenSerialPort(2, 9600));
  const auto& o = l.m.Modem().Openings();
  ASSERT_EQ(o.size(), 6u);
  EXPECT_TRUE(o[0].opened);
  EXPECT_FALSE(o[1].opened);
  EXPECT_EQ(o[2].port, 2);
  EXPECT_TRUE(o[5].opened);
  EXPECT_EQ(o[5].baud, 9600);
}

// The two failures are used up one by one, and the third attempt succeeds. All three are counted.
TEST(FakeSerial, FailingOpens) {
  Line l;
  l.m.Modem().FailOpen(2);
  EXPECT_THROW(l.Open(), Failure);
  EXPECT_THROW(l.Open(), Failure);
  EXPECT_NO_THROW(l.Open());
  EXPECT_EQ(l.m.Modem().Openings().size(), 3u);
}

TEST(FakeSerial, HangUpAtAMomentKillsThePortAfterEarlierOutput) {
  Line l;
  l.Open();
  // The hang-up is set later than the reply is due, so the OK comes through first.
  l.m.Modem().HangUpAt(l.t0 + 500);
  l.port->Send("AT\r");
  l.m.Idle(l.t0 + 10'000);
  EXPECT_EQ(l.Elapsed(), kReply);  // the OK still comes
  EXPECT_FALSE(l.port->Dead());
  // The hang-up brings no bytes, so it does not end the wait (as on the real
  // port); the port is dead once the wait is over.
  l.m.Idle(l.t0 + 10'000);
  EXPECT_EQ(l.Elapsed(), 10'000);
  EXPECT_TRUE(l.port->Dead());
  EXPECT_THROW(l.port->Send("AT\r"), Failure);
  EXPECT_EQ(l.TakeAll(), "\r\nOK\r\n");  // what arrived can still be taken
  l.m.Idle(l.t0 + 20'000);               // a dead port wakes nothing
  EXPECT_EQ(l.Elapsed(), 20'000);
  EXPECT_THROW(l.m.Idle(kNoDeadline), ScriptEnded);
  // The old port is given up first, so the refusal below cannot come from the port being in use.
  l.port.reset();
  EXPECT_THROW(l.Open(), Failure);  // the device is gone
}

// The hang-up at 1000 does not wake the wait. It goes on to the key at 3000, and by then the port
// is dead.
TEST(FakeSerial, HangUpDuringAKeyWait) {
  Line l;
  l.m.Key('q', 3000);
  l.Open();
  l.m.Modem().HangUpAt(l.t0 + 1000);
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 3000);
  EXPECT_EQ(l.m.ReadKey(), 'q');
  EXPECT_TRUE(l.port->Dead());
}

// The write holding the text is recorded whole before the port dies. The later ATH0 is refused and
// leaves no trace in the record.
TEST(FakeSerial, HangUpOnReceivingAText) {
  Line l;
  l.m.Modem().HangUpWhenReceived("ATD");
  l.Open();
  l.port->Send("ATH0\r");
  EXPECT_FALSE(l.port->Dead());
  l.port->Send("ATDT5550100\r");  // received, then the device is gone
  EXPECT_TRUE(l.port->Dead());
  EXPECT_THROW(l.port->Send("ATH0\r"), Failure);
  EXPECT_EQ(l.m.Modem().ReceivedBytes(), "ATH0\rATDT5550100\r");
}

TEST(FakeSerial, HangUpWhileNoPortIsOpenFailsTheNextOpen) {
  Line l;
  l.m.Modem().HangUpAt(l.m.MonotonicMs() + 100);
  l.m.Advance(100);
  EXPECT_THROW(l.Open(), Failure);
  EXPECT_TRUE(l.m.Modem().Unplugged());
}

// The inner block destroys the machine while the port lives on, so the port has to notice this
// itself and throw.
TEST(FakeSerial, PortOutlivingTheMachineFailsInsteadOfCrashing) {
  std::unique_ptr<SerialPort> port;
  {
    FakeMachine m;
    port = m.OpenSerialPort(1, 2400);
  }
  EXPECT_THROW(port->Send("AT\r"), Failure);
}

// The rings come six seconds apart, at 10,000 and 16,000, and each ends a wait of its own.
TEST(FakeSerial, AnIncomingCallRingsOnTheVirtualTimeline) {
  Line l;
  l.Open();
  modemsim::IncomingCall call;
  call.at = l.t0 + 10'000;
  call.number = "5550101";
  call.rings = 2;
  l.m.Modem().ScriptCall(call);
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 10'000);
  EXPECT_EQ(l.TakeAll(), "\r\nRING\r\n");  // caller ID is off
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 16'000);
  EXPECT_EQ(l.TakeAll(), "\r\nRING\r\n");
}

// The rings fall at 1000, 7000 and 13,000. After the advance of 8000 only the third is ahead,
// 13,000 - 8000 = 5000 after the port opens.
TEST(FakeSerial, RingsWhileThePortIsClosedAreNotHeardLater) {
  Line l;
  modemsim::IncomingCall call;
  call.at = l.m.MonotonicMs() + 1000;
  call.number = "5550101";
  call.rings = 3;
  l.m.Modem().ScriptCall(call);
  l.m.Advance(8000);  // two rings go by with the port closed
  l.Open();
  l.m.Idle(kNoDeadline);
  EXPECT_EQ(l.Elapsed(), 5000);  // the third ring, at +13 s
  EXPECT_EQ(l.TakeAll(), "\r\nRING\r\n");
}

}  // namespace
}  // namespace telorin::testing
