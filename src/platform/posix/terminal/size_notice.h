// What a terminal too small for the picture shows in its place: what is
// needed, how to get it, and how to leave, in lines that fit the terminal.
#pragma once

#include <string>
#include <vector>

namespace telorin::terminal {

// The notice for a terminal of `rows` x `cols`, word-wrapped to `cols`; at
// most `rows` lines, the how-to dropped first when all cannot be shown.
std::vector<std::string> SizeNoticeLines(int rows, int cols);

}  // namespace telorin::terminal
