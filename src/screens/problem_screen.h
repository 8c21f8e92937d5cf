// The screens that explain a failure and end the program.
#pragma once

#include <string>

#include "program/flow.h"

namespace telorin {

struct Program;

enum class Problem { kDiskFull, kMissingFiles, kMemory };

// Draws the problem window for `kind` and hands the machine the diagnostic
// line; the disk-full screen then waits for a key.
void ProblemScreen(Program& p, Problem kind);

// "qd321: " and what the last failure said (the problem's name when nothing
// failed), on one line, with the calling-card number written as "*": every
// character after a "|", and the configured card number wherever it appears.
std::string DiagnosticLine(const Program& p, Problem kind);
// The same with `fallback` when nothing failed.
std::string DiagnosticLine(const Program& p, const std::string& fallback);

// Hands the machine the diagnostic line (a redirected standard error gets
// it); short of memory for it, nothing.
void Diagnose(Program& p, const std::string& line);

// Trap targets: show the screen and end the run.
Step DiskFullScreen(Program& p);
Step MissingFilesScreen(Program& p);
Step MemoryScreen(Program& p);

}  // namespace telorin
