// The problem screens' windows as the screen shows them (rows 9 on, columns
// 16 to 64), for exact checks with BlockIs.
#pragma once

#include <string>
#include <vector>

#include "support/screen_rows.h"

namespace telorin::testing {

// Columns 16 to 64 inclusive make 49 cells: two border cells and 47 inside. The width counts
// screen cells, not bytes, as a box character takes three bytes in UTF-8.
constexpr int kProblemTop = 9, kProblemLeft = 16, kProblemWidth = 49;

// Nine rows, so it covers screen rows 9 to 17. Text is centred in the 47 inner cells with an odd
// spare cell on the right: the 38 characters of the "needed by" row leave 9, split 4 and 5.
inline const std::vector<std::string> kMissingFilesWindow = {
    "╔═══════════════════ Telorin ═══════════════════╗",
    "║                                               ║",
    "║     PROBLEM!  You are either in the wrong     ║",
    "║    directory, something is wrong with your    ║",
    "║   disk drive, or some of the files that are   ║",
    "║    needed by Telorin are missing.  Please     ║",
    "║      correct the problem and try again.       ║",
    "║                                               ║",
    "╚═══════════════════════════════════════════════╝",
};

// Also nine rows. Its longest line has 45 characters, which leaves one blank on each side.
inline const std::vector<std::string> kMemoryWindow = {
    "╔═══════════════════ Telorin ═══════════════════╗",
    "║                                               ║",
    "║     PROBLEM!  Telorin requires more free      ║",
    "║  memory than is currently available on this   ║",
    "║ computer.  You may need to remove some of the ║",
    "║    programs in memory.  Please correct the    ║",
    "║            problem and try again.             ║",
    "║                                               ║",
    "╚═══════════════════════════════════════════════╝",
};

// One text line shorter than the others, so it ends at row 16.
inline const std::vector<std::string> kDiskFullWindow = {
    "╔═══════════════════ Telorin ═══════════════════╗",
    "║                                               ║",
    "║      PROBLEM!  Your disk is full.  This       ║",
    "║       operation cannot be completed at        ║",
    "║        this time.  Please correct the         ║",
    "║     problem and try again.  Press a key.      ║",
    "║                                               ║",
    "╚═══════════════════════════════════════════════╝",
};

// The problem window `window` is on the screen, exactly.
inline ::testing::AssertionResult ProblemShown(const FakeMachine& m,
                                               const std::vector<std::string>& window) {
  // The number of rows compared comes from the window's own list, so nothing below its bottom
  // border is checked.
  return BlockIs(m, kProblemTop, kProblemLeft, kProblemWidth, window);
}

}  // namespace telorin::testing
