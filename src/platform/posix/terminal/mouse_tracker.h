// Turns mouse reports into the button state Machine::Mouse() shows: each call
// sees one state, and a press and release that arrived together are seen as
// down in one call and up in the next, so a quick click is never lost.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/machine.h"
#include "platform/posix/terminal/key_decoder.h"

namespace telorin::terminal {

class MouseTracker {
 public:
  // Button changes kept for later calls; past this the newest state replaces
  // the last one kept.
  static constexpr std::size_t kMaxChanges = 32;

  void Apply(const MouseReport& report);
  // The next state to show: the oldest button change not yet shown, else the
  // current state.
  MouseState Take();
  // True while button changes wait to be shown.
  bool HasChanges() const { return !changes_.empty(); }

 private:
  MouseState current_{};
  std::deque<MouseState> changes_;
};

}  // namespace telorin::terminal
