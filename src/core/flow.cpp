/*
 * Runs the program as a chain of steps, each returning the next; a failure, system error or lack
 * of memory continues at the armed trap.
 */
#include "core/flow.h"

#include <new>
#include <system_error>

#include "core/state.h"
#include "platform/failure.h"
#include "toolkit/toolkit_error.h"

namespace telorin {

int RunSteps(Program& program, Step first) {
  Step step = first;
  while (step) {
    try {
      step = step.fn(program);
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const ToolkitFault& fault) {
      program.tk.wind.ShowToolkitError(fault.number);
      return 1;
    } catch (const Failure&) {
      // The trap stays armed, so a failure inside its own step enters it again.
      step = program.trap;
    } catch (const std::system_error&) {
      step = program.trap;
    } catch (const std::bad_alloc&) {
      step = program.trap;
    }
    if (!step) return 1;  // a failure before any trap was armed
  }
  return 0;
}

}  // namespace telorin
