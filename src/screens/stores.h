// The list and configuration stores as the program's steps use them: reading
// and writing the files in the working directory, with the traps they arm.
#pragma once

#include "program/flow.h"

namespace telorin {

struct Program;

// Reads the list file into the program's list, then opens the main list; a
// missing file gives the seed list, one that is there but cannot be read the
// missing-files screen.
Step LoadList(Program& p);
// Makes the one-entry seed list and opens the main list.
Step SeedList(Program& p);
// Replaces the list file with the program's list. Throws Failure.
void SaveList(Program& p);

// Reads "qd.cnf" into the settings, macros and dial options. Throws Failure
// when the file is missing or short (the values read so far are kept).
void LoadSettings(Program& p);
// Replaces "qd.cnf" (owner-only access). Arms the missing-files trap first.
void SaveSettings(Program& p);

// Removes the temporaries that saves of the program's files stopped by a kill
// left behind (see files::RemoveLeftovers), and the copies of the log that
// outside viewers of killed programs read (files::RemoveScratchCopies).
void RemoveLeftoverTemporaries();

}  // namespace telorin
