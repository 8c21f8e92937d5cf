// qd321: the dialer on the user's terminal.
#include <cstdio>
#include <memory>
#include <string>

#include "core/flow.h"
#include "core/startup.h"
#include "core/state.h"
#include "platform/posix/terminal/terminal_machine.h"

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<telorin::TerminalMachine> machine = telorin::OpenTerminal(error);
  if (!machine) {
    std::fprintf(stderr, "qd321: %s\n", error.c_str());
    return 2;
  }
  int status = 0;
  {
    auto program = std::make_unique<telorin::Program>(*machine);
    telorin::TakeCommandTail(*program, telorin::JoinArguments(argc, argv));
    status = telorin::RunSteps(*program, telorin::StartUp);
  }
  machine->Present();
  return status;
}
