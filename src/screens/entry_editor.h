// Adding an entry to the list and editing the highlighted one.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

// The characters a telephone number may hold: dialed digits and signs,
// layout, pauses, the macro letters and T.
constexpr const char* kNumberSet = "|~#*()-0123456789ABCDEFGHIJT";

// Appends a new entry (refused on a full list), then reloads.
Step AddEntry(Program& p);
// Changes the name, note and number of CurrentEntry, then reloads.
Step EditEntry(Program& p);

}  // namespace telorin
