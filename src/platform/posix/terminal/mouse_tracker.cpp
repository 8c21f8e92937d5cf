/*
 * Queues a new state for each button change and folds plain movement into the newest state, so
 * that changes come out one per Take, oldest first.
 */
#include "platform/posix/terminal/mouse_tracker.h"

namespace telorin::terminal {

void MouseTracker::Apply(const MouseReport& report) {
  // Compared with the newest queued state, not the one last shown: a release must count as a
  // change while its press still waits.
  MouseState& latest = changes_.empty() ? current_ : changes_.back();
  MouseState next = latest;
  next.row = report.row;
  next.col = report.col;
  bool down = report.kind == MouseReport::Kind::kPress;
  if (report.kind != MouseReport::Kind::kMotion) {
    if (report.button == 0) next.left = down;
    if (report.button == 2) next.right = down;
    if (report.button == 3 && !down) next.left = next.right = false;
  }
  if (next.left == latest.left && next.right == latest.right) {
    latest = next;  // only the position moved
  } else if (changes_.size() < kMaxChanges) {
    changes_.push_back(next);
  } else {
    changes_.back() = next;
  }
}

MouseState MouseTracker::Take() {
  if (!changes_.empty()) {
    current_ = changes_.front();
    changes_.pop_front();
  }
  return current_;
}

}  // namespace telorin::terminal
