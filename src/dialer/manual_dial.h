// Dialing a number typed by hand: checked, then dialed as "Dialing" and
// logged under the number.
#pragma once

#include <string>

#include "program/flow.h"

namespace telorin {

struct Program;

Step ManualDial(Program& p);

// True when every character of the number is a blank, "~", a digit, "-",
// "(" or ")".
bool IsDialableNumber(const std::string& number);

}  // namespace telorin
