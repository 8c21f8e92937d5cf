// Misuse of the toolkit is fatal: it raises ToolkitFault, which the step
// runner answers with the numbered error box and the end of the program.
#pragma once

#include <string>

namespace telorin {

struct ToolkitFault {
  int number = 0;
};

// "ERROR n: MESSAGE" as the error box shows it (CP437).
std::string ToolkitErrorText(int number);

[[noreturn]] inline void RaiseToolkitError(int number) { throw ToolkitFault{number}; }

}  // namespace telorin
