// telorin-modem: a Hayes modem simulated on a pseudo-terminal, linked as
// "COM1" (or another name) in a directory, for trying the dialer without a
// modem and for end-to-end tests.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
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

// The scripted incoming call and the modem's caller-ID commands.
struct CallOptions {
  bool ring = false;
  // Its date, time and `at` stay unset until main has started the modem, since they count from
  // then.
  IncomingCall call;
  Millis afterMs = 5000;
  CallerIdCommands commands = CallerIdCommands::kBoth;
};

struct Options {
  CallOptions calls;
  PtyOptions pty;
  std::vector<std::string> answers;
  Millis delayMs = kDialResultMs;
  Millis replyDelayMs = ModemSim::kReplyDelayMs;
  long paceBaud = 0;
  bool echo = true;
  bool numeric = false;
  bool background = false;
  bool help = false;
  bool version = false;
};

bool ParseNumber(std::string_view text, long long& value) {
  // from_chars stops at the first character that is no digit, so the end pointer must reach the
  // end of the text: "20ms" and "5 " are refused. It does read a minus sign, hence the test for
  // values below 0.
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size() && value >= 0;
}

// `text` as a number of milliseconds, at least `least`, into `out`.
bool StoreMs(std::string_view text, Millis& out, long long least = 0) {
  // Parsed into a local first, so a refused text leaves `out` as it was.
  long long n = 0;
  if (!ParseNumber(text, n) || n < least) return false;
  out = n;
  return true;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    // On the last part `comma` is npos and the count runs past the end, which substr cuts to what
    // is left. Empty parts are kept: "busy,,connect" gives three, and an empty text gives one.
    parts.push_back(text.substr(start, comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// One command-line option. An option with a value names it (`value`, as the
// usage shows it) and says what it takes (`wants`, for a value refused);
// `apply` stores the value, false when it is not one the option takes.
struct OptionRow {
  const char* name;
  const char* value;  // nullptr: the option takes no value
  const char* help;   // lines after the first are indented under it
  // nullptr only in rows without a value, whose `apply` returns true, so no refusal message is
  // built from it.
  const char* wants;
  bool (*apply)(Options&, const std::string&);
};

// The one list behind both parsing and the usage text, which shows the rows in this order. A new
// option needs a row here, a field in Options for `apply` to set, and code in main that uses it.
const OptionRow kOptions[] = {
    {"--dir", "DIR", "put the link in DIR (default: the working directory)", "a directory",
     [](Options& o, const std::string& v) { return !(o.pty.dir = v).empty(); }},
    {"--name", "NAME", "name of the link (default: COM1)", "a plain file name",
     [](Options& o, const std::string& v) {
       o.pty.name = v;
       return !v.empty() && v.find('/') == std::string::npos;
     }},
    {"--answers", "LIST",
     "replies to the dial commands in turn, comma-separated:\n"
     "busy, no-carrier, no-dialtone, no-answer, connect,\n"
     "silence or a result number; after them the number\n"
     "dialed decides: ending in 1 busy, 2 no carrier,\n"
     "3 no dial tone, 4 connect, otherwise it rings on",
     "a list of answers",
     [](Options& o, const std::string& v) {
       // The names are not checked here: main parses them once all options are read, so --delay
       // counts wherever it stands.
       o.answers = SplitCommas(v);
       return true;
     }},
    {"--delay", "MS", "time from a dial command to its result (default 4000)",
     "a number of milliseconds",
     [](Options& o, const std::string& v) { return StoreMs(v, o.delayMs); }},
    {"--reply-delay", "MS", "time from a command to its answer (default 20)",
     "a number of milliseconds",
     [](Options& o, const std::string& v) { return StoreMs(v, o.replyDelayMs); }},
    {"--pace", "BAUD",
     "send one byte at a time at BAUD bits per second, as a\n"
     "slow line hands the answers over (default: whole)",
     "a line speed in bits per second",
     [](Options& o, const std::string& v) {
       long long n = 0;
       // The limits keep pacing real: SetPace takes 0 as no pacing, and above 10'000'000 its byte
       // time of 10'000'000 / baud microseconds would come out as 0, which means the same.
       if (!ParseNumber(v, n) || n < 1 || n > 10'000'000) return false;
       o.paceBaud = static_cast<long>(n);
       return true;
     }},
    {"--echo", "on|off", "echo commands (default on)", "on or off",
     [](Options& o, const std::string& v) {
       o.echo = v == "on";
       return v == "on" || v == "off";
     }},
    {"--numeric", nullptr, "answer with result numbers (as after ATV0)", nullptr,
     [](Options& o, const std::string&) { return o.numeric = true; }},
    {"--log", "FILE", "append every byte received to FILE", "a file name",
     [](Options& o, const std::string& v) { return !(o.pty.logFile = v).empty(); }},
    {"--until-pid", "PID", "stop when process PID ends", "a process number",
     [](Options& o, const std::string& v) {
       long long n = 0;
       if (!ParseNumber(v, n) || n < 1 || n > INT_MAX) return false;
       o.pty.untilPid = static_cast<pid_t>(n);
       return true;
     }},
    {"--background", nullptr,
     "return once the link is in place; answer from the\n"
     "background",
     nullptr, [](Options& o, const std::string&) { return o.background = true; }},
    // Incoming calls.
    {"--ring-from", "NUMBER[,NAME]",
     "a call comes in from NUMBER (P: private, O: out of\n"
     "area), the network naming NAME",
     "a number and an optional name",
     [](Options& o, const std::string& v) {
       // Only the first comma splits: "5551234,Ann,B" gives the number "5551234" and the name
       // "Ann,B". Without a comma the count npos takes the whole value; an empty number, as in
       // ",Ann", is refused.
       const std::size_t comma = v.find(',');
       o.calls.ring = true;
       o.calls.call.number = v.substr(0, comma);
       o.calls.call.name = comma == std::string::npos ? "" : v.substr(comma + 1);
       return !o.calls.call.number.empty();
     }},
    {"--ring-after", "MS", "when its first ring comes, from the start (default 5000)",
     "a number of milliseconds",
     [](Options& o, const std::string& v) { return StoreMs(v, o.calls.afterMs); }},
    {"--rings", "N", "how many times it rings (default 4)", "a number from 1 to 1000",
     [](Options& o, const std::string& v) {
       long long n = 0;
       if (!ParseNumber(v, n) || n < 1 || n > 1000) return false;
       o.calls.call.rings = static_cast<int>(n);
       return true;
     }},
    {"--ring-every", "MS", "time between its rings (default 6000)",
     "a number of milliseconds, 100 or more",
     [](Options& o, const std::string& v) { return StoreMs(v, o.calls.call.ringEveryMs, 100); }},
    {"--cid-form", "tight|spaced",
     "its caller ID before the first RING without blanks\n"
     "(default), or after it as \"NMBR = ...\"",
     "tight or spaced",
     [](Options& o, const std::string& v) {
       o.calls.call.spaced = v == "spaced";
       return v == "tight" || v == "spaced";
     }},
    {"--caller-id", "both|hash|none",
     "the commands that switch caller ID on: AT+VCID=1 and\n"
     "AT#CID=1 (default), only AT#CID=1, or none (a modem\n"
     "without caller ID)",
     "both, hash or none",
     [](Options& o, const std::string& v) {
       // An unknown word falls through to kBoth, but the test below then refuses it.
       o.calls.commands = v == "none"   ? CallerIdCommands::kNone
                          : v == "hash" ? CallerIdCommands::kHashOnly
                                        : CallerIdCommands::kBoth;
       return v == "both" || v == "hash" || v == "none";
     }},
    {"--version", nullptr, "show the version", nullptr,
     [](Options& o, const std::string&) { return o.version = true; }},
    {"--help", nullptr, "show this", nullptr,
     [](Options& o, const std::string&) { return o.help = true; }},
};

// The usage text, from the table.
std::string Usage() {
  // Help starts in this column. With its indent of two, the head "--dir DIR" is 11 characters and
  // is padded to 20; "--ring-from NUMBER[,NAME]" is 27, so its help begins on the next line. A
  // head of exactly 20 also moves, as no blank would be left after it.
  constexpr std::size_t kHelpColumn = 20;
  std::string text = "usage: telorin-modem [options]\n";
  for (const OptionRow& row : kOptions) {
    std::string head = std::string("  ") + row.name;
    if (row.value != nullptr) head += std::string(" ") + row.value;
    // A head too long for the column stands on a line of its own.
    if (head.size() + 1 > kHelpColumn)
      head += "\n" + std::string(kHelpColumn, ' ');
    else
      head.resize(kHelpColumn, ' ');
    std::string_view help = row.help;
    for (bool first = true; !help.empty(); first = false) {
      std::size_t end = std::min(help.find('\n'), help.size());
      text +=
          (first ? head : std::string(kHelpColumn, ' ')) + std::string(help.substr(0, end)) + "\n";
      help.remove_prefix(std::min(end + 1, help.size()));
    }
  }
  return text + "Stops on SIGTERM, SIGINT or SIGHUP and removes the link.\n";
}

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    // The whole argument must match, so "--dir=x" is an unknown option.
    if (name == row.name) return &row;
  }
  return nullptr;
}

// False with a message on stderr when the command line is wrong.
bool ParseOptions(int argc, char** argv, Options& o) {
  const auto refuse = [](const std::string& what) {
    std::fprintf(stderr, "telorin-modem: %s\n%s", what.c_str(), Usage().c_str());
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const OptionRow* row = FindOption(name);
    if (row == nullptr) return refuse("unknown option " + name);
    std::string value;
    if (row->value != nullptr) {
      if (i + 1 >= argc) return refuse(name + " needs a value: " + row->wants);
      // The next argument is taken as the value whatever it looks like: "--dir --help" names a
      // directory "--help".
      value = argv[++i];
    }
    if (!row->apply(o, value)) {
      return refuse(name + " takes " + row->wants + ", not \"" + value + "\"");
    }
  }
  return true;
}

// The call's DATE and TIME as the modem's clock shows them `afterMs` from now.
void DateTheCall(IncomingCall& call, Millis afterMs) {
  const std::time_t at = std::time(nullptr) + static_cast<std::time_t>(afterMs / 1000);
  std::tm local{};
  localtime_r(&at, &local);
  char date[8], time[8];
  // tm_mon counts from 0, hence the 1 added. Each part is held to two digits, so the text is four
  // characters, as "0309" for 9 March, and fits with its terminator.
  std::snprintf(date, sizeof date, "%02d%02d", (local.tm_mon + 1) % 100, local.tm_mday % 100);
  std::snprintf(time, sizeof time, "%02d%02d", local.tm_hour % 100, local.tm_min % 100);
  call.date = date;
  call.time = time;
}

// Moves the modem into the background: the caller's process ends with status
// 0 (the link is in place by then); the modem goes on in a new session with
// its standard streams on /dev/null and no other descriptor of its caller's.
bool Daemonise(const std::vector<int>& keep) {
  pid_t pid = fork();
  if (pid < 0) return false;
  // _exit skips the exit handlers and stdio flushing, which would otherwise run in the parent as
  // well as in the child.
  if (pid > 0) _exit(0);
  // The child of a fork leads no process group, which setsid requires; the new session has no
  // controlling terminal.
  setsid();
  long max = std::min(sysconf(_SC_OPEN_MAX), 65536L);
  for (int fd = 3; fd < max; ++fd) {
    // The modem's descriptors come in through `keep` and must stay open for Run.
    if (std::find(keep.begin(), keep.end(), fd) == keep.end()) close(fd);
  }
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    // `null` is itself 0, 1 or 2 when the caller had closed that stream; closing it then would
    // undo the dup2.
    if (null > 2) close(null);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  if (o.help) {
    std::fputs(Usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::fputs("telorin-modem (Telorin) " TELORIN_VERSION "\n", stdout);
    return 0;
  }

  ModemSim sim;
  sim.SetEcho(o.echo);
  sim.SetVerbose(!o.numeric);
  sim.SetPace(o.paceBaud);
  sim.SetReplyDelay(o.replyDelayMs);
  for (const std::string& name : o.answers) {
    std::optional<Reply> reply = ParseReply(name, o.delayMs);
    if (!reply) {
      std::fprintf(stderr, "telorin-modem: unknown answer \"%s\" in --answers\n%s", name.c_str(),
                   Usage().c_str());
      return 2;
    }
    sim.AddDial(*reply);
  }
  Millis delay = o.delayMs;
  // Used for dial commands once the --answers are spent. The delay set here replaces the one
  // ByLastDigit gives, so --delay holds for both.
  sim.SetDialRule([delay](const std::string& number) {
    Reply r = ByLastDigit(number);
    r.afterMs = delay;
    return r;
  });

  sim.SetCallerIdCommands(o.calls.commands);

  PtyModem modem(sim, o.pty);
  std::string error;
  // The link is made before any move to the background, so that a failure still reaches the
  // caller's stderr and exit status.
  if (!modem.Start(error)) {
    std::fprintf(stderr, "telorin-modem: %s\n", error.c_str());
    return 1;
  }
  if (o.background) {
    // Text still buffered is written before the fork, since the parent leaves through _exit
    // without flushing and the child's streams go to /dev/null.
    std::fflush(nullptr);
    if (!Daemonise(modem.Fds())) {
      std::fprintf(stderr, "telorin-modem: cannot start in the background\n");
      return 1;
    }
  } else {
    std::printf("ready %s\n", modem.Device().c_str());
    // Flushed at once, because stdout into a pipe is buffered in blocks and a script waiting for
    // "ready" would hang.
    std::fflush(stdout);
  }
  if (o.calls.ring) {
    IncomingCall call = o.calls.call;
    // Counted from here, after the start and the fork, so the time those took does not shorten the
    // wait for the first ring.
    DateTheCall(call, o.calls.afterMs);
    call.at = NowMs() + o.calls.afterMs;
    sim.ScriptCall(call);
  }
  bool ok = modem.Run(error);
  // The link goes whether Run succeeded or failed, and before the message.
  modem.RemoveLink();
  if (!ok) {
    std::fprintf(stderr, "telorin-modem: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
