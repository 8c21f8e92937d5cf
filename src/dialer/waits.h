// The dialer's waits: each one reads keys without waiting, keeps the status
// line's clock current and blocks in Machine::Idle until a key, modem bytes,
// the next second or its own end, whichever comes first.
#pragma once

#include <string>

#include "dialtext/modem_plan.h"
#include "platform/machine.h"

namespace telorin {

struct Program;

// The date and the time of day on row 25.
void StatusClock(Program& p);
// The call length on row 25 (kept as callLength), then the date part of the
// status clock.
void ShowCallTimer(Program& p);

// What ended a wait: its time ran out, ENTER, ESC, or the modem's OK.
enum class WaitEnd { kTime, kEnter, kEsc, kOk };

// Reads one key without waiting; returns it (0 for none).
int PollKeys(Program& p);

// Blocks until input, modem bytes, the next second or `end`.
void IdleUntil(Program& p, Millis end);

// Waits n seconds (below 1 counts as 1); ENTER or ESC ends it early.
WaitEnd TimedWait(Program& p, int seconds);

// Waits up to 7 seconds for the modem's OK, judged on all it sent since the
// wait began; ESC ends it at once.
WaitEnd WaitForOk(Program& p);

// Row 25 in colour 31: `blanks` blanks from column 1, then `text` (UTF-8) at
// column 2.
void StatusMessage(Program& p, int blanks, const char* text);

// Sends bytes to the open serial port. Throws Failure when there is none or
// the send fails.
void SendToModem(Program& p, const std::string& bytes);

// Carries out a plan in order. Returns kEsc when ESC ended one of its waits
// (the rest is not carried out), else how its last wait ended (kTime for a
// plan without one).
WaitEnd RunModemPlan(Program& p, const ModemPlan& plan);

// Sends the hang-up command; kEsc when ESC cut it short.
WaitEnd SendHangUp(Program& p);

}  // namespace telorin
