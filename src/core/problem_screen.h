// The screens that explain a failure and end the program.
#pragma once

#include "core/flow.h"

namespace telorin {

struct Program;

enum class Problem { kDiskFull, kMissingFiles, kMemory };

// Draws the problem window for `kind`; the disk-full screen waits for a key.
void ProblemScreen(Program& p, Problem kind);

// Trap targets: show the screen and end the run.
Step DiskFullScreen(Program& p);
Step MissingFilesScreen(Program& p);
Step MemoryScreen(Program& p);

}  // namespace telorin
