// Editing the ten macro texts A to J.
#pragma once

#include <string>

#include "program/flow.h"

namespace telorin {

struct Program;

// The characters the field of macro `letter` ('A' to 'J') accepts: the number
// set without the letter itself, so no macro holds its own letter.
std::string MacroCharacters(char letter);

// The full-screen form of the macros: F1 saves "qd.cnf", ESC drops the
// changes; either way the program reloads.
Step MacroEditor(Program& p);

}  // namespace telorin
