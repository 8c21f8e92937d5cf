#include "dialer/waits.h"

#include <algorithm>

#include "core/state.h"
#include "dialtext/date_time_text.h"
#include "dialtext/modem_result.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/keycodes.h"

namespace telorin {
namespace {

constexpr Millis kOkWaitMs = 7000;

void PutStatus(Program& p, const StatusText& t) {
  p.tk.wind.PutText(kStatusRow, t.column, t.text, kStatusColour);
}

// The card-tone pause: a key when the user hears the tone.
void CardTonePause(Program& p) {
  p.tk.wind.PutText(kStatusRow, 1, Cp437(kCardTonePrompt), kStatusColour);
  p.tk.kb.FlushKeyboard();
  for (;;) {
    StatusClock(p);
    if (p.tk.kb.ReadKey() != 0) break;
    IdleUntil(p, kNoDeadline);
  }
  p.tk.wind.PutText(kStatusRow, 1, Cp437(kCardToneDialing), kStatusColour);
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
  p.tk.wind.PutText(kStatusRow, kCallTimerColumn, p.call.callLength, kStatusColour);
  p.tk.kb.HideCursor();
  PutStatus(p, StatusClockDate(p.machine.Now()));
}

int PollKeys(Program& p) {
  const int key = p.tk.kb.ReadKey();
  p.Interrupted = key == key::kEsc;
  p.call.enterKey = key == key::kEnter;
  return key;
}

void IdleUntil(Program& p, Millis end) {
  const Millis nextSecond = p.machine.MonotonicMs() + p.machine.MsToNextSecond();
  p.machine.Idle(std::min(end, nextSecond));
}

void TimedWait(Program& p, int seconds) {
  const Millis end = p.machine.MonotonicMs() + std::max(seconds, 1) * Millis{1000};
  for (;;) {
    StatusClock(p);
    PollKeys(p);
    if (p.Interrupted || p.call.enterKey) return;
    if (p.machine.MonotonicMs() >= end) return;
    IdleUntil(p, end);
  }
}

void WaitForOk(Program& p) {
  p.call.resultLines.Clear();
  std::string taken;  // since the wait began: its last kModemTextLimit characters
  const Millis end = p.machine.MonotonicMs() + kOkWaitMs;
  for (;;) {
    StatusClock(p);
    PollKeys(p);
    if (p.Interrupted) return;
    // What waits is taken once a pass, so keys and the clock are served
    // however fast the modem sends; the OK is looked for in all of it.
    const std::size_t n = p.port ? p.port->Waiting() : 0;
    if (n > 0) taken += p.port->Take(n);
    if (IsOkText(taken)) return;
    if (taken.size() > kModemTextLimit) taken.erase(0, taken.size() - kModemTextLimit);
    if (p.machine.MonotonicMs() >= end) return;
    if (n == 0) IdleUntil(p, end);
  }
}

void StatusMessage(Program& p, int blanks, const char* text) {
  p.tk.wind.PutText(kStatusRow, 1, std::string(static_cast<std::size_t>(blanks), ' '),
                    kStatusColour);
  p.tk.wind.PutText(kStatusRow, 2, Cp437(text), kStatusColour);
}

void SendToModem(Program& p, const std::string& bytes) {
  if (!p.port) throw Failure("the serial port is not open");
  p.port->Send(bytes);
}

bool RunModemPlan(Program& p, const ModemPlan& plan) {
  for (const ModemAction& a : plan) {
    switch (a.kind) {
      case ModemAction::Kind::kSend:
        SendToModem(p, a.text);
        break;
      case ModemAction::Kind::kTimedWait:
        TimedWait(p, a.seconds);
        if (p.Interrupted) return false;
        break;
      case ModemAction::Kind::kWaitForOk:
        WaitForOk(p);
        if (p.Interrupted) return false;
        break;
      case ModemAction::Kind::kCardTonePause:
        CardTonePause(p);
        break;
    }
  }
  return true;
}

bool SendHangUp(Program& p) { return RunModemPlan(p, PlanHangUp(p.settings().hangUpCommand)); }

}  // namespace telorin
