// What the network sends about a caller is cut to the room it is printed in
// and cleaned of control bytes before it reaches the screen or the log.
#include <gtest/gtest.h>

#include <string>

#include "dial_fixture.h"
#include "dialtext/call_log_reader.h"
#include "dialtext/date_time_text.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

constexpr Millis kRingAt = kStart + 30'000;

// A call whose report comes just before its first ring, with the machine's
// date and time (Dec 24, 9:30).
modemsim::IncomingCall Caller(const std::string& number, const std::string& name, int rings) {
  return {.at = kRingAt,
          .number = number,
          .name = name,
          .date = "1224",
          .time = "0930",
          .rings = rings};
}

// `n` characters cycling through `alphabet`.
std::string Cycle(const std::string& alphabet, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += alphabet[i % alphabet.size()];
  return s;
}

std::string Trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string Fill(const std::string& s, std::size_t width) {
  return s.substr(0, width) + std::string(width - std::min(width, s.size()), ' ');
}

// Each line of the log, without its CR LF.
std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(log.substr(at, end - at));
  EXPECT_EQ(at, log.size()) << "the log ends inside a line";
  return lines;
}

// Names and numbers of every length the report line can carry.
constexpr std::size_t kLengths[] = {0, 1, 35, 36, 37, 46, 47, 60, 61, 75, 76, 95, 100};

TEST(CallerText, ALongNameOrNumberIsCutWhereverItIsPrinted) {
  for (std::size_t n : kLengths) {
    SCOPED_TRACE("length " + std::to_string(n));
    const std::string name = Cycle("abcdefghijklmnopqrstuvwxyz", n);
    const std::string number = Cycle("9876543210", n);  // matches no entry
    const bool reported = n > 0;

    // The caller's window (46 columns inside).
    DialApp ringing;
    ringing.modem().ScriptCall(Caller(number, name, 4));
    ringing.m.stopAtMs = kRingAt + 1000;
    EXPECT_EQ(ringing.Start("/C"), -1);
    EXPECT_EQ(ringing.At(13, 18, 46), Fill(name, 46)) << ringing.Screen();
    EXPECT_EQ(ringing.At(14, 18, 46),
              reported ? Fill("Telephone number: " + number, 46) : Fill("", 46));

    // ENTER: the dialing window stays up in the talk phase (75 columns
    // inside; a number shows its first 60 digits, as a list's number).
    DialApp talking;
    talking.modem().ScriptCall(Caller(number, name, 4));
    talking.m.Key(kEnter, 31'000);
    talking.m.stopAtMs = kRingAt + 20'000;
    EXPECT_EQ(talking.Start("/C"), -1) << talking.Screen();
    EXPECT_EQ(Trimmed(talking.At(10, 3, 75)), name.substr(0, 75)) << talking.Screen();
    EXPECT_EQ(Trimmed(talking.At(12, 3, 75)),
              reported ? DigitsAsLetterO(number.substr(0, 60)) : "Incoming call");
    EXPECT_EQ(talking.At(20, 7, 33), "Press ESC when your call is done.");

    // ESC ends the call: one well-formed record, no line past 80 columns.
    DialApp answered;
    answered.modem().ScriptCall(Caller(number, name, 4));
    answered.m.Key(kEnter, 31'000);
    answered.m.Key(kEsc, 30'000);
    EXPECT_EQ(answered.Start("/C"), -1) << answered.Screen();
    const std::string log = answered.Log();
    for (const std::string& line : LogLines(log)) EXPECT_LE(line.size(), 80u) << line;
    const CallLogRead read = ReadCallLog(log);
    EXPECT_EQ(read.badLine, 0) << read.problem;
    ASSERT_EQ(read.calls.size(), 1u);
    EXPECT_EQ(read.calls[0].name, reported ? name.substr(0, 36) : "Incoming call");
    EXPECT_EQ(read.calls[0].number, reported ? number.substr(0, 60) : "Unknown");
    const std::vector<std::string> lines = LogLines(log);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[3][38], n > 36 ? '>' : ' ') << lines[3];

    // Nobody answers: row 25 tells of it, the time always whole.
    DialApp missed;
    missed.modem().ScriptCall(Caller(number, name, 2));
    EXPECT_EQ(missed.Start("/C"), -1) << missed.Screen();
    const std::string shown = reported ? name : "Incoming call";
    EXPECT_EQ(missed.Row(25), Fill("Missed call: " + shown.substr(0, 55) + ", 9:3O:OO am", 80));
    const CallLogRead miss = ReadCallLog(missed.Log());
    EXPECT_EQ(miss.badLine, 0) << miss.problem;
    ASSERT_EQ(miss.calls.size(), 1u);
    EXPECT_EQ(miss.calls[0].name, shown.substr(0, 36));
    EXPECT_EQ(miss.calls[0].notes, std::vector<std::string>{"Not answered."});
  }
}

// Every byte of the log: CR only before LF, LF only after CR, no other
// control byte and no DEL. Empty when it holds; else where it breaks.
std::string ControlBytesIn(const std::string& log) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto b = static_cast<unsigned char>(log[i]);
    const bool lineEnd = (b == '\r' && i + 1 < log.size() && log[i + 1] == '\n') ||
                         (b == '\n' && i > 0 && log[i - 1] == '\r');
    if ((b < 0x20 && !lineEnd) || b == 0x7f)
      return "byte " + std::to_string(b) + " at " + std::to_string(i);
  }
  return {};
}

