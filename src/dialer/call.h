// A call in progress: the window that waits for the handset, touch tones on
// the held line, and the timed talk phase (also for an incoming call).
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

// The window shown while the call waits to be taken up.
void CallWindow(Program& p);
// R redials from the call window: with Keypad Tones and Redial on, before the
// call is taken up.
bool RedialOffered(const Program& p);
// The tone box, opened by the keypad key in p.call.keypadKey.
Step KeypadTones(Program& p);
// ENTER in the dial loop: the line goes to the handset and the timer runs.
Step TalkPhase(Program& p);
// The talk phase without a modem: times a call that came in.
Step BeginCallTimer(Program& p);
// The same for a call whose caller is in p.call: name, log name and as dial
// text the caller's number (kIncomingCall when not known).
Step TimeTakenCall(Program& p);

}  // namespace telorin
