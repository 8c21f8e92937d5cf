// Incoming calls at the main list (the /C switch): the port listens while the
// list is shown, a window tells who is calling, and every call is logged.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

// The list is shown in full: listening may start again.
void ResumeListening(Program& p);
// Before the list's pick list runs: opens and prepares the port when it is
// time, takes what waited on it while the list was away, and sets the pick
// list's wake-up. Does nothing without /C.
void Listen(Program& p);
// The list was left for another screen.
void LeaveList(Program& p);
// The pick list was woken: the step to go to (the call's window), or none to
// stay on the list (a missed call logged, the port gone).
Step AfterWake(Program& p);
// The program ends: a call that rang and was not answered (its window left
// with ESC, or found waiting) is logged now as a missed call is.
void LogUnansweredCall(Program& p);
// Closes the listening port (the dial loop and the talk phase need the modem).
void StopListening(Program& p);

// The window of a ringing call: ENTER times it, ESC leaves it ringing.
Step IncomingCallWindow(Program& p);

}  // namespace telorin
