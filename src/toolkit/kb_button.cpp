/*
 * Turns successive mouse samples into press, hold and release, remembering the state between
 * calls, so a polling loop pairs each Kb::PollMouse with one Sample.
 */
#include "toolkit/kb_button.h"

namespace telorin {

HeldButton::Now HeldButton::Sample(const Kb& kb) {
  if (kb.LeftButton() == 0) {
    state_ = State::kUp;
    return Now::kUp;
  }
  switch (state_) {
    case State::kUp:
      state_ = State::kHeld;
      return Now::kPressed;
    case State::kHeld:
      return Now::kHeld;
    case State::kIgnored:
      break;
  }
  return Now::kIgnored;
}

int HeldButton::WaitReleased(Machine& m, Kb& kb) {
  for (;;) {
    kb.PollMouse();
    if (Sample(kb) == Now::kUp) return key::kNone;
    if (const int k = kb.ReadKey(); k != key::kNone) {
      // The button is still down here, so it stays ignored until released.
      state_ = State::kIgnored;
      return k;
    }
    m.Idle(kNoDeadline);
  }
}

}  // namespace telorin
