// The program-level fixture fails a loop that stops reading its input.
#include <gtest/gtest.h>

#include "support/app.h"

namespace telorin::testing {
namespace {

// A wait loop that never takes the key it wakes for, with the trap armed on
// itself as a dial loop arms it.
Step WaitsWithoutReading(Program& p) {
  p.Arm(WaitsWithoutReading);
  for (;;) p.machine.Idle(kNoDeadline);
}

TEST(AppGuard, ALoopThatStopsReadingKeysFailsInsteadOfHanging) {
  App app;
  app.m.Key('x');
  EXPECT_THROW(RunSteps(app.p, WaitsWithoutReading), Spinning);
}

}  // namespace
}  // namespace telorin::testing
