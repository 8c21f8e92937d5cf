// A pick list's wake-up for one run: whether it ends the list, how long a
// wait may last, and the note that stands on the info line until the next key.
#pragma once

#include <string>
#include <utility>

#include "platform/machine.h"
#include "toolkit/scroll.h"

namespace telorin {

class PickWatch {
 public:
  explicit PickWatch(PickWake wake) : wake_(std::move(wake)) {}

  // The check says the list ends.
  bool Woken() const { return wake_.check && wake_.check(); }
  // Waits in Idle until input, `deadline` or the wake-up's own deadline.
  void Rest(Machine& m, Millis deadline) const;
  // Takes the wake-up's new note; true when one came.
  bool PullNote();
  const std::string& Note() const { return note_; }
  // A key came: the note is gone. True when there was one.
  bool DropNote();

 private:
  PickWake wake_;
  std::string note_;
};

}  // namespace telorin
