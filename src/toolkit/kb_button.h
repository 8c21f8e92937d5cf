// The left mouse button as the pick list and the form fields follow it.
#pragma once

#include "toolkit/kb.h"

namespace telorin {

// A press starts an action (a pick, a click on a field) that lasts while the
// button is held; a key breaks the action off. A button held from before the
// wait began, or through a key, counts for nothing until it is released.
class HeldButton {
 public:
  enum class Now { kUp, kPressed, kHeld, kIgnored };

  // Starts with a button that may be down from before: waited out.
  HeldButton() = default;

  // What the mouse sample last taken by kb (Kb::PollMouse) means.
  Now Sample(const Kb& kb);
  // A key came: a button held in an action counts for nothing from now on.
  void KeyCame() {
    if (state_ == State::kHeld) state_ = State::kIgnored;
  }
  // Waits in Idle until the button is up or a key comes; returns the key, or
  // key::kNone when the button is up.
  int WaitReleased(Machine& m, Kb& kb);

 private:
  enum class State { kUp, kHeld, kIgnored };
  State state_ = State::kIgnored;
};

}  // namespace telorin
