// telorin-modem: a Hayes modem simulated on a pseudo-terminal, linked as
// "COM1" (or another name) in a directory, for trying the dialer without a
// modem and for end-to-end tests.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "modemsim/modem_sim.h"
#include "modemsim/pty_modem.h"
#include "modemsim/reply.h"

namespace {

using namespace telorin::modemsim;

constexpr const char* kUsage =
    "usage: telorin-modem [options]\n"
    "  --dir DIR         put the link in DIR (default: the working directory)\n"
    "  --name NAME       name of the link (default: COM1)\n"
    "  --answers LIST    replies to the dial commands in turn, comma-separated:\n"
    "                    busy, no-carrier, no-dialtone, no-answer, connect,\n"
    "                    silence or a result number; after them the number\n"
    "                    dialed decides: ending in 1 busy, 2 no carrier,\n"
    "                    3 no dial tone, 4 connect, otherwise it rings on\n"
    "  --delay MS        time from a dial command to its result (default 4000)\n"
    "  --echo on|off     echo commands (default on)\n"
    "  --numeric         answer with result numbers (as after ATV0)\n"
    "  --log FILE        append every byte received to FILE\n"
    "  --until-pid PID   stop when process PID ends\n"
    "  --background      return once the link is in place; answer from the\n"
    "                    background\n"
    "Incoming calls:\n"
    "  --ring-from NUMBER[,NAME]  a call comes in from NUMBER (P: private,\n"
    "                    O: out of area), the network naming NAME\n"
    "  --ring-after MS   when its first ring comes, from the start (default 5000)\n"
    "  --rings N         how many times it rings, every 6 seconds (default 4)\n"
    "  --ring-every MS   time between its rings (default 6000)\n"
    "  --cid-form tight|spaced  its caller ID before the first RING without\n"
    "                    blanks (default), or after it as \"NMBR = ...\"\n"
    "  --caller-id both|hash|none  the commands that switch caller ID on:\n"
    "                    AT+VCID=1 and AT#CID=1 (default), only AT#CID=1, or\n"
    "                    none (a modem without caller ID)\n"
    "  --help            show this\n"
    "Stops on SIGTERM, SIGINT or SIGHUP and removes the link.\n";

// The scripted incoming call and the modem's caller-ID commands.
struct CallOptions {
  bool ring = false;
  IncomingCall call;
  Millis afterMs = 5000;
  CallerIdCommands commands = CallerIdCommands::kBoth;
};

struct Options {
  CallOptions calls;
  PtyOptions pty;
  std::vector<std::string> answers;
  Millis delayMs = kDialResultMs;
  bool echo = true;
  bool numeric = false;
  bool background = false;
  bool help = false;
};

bool ParseNumber(std::string_view text, long long& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size() && value >= 0;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// One incoming-call option with its value: true when `a` is one (`bad` set
// when its value is wrong).
bool ParseCallOption(std::string_view a, const std::string& v, CallOptions& c, bool& bad) {
  long long n = 0;
  bad = false;
  if (a == "--ring-from") {
    const std::size_t comma = v.find(',');
    c.ring = true;
    c.call.number = v.substr(0, comma);
    c.call.name = comma == std::string::npos ? "" : v.substr(comma + 1);
    bad = c.call.number.empty();
  } else if (a == "--ring-after") {
    bad = !ParseNumber(v, n);
    c.afterMs = n;
  } else if (a == "--rings") {
    bad = !ParseNumber(v, n) || n < 1 || n > 1000;
    c.call.rings = static_cast<int>(n);
  } else if (a == "--ring-every") {
    bad = !ParseNumber(v, n) || n < 100;
    c.call.ringEveryMs = n;
  } else if (a == "--cid-form") {
    bad = v != "tight" && v != "spaced";
    c.call.spaced = v == "spaced";
  } else if (a == "--caller-id") {
    bad = v != "both" && v != "hash" && v != "none";
    c.commands = v == "none"   ? CallerIdCommands::kNone
                 : v == "hash" ? CallerIdCommands::kHashOnly
                               : CallerIdCommands::kBoth;
  } else {
    return false;
  }
  return true;
}

// The modem's clock, as the pseudo-terminal modem reads it.
Millis NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The call's DATE and TIME as the modem's clock shows them `afterMs` from now.
void DateTheCall(IncomingCall& call, Millis afterMs) {
  const std::time_t at = std::time(nullptr) + static_cast<std::time_t>(afterMs / 1000);
  std::tm local{};
  localtime_r(&at, &local);
  char date[8], time[8];
  std::snprintf(date, sizeof date, "%02d%02d", (local.tm_mon + 1) % 100, local.tm_mday % 100);
  std::snprintf(time, sizeof time, "%02d%02d", local.tm_hour % 100, local.tm_min % 100);
  call.date = date;
  call.time = time;
}

// False with a message on stderr when the command line is wrong.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    bool takesValue = a != "--numeric" && a != "--background" && a != "--help";
    if (takesValue && i + 1 >= argc) {
      std::fprintf(stderr, "telorin-modem: %s needs a value\n%s", argv[i], kUsage);
      return false;
    }
    std::string v = takesValue ? argv[i + 1] : "";
    long long n = 0;
    bool bad = false;
    if (ParseCallOption(a, v, o.calls, bad)) {
      if (bad) {
        std::fprintf(stderr, "telorin-modem: bad value for %s\n%s", argv[i], kUsage);
        return false;
      }
    } else if (a == "--dir") {
      o.pty.dir = v;
    } else if (a == "--name") {
      o.pty.name = v;
    } else if (a == "--answers") {
      o.answers = SplitCommas(v);
    } else if (a == "--delay" && ParseNumber(v, n)) {
      o.delayMs = n;
    } else if (a == "--echo" && (v == "on" || v == "off")) {
      o.echo = v == "on";
    } else if (a == "--log") {
      o.pty.logFile = v;
    } else if (a == "--until-pid" && ParseNumber(v, n) && n > 0) {
      o.pty.untilPid = static_cast<pid_t>(n);
    } else if (a == "--numeric") {
      o.numeric = true;
    } else if (a == "--background") {
      o.background = true;
    } else if (a == "--help") {
      o.help = true;
    } else {
      std::fprintf(stderr, "telorin-modem: bad option %s\n%s", argv[i], kUsage);
      return false;
    }
    if (takesValue) ++i;
  }
  if (o.pty.name.empty() || o.pty.name.find('/') != std::string::npos) {
    std::fprintf(stderr, "telorin-modem: the link name must be a plain file name\n");
    return false;
  }
  return true;
}

