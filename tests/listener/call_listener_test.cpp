// telorin-listen's work on the line, against the simulated modem on a
// virtual clock: preparing the modem, screening, and one log record and one
// output line per call.
#include "listener/call_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialtext/call_log.h"
#include "modemsim/modem_sim.h"
#include "store/phone_list.h"
#include "support/incoming_calls.h"
#include "support/scratch_dir.h"

namespace telorin::listener {
namespace {

// At() turns this into 9:30:00 exactly, the time the expected records and lines carry.
constexpr Millis kCallAt = 30'000;

// The simulated modem as a port: what is due by `now` waits to be taken.
class SimPort final : public SerialPort {
 public:
  // The clock is held by reference: Listen moves its own `now` on, and the port stamps and fetches
  // by the new time without being told.
  SimPort(modemsim::ModemSim& modem, const Millis& now) : modem_(modem), now_(now) {}
  void Send(std::string_view bytes) override {
    modem_.Receive(bytes, now_);
    sent_.push_back({now_, std::string(bytes)});
  }
  // Only this call fetches from the modem. Take cuts from what was fetched here, so bytes that
  // have come due since then wait for the next Waiting.
  std::size_t Waiting() override {
    buffer_ += modem_.TakeOutput(now_);
    return buffer_.size();
  }
  std::string Take(std::size_t n) override {
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
  }
  // A lost port is played by Listen, which calls Closed on the listener instead.
  bool Dead() const override { return false; }
  std::vector<std::pair<Millis, std::string>> sent_;

