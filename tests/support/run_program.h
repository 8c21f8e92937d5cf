// Runs a program of the build (TELORIN_BUILD_DIR) as a user would, and
// collects what it says.
#pragma once

#include <string>
#include <vector>

namespace telorin::testing {

struct Outcome {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out, err;
};

// Runs a built program with the arguments in the working directory, with
// /dev/null as standard input (so it has no terminal), collecting both outputs.
Outcome RunProgram(const std::string& name, const std::vector<std::string>& args);

}  // namespace telorin::testing
