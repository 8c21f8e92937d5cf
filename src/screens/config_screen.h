// The configuration screen: the twelve settings of "qd.cnf" in one form.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

Step ConfigScreen(Program& p);

}  // namespace telorin
