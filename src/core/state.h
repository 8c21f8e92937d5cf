// Program-wide state: one object for the whole run, read and changed in place
// by every screen.
#pragma once

#include <string>

#include "core/flow.h"
#include "platform/machine.h"
#include "toolkit/toolkit.h"

namespace telorin {

struct Program {
  explicit Program(Machine& m) : machine(m), tk(m) {}
  Machine& machine;
  Toolkit tk;

  // The armed error trap: where a failure continues.
  Step trap;
  void Arm(Step target) { trap = target; }

  std::string ListBaseName = "qd";
  bool NoHangUp = false;
};

}  // namespace telorin
