#include "program/flow.h"

#include <exception>

#include "program/state.h"
#include "toolkit/toolkit_error.h"

namespace telorin {

int RunSteps(Program& program, Step first) {
  for (Step step = first;;) {
    if (!step) return 1;  // a failure before any trap was armed
    try {
      step = step.fn(program);
      program.lastFailure.clear();
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const ToolkitFault& fault) {
      program.tk.wind.ShowToolkitError(fault.number);
      return 1;
    } catch (const std::exception& e) {
      program.startListing.reset();
      try {
        program.lastFailure = e.what();
      } catch (const std::exception&) {
        program.lastFailure.clear();  // no memory even for the text
      }
      step = program.trap;  // a Failure, or anything the library raises
    }
  }
}

}  // namespace telorin
