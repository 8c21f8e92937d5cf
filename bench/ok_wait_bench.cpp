// The time from ENTER at the list to the dial command, dialing through
// telorin-modem: answers whole or one byte a write at 2400 bits per second
// (--pace), each 20 ms or 2.5 s after its command (--reply-delay). What the
// program recognises must not depend on how the answers were cut: paced and
// whole should take the same time.
//
// Usage: ok_wait_bench QD321 TELORIN_MODEM TITLE_DAT
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "qd321_pty.h"

namespace {

using namespace telorin::bench;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Seconds from ENTER to the dial command reaching the modem; -1 when it did
// not within a minute.
double EnterToDial(const std::string& qd321, const std::string& modemProgram, const fs::path& dir,
                   const std::vector<std::string>& modemArgs) {
  const fs::path log = dir / "modem.log";
  fs::remove(log);
  std::vector<std::string> args = modemArgs;
  args.insert(args.end(), {"--log", log.string()});
  pid_t modem = StartModem(modemProgram, dir, args);
  if (modem < 0) return -1;
  int master = -1;
  pid_t pid = StartQd321(qd321, dir, master);
  Terminal term(master);
  double seconds = -1;
  if (term.WaitFor("Total entries: 2", 60) && term.Send("\r")) {
    const Clock::time_point enter = Clock::now();
    while (Clock::now() - enter < std::chrono::seconds(60)) {
      if (ReadFile(log).find("ATDT") != std::string::npos) {
        seconds = std::chrono::duration<double>(Clock::now() - enter).count();
        break;
      }
      term.ReadFor(5);  // the terminal is read meanwhile, a few ms at a time
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  close(master);
  kill(modem, SIGTERM);
  waitpid(modem, nullptr, 0);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s QD321 TELORIN_MODEM TITLE_DAT\n", argv[0]);
    return 2;
  }
  const std::string qd321 = fs::absolute(argv[1]).string();
  const std::string modemProgram = fs::absolute(argv[2]).string();
  const fs::path dir = telorin::bench::ScratchDir("ok-wait-bench", argv[3]);
  telorin::bench::WriteCallFiles(dir);
  struct Run {
    const char* what;
    std::vector<std::string> args;
  } runs[] = {
      {"answers whole, 20 ms after each command", {}},
      {"answers one byte a write at 2400, 20 ms after", {"--pace", "2400"}},
      {"answers whole, 2.5 s after each command", {"--reply-delay", "2500"}},
      {"answers one byte a write at 2400, 2.5 s after",
       {"--pace", "2400", "--reply-delay", "2500"}},
  };
  for (const Run& r : runs) {
    const double s = EnterToDial(qd321, modemProgram, dir, r.args);
    std::printf("ENTER to the dial command, %-48s %.2f s\n", r.what, s);
  }
  fs::remove_all(dir);
  return 0;
}
