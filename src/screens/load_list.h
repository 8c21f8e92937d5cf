// Choosing another telephone list from the ".lst" files of the directory.
#pragma once

#include <string>

#include "program/flow.h"

namespace telorin {

struct Program;

// The base name a listed file name gives: cut before a "." that is not its
// first character, at most 8 characters, no trailing blanks.
std::string BaseNameOf(const std::string& fileName);

// Lists the ".lst" files in a window that grows upward from row 22; the one
// picked becomes the current list. Reloads either way.
Step LoadAnotherList(Program& p);

}  // namespace telorin