 private:
  modemsim::ModemSim& modem_;
  const Millis& now_;
  std::string buffer_;
};

class Notices final : public CallNotices {
 public:
  void Show(CallNotice kind, const std::string& name, const std::string& number) override {
    const char* k = kind == CallNotice::kIncoming ? "incoming"
                    : kind == CallNotice::kMissed ? "missed"
                                                  : "blocked";
    shown.push_back(std::string(k) + " " + name + " " + number);
  }
  std::vector<std::string> shown;
};

// Virtual time 0 is 9:29:30. The hour stays 9, so `ms` has to be below 1,830,000, where the
// minutes would wrap to 0.
LocalTime At(Millis ms) {
  LocalTime t{2026, 12, 24, 9, 29, 30};
  const long s = 29 * 60 + 30 + static_cast<long>(ms / 1000);
  t.minute = static_cast<int>(s / 60 % 60);
  t.second = static_cast<int>(s % 60);
  return t;
}

// All that one run of Listen left behind, apart from the log, which the tests read from the
// scratch directory.
struct Heard {
  std::vector<std::pair<Millis, std::string>> sent;
  std::vector<std::string> lines;
  std::vector<std::string> problems;
  std::vector<std::string> notices;
  std::vector<modemsim::ModemSim::Taken> taken;
};

// Listens from 0 to `end` with the modem ringing as `calls` say.
struct Options {
  HouseConf conf;
  std::string list = "qd";
  Millis end = 60'000;
  Millis closeAt = -1;  // the port goes then
  modemsim::CallerIdCommands callerId = modemsim::CallerIdCommands::kBoth;
  // The comma expression assigns and then yields the object, so that calls can be chained on a
  // temporary in the argument list of Listen.
  Options& End(Millis ms) { return end = ms, *this; }
  Options& CloseAt(Millis ms) { return closeAt = ms, *this; }
  Options& List(std::string name) { return list = std::move(name), *this; }
};

// Steps the clock from event to event instead of through every millisecond. No directory is passed
// in, yet the log is read back through a ScratchDir, so each test makes that directory before it
// listens.
Heard Listen(std::vector<modemsim::IncomingCall> calls, const Options& o = {}) {
  const Millis end = o.end, closeAt = o.closeAt;
  modemsim::ModemSim modem;
  modem.SetCallerIdCommands(o.callerId);
  for (auto& c : calls) modem.ScriptCall(c);
  Millis now = 0;
  SimPort port(modem, now);
  Notices notices;
  ListenerSetup setup;
  setup.init = {SendAction("ATZ\r"), WaitForOkAction()};
  setup.conf = o.conf;
  setup.list = o.list;
  CallListener listener(setup, notices);
  Heard r;
  listener.Opened(now);
  // The guard bounds the loop should the listener keep asking to be served at once.
  for (int guard = 0; guard < 10'000 && now <= end; ++guard) {
    // Checked before Serve, so nothing that comes due at the closing time or later is heard.
    if (closeAt >= 0 && now >= closeAt) {
      listener.Closed(At(now));
      break;
    }
    listener.Serve(port, now, At(now));
    for (auto& l : listener.TakeLines()) r.lines.push_back(l);
    for (auto& l : listener.TakeProblems()) r.problems.push_back(l);
    Millis next = std::min<Millis>(listener.Due(), modem.NextOutputAt());
    // The closing time counts as an event too; otherwise the clock could jump past it and the call
    // would be logged at a later time.
    if (closeAt >= 0) next = std::min(next, closeAt);
    if (next > end) break;
    // At least 1 ms forward, even when something is already due, so the clock cannot stand still.
    now = std::max(now + 1, next);
  }
  // Closed can finish a call after the last collection in the loop, and its line is picked up
  // here.
  for (auto& l : listener.TakeLines()) r.lines.push_back(l);
  r.sent = port.sent_;
  r.notices = notices.shown;
  r.taken = modem.TakenCalls();
  return r;
}

modemsim::IncomingCall Call(const char* number, const char* name, int rings = 3,
                            bool spaced = false) {
  return testing::CallAt(kCallAt, number, name, rings, spaced);
}

// The order of the entries is kept, since a problem names its entry by number.
void WriteList(testing::ScratchDir& dir, const char* file,
               std::initializer_list<std::pair<const char*, const char*>> entries) {
  PhoneList l;
  for (auto [name, number] : entries) l.entries.push_back(MakeEntry(name, "", number, 0));
  dir.Write(file, FormatList(l));
}

// The log's heading takes the first 159 bytes. A shorter log is returned whole, so that a failure
// shows what was there.
std::string Records(testing::ScratchDir& dir, const char* log = "qd.log") {
  const std::string all = dir.Read(log);
  return all.size() < 159 ? all : all.substr(159);
}

// The log writes the zeros of its date and times as the letter O, while the telephone number keeps
// its digits. The name is padded to 41 columns and must not be longer, or the unsigned subtraction
// would wrap.
std::string Record(const std::string& name, const std::string& number, const std::string& note) {
  return "\r\n" + name + std::string(41 - name.size(), ' ') +
         "Dec 24, 2O26    9:3O:OO am   OO:OO:OO\r\n  Telephone number: " + number + "\r\n  " +
         note + "\r\n";
}

using Sends = std::vector<std::pair<Millis, std::string>>;

// The second command goes out at 20 ms, once the OK to ATZ is in. This modem knows both caller-ID
// commands, and the first one accepted is enough; the other is not sent.
TEST(CallListener, PreparesTheModemAsTheListDoes) {
  testing::ScratchDir dir;
  const Heard r = Listen({}, Options().End(5000));
  EXPECT_EQ(r.sent, (Sends{{0, "ATZ\r"}, {20, "AT+VCID=1\r"}}));
}

// The line is picked up and put down 2 seconds later. A spaced call is answered 1.5 seconds later
// than a plain one, at 31,500 instead of 30,000. The record and the notice carry the name from the
// list, not the caller's CRUISES.
TEST(CallListener, ABlockedCallIsSentAwayAndLoggedOnce) {
  for (bool spaced : {false, true}) {
    testing::ScratchDir dir;
    WriteList(dir, "blocked.lst", {{"Cruise line", "800-555-0199"}});
    const Heard r = Listen({Call("8005550199", "CRUISES", 4, spaced)});
    const Millis at = spaced ? kCallAt + 1500 : kCallAt;
    EXPECT_EQ(r.sent,
              (Sends{{0, "ATZ\r"}, {20, "AT+VCID=1\r"}, {at, "ATH1\r"}, {at + 2000, "ATH0\r"}}));
    EXPECT_EQ(r.taken, (std::vector<modemsim::ModemSim::Taken>{{at, "8005550199"}}));
    EXPECT_EQ(Records(dir), Record("Cruise line", "8005550199", "Blocked."));
    EXPECT_EQ(r.lines,
              (std::vector<std::string>{"12-24-2026  09:30:00  8005550199  Cruise line  blocked"}));
    EXPECT_EQ(r.notices, (std::vector<std::string>{"blocked Cruise line 8005550199"}));
  }
}

TEST(CallListener, ARecordAfterOneCutShortByAKillStartsOnItsOwnLine) {
  struct Case {
    const char* cut;
    // Only what is missing from the line end is added: both characters after "Bob", the line feed
    // alone after "Bob\r". The blank line that follows belongs to the next record.
    const char* mended;
  } cases[] = {{"\r\nBob", "\r\nBob\r\n"}, {"\r\nBob\r", "\r\nBob\r\n"}};
  for (const Case& c : cases) {
    testing::ScratchDir dir;
    WriteList(dir, "blocked.lst", {{"Cruise line", "800-555-0199"}});
    dir.Write("qd.log", CallLogHeader() + c.cut);
    Listen({Call("8005550199", "CRUISES", 4)});
    EXPECT_EQ(Records(dir), c.mended + Record("Cruise line", "8005550199", "Blocked.")) << c.cut;
  }
}

TEST(CallListener, ARefusedRuleIsToldOnceAndTheOthersWork) {
  testing::ScratchDir dir;
  WriteList(dir, "blocked.lst", {{"Everyone", "*"}, {"Spam", "555-0199"}});
  modemsim::IncomingCall second = Call("5550199", "SPAM", 2);
  // The second call starts at 60,000, the default end of a run, hence the longer run below. It
  // shows that the problem is not told again for a later call.
  second.at = kCallAt + 30'000;
  const Heard r = Listen({Call("5550199", "SPAM", 2), second}, Options().End(90'000));
  EXPECT_EQ(r.problems,
            (std::vector<std::string>{"blocked.lst, entry 1 (Everyone): \"*\" is no rule."}));
  EXPECT_EQ(r.taken.size(), 2u);
}

TEST(CallListener, ACallThatRingsAndStopsIsLoggedWithItsRings) {
  struct Case {
    int rings;
    const char* note;
    const char* what;
  } cases[] = {{1, "Rang 1 time.", "rang 1 time"}, {3, "Rang 3 times.", "rang 3 times"}};
  for (const Case& c : cases) {
    testing::ScratchDir dir;
    WriteList(dir, "Friends.lst", {{"Aunt Vera", "555-0111"}});
    WriteList(dir, "blocked.lst", {{"Spam", "555-0199"}});
    const Heard r = Listen({Call("5550111", "V SMITH", c.rings)});
    // A call that matches no rule gets no command at all, so the modem is left to ring.
    EXPECT_EQ(r.sent.size(), 2u);  // the preparation alone
    EXPECT_TRUE(r.taken.empty());
    EXPECT_EQ(Records(dir), Record("Aunt Vera", "5550111", c.note));
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           std::string("12-24-2026  09:30:00  5550111  Aunt Vera  ") + c.what}));
    EXPECT_EQ(r.notices,
              (std::vector<std::string>{"incoming Aunt Vera 5550111", "missed Aunt Vera 5550111"}));
  }
}

// Rings are 6 seconds apart. The listener gives the report until the second ring, at 36,000, and
// then treats the caller as unknown and blocks.
TEST(CallListener, KnownOnlyDecidesACallWithNoReportOnTheSecondRing) {
  testing::ScratchDir dir;
  Options o;
  o.conf.screening = Screening::kKnownOnly;
  o.conf.blockAction = BlockAction::kFaxTone;
  o.callerId = modemsim::CallerIdCommands::kNone;
  const Heard r = Listen({Call("5550123", "ACME", 4)}, o);
  ASSERT_EQ(r.sent.size(), 3u + 6u);  // ATZ and both caller-ID commands, then the fax tone
  EXPECT_EQ(r.sent[3], (std::pair<Millis, std::string>{kCallAt + 6000, "AT+FCLASS=1\r"}));
  // The record keeps the time of the first ring, 9:30:00, though the call was blocked at 9:30:06.
  // The time starts at 43 + 16: a line end and 41 columns of name, then 12 characters of date and
  // 4 blanks.
  EXPECT_EQ(Records(dir),
            Record("Incoming call", "Unknown", "Blocked.").replace(43 + 16, 7, "9:3O:OO"));
}

TEST(CallListener, AClosedPortLogsTheCallHeardSoFar) {
  testing::ScratchDir dir;
  // Closing at 37,000 falls after the rings at 30,000 and 36,000 and before the third at 42,000,
  // so two are counted.
  const Heard r = Listen({Call("5550123", "ACME", 4)}, Options().CloseAt(kCallAt + 7000));
  EXPECT_EQ(Records(dir), Record("ACME", "5550123", "Rang 2 times."));
  EXPECT_EQ(r.lines,
            (std::vector<std::string>{"12-24-2026  09:30:00  5550123  ACME  rang 2 times"}));
}

TEST(CallListener, TheListNamedFirstAndItsLog) {
  testing::ScratchDir dir;
  WriteList(dir, "a.lst", {{"From a", "555-0123"}});
  WriteList(dir, "calls.lst", {{"From calls", "555-0123"}});
  // Both lists hold the number, and a.lst comes first by name; the list given in the setup still
  // wins.
  Listen({Call("5550123", "ACME", 1)}, Options().List("calls"));
  EXPECT_FALSE(dir.Has("qd.log"));
  EXPECT_EQ(Records(dir, "calls.log"), Record("From calls", "5550123", "Rang 1 time."));
}

}  // namespace
}  // namespace telorin::listener
