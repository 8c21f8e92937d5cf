// The step runner: where a step that throws continues.
#include "program/flow.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <typeinfo>

#include "platform/failure.h"
#include "program/state.h"
#include "support/fake_machine.h"

namespace telorin {
namespace {

// Steps take the program and nothing else, so the exception to throw reaches the two throwing
// steps through this global. The test sets it before each pair of runs.
std::function<void()> raise;  // what the step under test throws
int recovered = 0;

// Status 7 comes from nowhere else in this test, so a run that returns it must have passed through
// this trap.
Step Recovered(Program&) {
  ++recovered;
  throw ProgramEnd{7};
}

// The trap is armed before the throw. The return after raise() is there for the signature, since
// each case throws.
Step Throwing(Program& p) {
  p.Arm(Recovered);
  raise();
  return {};
}

Step ThrowingUnarmed(Program&) {
  raise();
  return {};
}

TEST(RunSteps, EveryStandardExceptionContinuesAtTheArmedTrap) {
  const struct {
    const char* label;
    std::function<void()> raise;
  } cases[] = {
      {"Failure", [] { throw Failure("disk"); }},
      {"system_error", [] { throw std::system_error(std::make_error_code(std::errc::io_error)); }},
      {"bad_alloc", [] { throw std::bad_alloc(); }},
      {"out_of_range", [] { (void)std::string("ab").at(5); }},
      {"length_error", [] { throw std::length_error("too long"); }},
      {"invalid_argument", [] { (void)std::stoi("no number"); }},
      {"regex_error", [] { std::regex unbalanced("("); }},
      {"future_error",
       [] {
         // A promise hands out its future once; the second get_future() throws std::future_error.
         std::promise<int> promise;
         (void)promise.get_future();
         (void)promise.get_future();
       }},
      {"bad_cast", [] { throw std::bad_cast(); }},
      {"plain exception", [] { throw std::exception(); }},
  };
  for (const auto& c : cases) {
    testing::FakeMachine m;
    Program p(m);
    raise = c.raise;
    recovered = 0;
    EXPECT_EQ(RunSteps(p, Throwing), 7) << c.label;
    EXPECT_EQ(recovered, 1) << c.label;

    // With no trap armed the run ends with status 1.
    Program unarmed(m);
    // A fresh Program on the same machine, so the trap that Throwing armed in p cannot catch this
    // exception.
    EXPECT_EQ(RunSteps(unarmed, ThrowingUnarmed), 1) << c.label;
  }
}

}  // namespace
}  // namespace telorin
