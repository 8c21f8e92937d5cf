/*
 * Ends a wait no later than the wake-up asks, and keeps its last non-empty note: an empty answer
 * leaves the old one standing until DropNote.
 */
#include "toolkit/scroll_wake.h"

#include <algorithm>

namespace telorin {

void PickWatch::Rest(Machine& m, Millis deadline) const {
  if (wake_.due) deadline = std::min(deadline, wake_.due());
  m.Idle(deadline);
}

bool PickWatch::PullNote() {
  if (!wake_.note) return false;
  std::string note = wake_.note();
  if (note.empty()) return false;
  note_ = std::move(note);
  return true;
}

bool PickWatch::DropNote() {
  const bool had = !note_.empty();
  note_.clear();
  return had;
}

}  // namespace telorin
