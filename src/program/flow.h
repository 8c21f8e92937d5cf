// Control flow as continuations: every screen or state is a step that does its
// work and returns the next step. One runner executes steps, so the stack does
// not grow however long the session runs.
#pragma once

namespace telorin {

struct Program;
struct Step;
using StepFn = Step (*)(Program&);

struct Step {
  StepFn fn = nullptr;
  constexpr Step() = default;
  constexpr Step(StepFn f) : fn(f) {}  // NOLINT(google-explicit-constructor)
  explicit operator bool() const { return fn != nullptr; }
  friend bool operator==(const Step&, const Step&) = default;
};

// Ends the run with an exit status (the end of ExitProgram, problem screens).
struct ProgramEnd {
  int status = 0;
};

// Runs steps from `first` until one ends the program. A Failure, or any other
// std::exception (memory, system, library), abandons the step and continues at
// the armed trap, with what it said in `lastFailure`; a toolkit misuse ends in
// the toolkit's error box. Returns the exit status. Whatever must get past the
// trap is no std::exception.
int RunSteps(Program& program, Step first);

}  // namespace telorin
