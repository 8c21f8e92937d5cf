// The test machine with a watch on its waits, for the toolkit's loops. An
// Idle that returns, over and over, with no virtual time passing and no
// scripted event released is a loop spinning on input it does not read: the
// test fails there instead of hanging. Waits with a deadline are counted, so
// a test can show that a loop does not wake on the clock while nothing
// changes. The throw is no std::exception, so it gets past a program's
// error trap and ends the test.
#pragma once

#include <utility>

#include "support/fake_machine.h"

namespace telorin::testing {

struct Spinning {
  const char* what() const { return "Idle keeps returning at once: a loop spins on unread input"; }
};

class GuardedMachine : public FakeMachine {
 public:
  static constexpr int kSpinLimit = 1000;

  void Idle(Millis deadline) override {
    if (deadline != kNoDeadline) ++timedIdles;
    const auto before = std::pair(MonotonicMs(), PendingEvents());
    FakeMachine::Idle(deadline);
    if (std::pair(MonotonicMs(), PendingEvents()) != before) {
      idlesInPlace_ = 0;
    } else if (++idlesInPlace_ > kSpinLimit) {
      throw Spinning();
    }
  }

  int timedIdles = 0;  // Idle calls with a deadline

 private:
  int idlesInPlace_ = 0;
};

}  // namespace telorin::testing
