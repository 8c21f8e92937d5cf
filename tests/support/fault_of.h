// Runs a toolkit action and reports the fault it raised.
#pragma once

#include <functional>

#include "toolkit/toolkit_error.h"

namespace telorin::testing {

// The number of the toolkit fault the action raises, 0 when none.
inline int FaultOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ToolkitFault& f) {
    return f.number;
  }
  return 0;
}

}  // namespace telorin::testing
