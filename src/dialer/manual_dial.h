// Dialing a number typed by hand: checked, then dialed as "Dialing" and
// logged under the number.
#pragma once

#include <string>

#include "program/flow.h"

namespace telorin {

struct Program;

Step ManualDial(Program& p);

// Dials a number as manual dialing does: under the name "Dialing", logged
// under the number, no list entry's count raised.
Step DialNumber(Program& p, const std::string& number);

// Dials the number the command line gave (Program::dialOnStart) once, and
// forgets it.
Step DialNumberGiven(Program& p);

// True when every character of the number is a blank, "~", a digit, "-",
// "(" or ")".
bool IsDialableNumber(const std::string& number);

}  // namespace telorin