TEST(CallerText, AHostileReportReachesNeitherScreenNorLogRaw) {
  using namespace std::string_literals;
  const std::string name =
      "\x1b[2J\x1b]0;X\x07"
      "EVIL"s +
      '\0' +
      "\tCO\x7f\xc2\x9b"
      "31m\x9b\xff";
  const std::string number =
      "555\x1b[0m01\x07"
      "99"s +
      '\0';
  const std::string cleanName = "[2J]0;XEVIL CO31m";
  for (int rings : {4, 2}) {  // taken, then missed
    DialApp app;
    app.modem().ScriptCall(Caller(number, name, rings));
    if (rings == 4) {
      app.m.Key(kEnter, 31'000);
      app.m.Key(kEsc, 30'000);
    }
    EXPECT_EQ(app.Start("/C"), -1) << app.Screen();
    const std::string log = app.Log();
    EXPECT_EQ(ControlBytesIn(log), "");
    const CallLogRead read = ReadCallLog(log);
    ASSERT_EQ(read.calls.size(), 1u) << read.problem;
    EXPECT_EQ(read.calls[0].name.substr(0, cleanName.size()), cleanName);
    EXPECT_EQ(read.calls[0].number, "555[0m0199");
  }
  DialApp ringing;
  ringing.modem().ScriptCall(Caller(number, name, 4));
  ringing.m.stopAtMs = kRingAt + 1000;
  EXPECT_EQ(ringing.Start("/C"), -1);
  EXPECT_EQ(ringing.At(13, 18, 17), cleanName) << ringing.Screen();
  EXPECT_EQ(ringing.At(14, 18, 28), "Telephone number: 555[0m0199");
}

TEST(CallerText, ADateThatDoesNotExistGivesWayToTheMachinesClock) {
  modemsim::IncomingCall call = Caller("5550199", "Busy Bakery", 2);
  call.date = "0231";
  DialApp app;
  app.modem().ScriptCall(call);
  EXPECT_EQ(app.Start("/C"), -1);
  const CallLogRead read = ReadCallLog(app.Log());
  ASSERT_EQ(read.calls.size(), 1u) << read.problem;
  // The machine's date and time when the call was first heard.
  EXPECT_EQ(read.calls[0].date, "2026-12-24");
  EXPECT_EQ(read.calls[0].start, "09:30:30");
}

}  // namespace
}  // namespace telorin::testing
