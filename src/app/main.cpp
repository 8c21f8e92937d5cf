// qd321: the dialer on the user's terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/notify/desktop_notices.h"
#include "platform/posix/terminal/terminal_machine.h"
#include "program/flow.h"
#include "program/state.h"
#include "screens/startup.h"

namespace {

constexpr char kUsage[] =
    "usage: qd321 [LIST] [/H] [/C] [--dial NUMBER|URI]\n"
    "Shows the telephone list LIST.lst (default qd.lst) of the working directory\n"
    "and dials its entries. /H: no hang-up commands and no modem check before\n"
    "dialing. /C: listens for calls while the list is shown and says who is\n"
    "calling (the modem's caller ID). --dial: dials the number, or the number of\n"
    "a tel:, callto: or sip: link, at once as manual dialing does, then shows the\n"
    "list.\n";

// --help and --version alone are answered before anything else happens; -1
// for every other command line, which is the list name and switch.
int AnswerQuestion(int argc, char** argv) {
  if (argc != 2) return -1;
  const std::string_view arg = argv[1];
  if (arg == "--help") {
    std::fputs(kUsage, stdout);
  } else if (arg == "--version") {
    // The version is joined to its neighbours as adjacent string literals, so TELORIN_VERSION must
    // itself expand to a string literal.
    std::fputs("qd321 (Telorin) " TELORIN_VERSION "\n", stdout);
  } else {
    return -1;
  }
  // Output is buffered, so a failed write, to a full disk for example, may only show at the flush;
  // it then gives exit status 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = AnswerQuestion(argc, argv); status >= 0) return status;
  std::vector<std::string> args(argv + 1, argv + argc);
  const telorin::DialSwitch dial = telorin::TakeDialSwitch(args);
  if (!dial.problem.empty()) {
    std::fprintf(stderr, "qd321: %s\n", dial.problem.c_str());
    return 2;
  }
  std::string error;
  std::unique_ptr<telorin::TerminalMachine> machine = telorin::OpenTerminal(error);
  if (!machine) {
    std::fprintf(stderr, "qd321: %s\n", error.c_str());
    return 2;
  }
  int status = 0;
  {
    auto program = std::make_unique<telorin::Program>(*machine);
    telorin::TakeCommandTail(*program, telorin::JoinArguments(args));
    program->dialOnStart = dial.dialText;
    // Calls are heard only with /C: only then is the desktop told of them.
    program->notices = telorin::OpenDesktopNotices(program->listenForCalls);
    status = telorin::RunSteps(*program, telorin::StartUp);
  }
  machine->Present();
  return status;
}