// Moves the modem into the background: the caller's process ends with status
// 0 (the link is in place by then); the modem goes on in a new session with
// its standard streams on /dev/null and no other descriptor of its caller's.
bool Daemonise(const std::vector<int>& keep) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid > 0) _exit(0);
  setsid();
  long max = std::min(sysconf(_SC_OPEN_MAX), 65536L);
  for (int fd = 3; fd < max; ++fd) {
    if (std::find(keep.begin(), keep.end(), fd) == keep.end()) close(fd);
  }
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  if (o.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  ModemSim sim;
  sim.SetEcho(o.echo);
  sim.SetVerbose(!o.numeric);
  for (const std::string& name : o.answers) {
    std::optional<Reply> reply = ParseReply(name, o.delayMs);
    if (!reply) {
      std::fprintf(stderr, "telorin-modem: unknown answer \"%s\"\n%s", name.c_str(), kUsage);
      return 2;
    }
    sim.AddDial(*reply);
  }
  Millis delay = o.delayMs;
  sim.SetDialRule([delay](const std::string& number) {
    Reply r = ByLastDigit(number);
    r.afterMs = delay;
    return r;
  });

  sim.SetCallerIdCommands(o.calls.commands);

  PtyModem modem(sim, o.pty);
  std::string error;
  if (!modem.Start(error)) {
    std::fprintf(stderr, "telorin-modem: %s\n", error.c_str());
    return 1;
  }
  if (o.background) {
    std::fflush(nullptr);
    if (!Daemonise(modem.Fds())) {
      std::fprintf(stderr, "telorin-modem: cannot start in the background\n");
      return 1;
    }
  } else {
    std::printf("ready %s\n", modem.Device().c_str());
    std::fflush(stdout);
  }
  if (o.calls.ring) {
    IncomingCall call = o.calls.call;
    DateTheCall(call, o.calls.afterMs);
    call.at = NowMs() + o.calls.afterMs;
    sim.ScriptCall(call);
  }
  bool ok = modem.Run(error);
  modem.RemoveLink();
  if (!ok) {
    std::fprintf(stderr, "telorin-modem: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
