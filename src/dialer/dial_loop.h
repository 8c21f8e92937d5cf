// The dial loop: the serial port opened, the modem prepared, the number
// dialed and the modem's answers watched until the call is taken up, the line
// is busy or unanswered (with redialing), a data modem answers or the user
// gives up.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;
struct Settings;

// Start: frames the number of p.call.dialText, draws the dialing window and
// opens the serial port. The entry point of every dial loop.
Step DialLoop(Program& p);
// Prepare: hang-up, registers, initialisation string, dial command (also the
// way back in for a redial of the same number; the port stays open).
Step Prepare(Program& p);
// Results: passes over the keys and the modem's text until an exit.
Step Results(Program& p);
// After a failed attempt (busy, no answer, no dial tone): the next marked
// entry, a redial of the same number after redialPause, or the list.
Step AfterFailedAttempt(Program& p);
Step GiveUp(Program& p);

// Window 3 with the call's name, note and number.
void DialingWindow(Program& p);
// " Try #n " at row 13, column 36.
void WriteTryLine(Program& p);

// The configured line speed for opening the port; throws Failure naming a
// speed past the setting's 16-bit range.
int PortSpeed(const Settings& s);

// The port failed before the modem said anything: a message, ENTER restarts.
Step ModemProblemScreen(Program& p);

}  // namespace telorin
