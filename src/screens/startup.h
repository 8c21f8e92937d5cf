// Start-up, the way back to the main screen, and the end of the program.
#pragma once

#include <string>
#include <vector>

#include "program/flow.h"

namespace telorin {

struct Program;

struct CommandLine {
  std::string listBaseName;
  bool noHangUp = false;  // "/H"
  bool callerId = false;  // "/C"
};

// Turns the command-line tail into the list's base name and the switches:
// "/H", "/C" or both, in either order, with or without a blank between.
CommandLine ParseCommandTail(const std::string& tail);

// Sets the program's list base name and switches from the command-line tail.
void TakeCommandTail(Program& p, const std::string& tail);

// Joins the program arguments (after the program's name) with blanks, as the
// tail the program is given.
std::string JoinArguments(const std::vector<std::string>& args);

// "--dial NUMBER|URI" among the program arguments (after the program's
// name): taken out of `args`, and read as a telephone link (ReadTelLink).
// `given` tells whether it was there; `problem` is the one line to print
// (the switch without its value, a second one, a link that is refused).
struct DialSwitch {
  bool given = false;
  std::string dialText;
  std::string problem;
};
DialSwitch TakeDialSwitch(std::vector<std::string>& args);

// Sets up the screen and toolkit, reads the title banner, then reloads.
Step StartUp(Program& p);
// Repaints the background and banner, reads "qd.cnf" and the list, opens the main list.
Step ReloadAndShowList(Program& p);
// Clears the screen to light grey on black, cursor at row 22, and ends the run.
Step ExitProgram(Program& p);

}  // namespace telorin
