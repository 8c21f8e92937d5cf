// A seam for tests of the save lock: locking made to fail as it does on a
// file system that cannot lock.
#pragma once

namespace telorin::files::testing {

// Every later flock of the save lock fails with errno `error` (0: none do);
// the once-per-process report of a missing lock is made anew.
void FailSaveLocksWith(int error);

}  // namespace telorin::files::testing
