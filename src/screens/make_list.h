// Starting a new telephone list under a name the user types.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

// Asks for the new list's base name (warning when its file exists; "N" there
// deletes it), makes it the current list and reloads.
Step MakeList(Program& p);

}  // namespace telorin
