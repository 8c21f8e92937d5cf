// Removing entries from the list, one F10 at a time.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

// The red pick list of names: F10 or a double click deletes the highlighted
// entry at once (the list file rewritten without it), F5 searches, ESC leaves.
Step RemoveEntry(Program& p);

}  // namespace telorin
