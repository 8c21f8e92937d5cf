/*
 * Keeps the keys and the clock served while the dialer waits for time, a key or the modem. The
 * waits share one loop: draw the clock, read a key without blocking, test for the end, then sleep
 * in IdleUntil. RunModemPlan strings sends and waits together, and an ESC in a timed or OK wait
 * travels up as WaitEnd::kEsc, so that its caller can stop as well. Deadlines are counted on the
 * monotonic clock, so setting the time of day does not move them.
 */
#include "dialer/waits.h"

#include <algorithm>

#include "dialtext/date_time_text.h"
#include "dialtext/modem_result.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "program/colours.h"
#include "program/state.h"

namespace telorin {
namespace {

constexpr Millis kOkWaitMs = 7000;

void PutStatus(Program& p, const StatusText& t) {
  p.tk.wind.PutText(kStatusRow, t.column, t.text, ColourFor(Purpose::kInfoLine));
}

// The card-tone pause: a key when the user hears the tone.
void CardTonePause(Program& p) {
  p.tk.wind.PutText(kStatusRow, 1, Cp437(kCardTonePrompt), ColourFor(Purpose::kInfoLine));
  // Keys typed before the prompt would otherwise end the pause at once.
  p.tk.kb.FlushKeyboard();
  for (;;) {
    StatusClock(p);
    // Any key will do, ESC included: the pause reports nothing, so RunModemPlan carries on with
    // the plan.
    if (p.tk.kb.ReadKey() != 0) break;
    IdleUntil(p, kNoDeadline);
  }
  p.tk.wind.PutText(kStatusRow, 1, Cp437(kCardToneDialing), ColourFor(Purpose::kInfoLine));
}

}  // namespace

void StatusClock(Program& p) {
  const LocalTime now = p.machine.Now();
  p.tk.kb.HideCursor();
  PutStatus(p, StatusClockDate(now));
  PutStatus(p, StatusClockTime(now));
  p.tk.kb.HideCursor();
}

void ShowCallTimer(Program& p) {
  const Millis elapsed = p.machine.MonotonicMs() - p.call.startMs;
  p.call.callLength = CallLengthText(elapsed / 1000);
  p.tk.wind.PutText(kStatusRow, kCallTimerColumn, p.call.callLength, ColourFor(Purpose::kInfoLine));
  p.tk.kb.HideCursor();
  PutStatus(p, StatusClockDate(p.machine.Now()));
}

int PollKeys(Program& p) { return p.tk.kb.ReadKey(); }

void IdleUntil(Program& p, Millis end) {
  const Millis nextSecond = p.machine.MonotonicMs() + p.machine.MsToNextSecond();
  // With 300 ms left in this second and an end 5 s away, it sleeps 300 ms at most, and the
  // caller's loop redraws the clock.
  p.machine.Idle(std::min(end, nextSecond));
}

WaitEnd TimedWait(Program& p, int seconds) {
  const Millis end = p.machine.MonotonicMs() + std::max(seconds, 1) * Millis{1000};
  for (;;) {
    StatusClock(p);
    const int key = PollKeys(p);
    if (key == key::kEsc) return WaitEnd::kEsc;
    if (key == key::kEnter) return WaitEnd::kEnter;
    if (p.machine.MonotonicMs() >= end) return WaitEnd::kTime;
    IdleUntil(p, end);
  }
}

WaitEnd WaitForOk(Program& p) {
  p.call.resultLines.Clear();
  std::string taken;  // since the wait began: its last kModemTextLimit characters
  const Millis end = p.machine.MonotonicMs() + kOkWaitMs;
  for (;;) {
    StatusClock(p);
    if (PollKeys(p) == key::kEsc) return WaitEnd::kEsc;
    // What waits is taken once a pass, so keys and the clock are served
    // however fast the modem sends; the OK is looked for in all of it.
    const std::size_t n = p.port ? p.port->Waiting() : 0;
    if (n > 0) taken += p.port->Take(n);
    // Tested before the cut below, so an OK at the front of a large read is not lost. Text kept
    // from earlier passes lets an "O" and a "K" from two reads join.
    if (IsOkText(taken)) return WaitEnd::kOk;
    if (taken.size() > kModemTextLimit) taken.erase(0, taken.size() - kModemTextLimit);
    if (p.machine.MonotonicMs() >= end) return WaitEnd::kTime;
    // After a read it goes round again at once, as more bytes may be waiting.
    if (n == 0) IdleUntil(p, end);
  }
}

void StatusMessage(Program& p, int blanks, const char* text) {
  p.tk.wind.PutText(kStatusRow, 1, std::string(static_cast<std::size_t>(blanks), ' '),
                    ColourFor(Purpose::kInfoLine));
  p.tk.wind.PutText(kStatusRow, 2, Cp437(text), ColourFor(Purpose::kInfoLine));
}

void SendToModem(Program& p, const std::string& bytes) {
  if (!p.port) throw Failure("the serial port is not open");
  p.port->Send(bytes);
}

WaitEnd RunModemPlan(Program& p, const ModemPlan& plan) {
  WaitEnd last = WaitEnd::kTime;
  for (const ModemAction& a : plan) {
    switch (a.kind) {
      case ModemAction::Kind::kSend:
        SendToModem(p, a.text);
        break;
      case ModemAction::Kind::kTimedWait:
        last = TimedWait(p, a.seconds);
        break;
      case ModemAction::Kind::kWaitForOk:
        last = WaitForOk(p);
        break;
      case ModemAction::Kind::kCardTonePause:
        CardTonePause(p);
        break;
    }
    // ENTER ends just its own wait: the next action still runs, and kEnter is returned if no later
    // wait replaces it.
    if (last == WaitEnd::kEsc) return last;
  }
  return last;
}

WaitEnd SendHangUp(Program& p) { return RunModemPlan(p, PlanHangUp(p.settings().hangUpCommand)); }

}  // namespace telorin
