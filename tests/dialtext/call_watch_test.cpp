// One incoming call from the modem's text to its notices, its record and
// the blocking commands, on a virtual clock, under both programs' policies.
#include "dialtext/call_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace telorin {
namespace {

// telorin-listen's ways and qd321's (a short number room, to see it cut).
constexpr CallPolicy kAllDay{CallPolicy::RingTimer::kAnyNews, CallPolicy::EndNotices::kAlways,
                             CallPolicy::UnansweredNote::kRangCount, std::string::npos,
                             CallPolicy::BlockedName::kAsHeard, CallPolicy::PortLoss::kEndsCall};
// The number room of 9 shows in the notices: 5550177123456 becomes 555017712, while the record
// keeps all 13 digits.
constexpr CallPolicy kAtTheList{CallPolicy::RingTimer::kRings, CallPolicy::EndNotices::kWhenReported,
                                CallPolicy::UnansweredNote::kNotAnsweredNote, 9,
                                CallPolicy::BlockedName::kAsLogged, CallPolicy::PortLoss::kRingsOut};

// Answers with the case's fixed rules and knows one number, so the name Bob Jones in a result can
// have come from nowhere but ListName.
class Lookups final : public CallLookups {
 public:
  explicit Lookups(BlockRules rules) : rules_(std::move(rules)) {}
  BlockRules ReadRules() override { return rules_; }
  std::string ListName(const std::string& number) override {
    ++asked;
    return number == "5550102" ? "Bob Jones" : "";
  }
  void CallOver() override { ++calls; }
  const LineCountry* Country() const override { return nullptr; }
  int asked = 0, calls = 0;

 private:
  BlockRules rules_;
};

// A case lists its pieces in rising time, since the run walks them once and stops at the first
// that is not yet due.
struct Piece {
  Millis at;
  std::string bytes;
};

// The virtual clock starts at 10:00:00 and drops the milliseconds: 1999 gives 10:00:01. Minutes
// are not carried into the hour, so ms must stay under an hour.
LocalTime At(Millis ms) {
  const int s = static_cast<int>(ms / 1000);
  return {2026, 12, 24, 10, s / 60, s % 60};
}

// The entries end with the virtual time at which they were taken, so comparing two outcomes checks
// the moments and the order as well as the text.
struct Outcome {
  std::vector<std::string> notices;  // "kind name number @ms"
  std::vector<std::string> ended;    // "kind|name|number|note|time @ms"
  std::string sent;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct Case {
  const char* what;
  CallPolicy policy;
  std::vector<BlockRule> rules;
  std::vector<Piece> pieces;
  Millis lostAt;  // -1: the port stays
  Outcome want;
};

// Runs the call to 20 s, fed `cut` bytes at a time, the way both programs
// drive it: feed, advance, end the call when its rings stop.
Outcome RunCall(const Case& c, std::size_t cut) {
  Lookups lookups(BlockRules{c.rules, {}});
  CallWatch w(c.policy, lookups);
  w.SetScreening(Screening::kListed, BlockAction::kHangUp);
  Outcome out;
  std::size_t next = 0;
  bool lost = false;
  for (Millis now = 0; now <= 20'000;) {
    const LocalTime local = At(now);
    while (next < c.pieces.size() && c.pieces[next].at <= now) {
      const std::string& b = c.pieces[next++].bytes;
      // With npos as the cut, the first substr takes all of b, and adding npos to 0 ends the loop.
      // A cut of 2 feeds a ring as RI, NG and CR LF.
      for (std::size_t i = 0; i < b.size(); i += cut) w.Feed(b.substr(i, cut), now, local);
    }
    if (!lost && c.lostAt >= 0 && now >= c.lostAt) {
      lost = true;
      w.PortLost(local);
    }
    // After a loss no more commands are collected, but the checks below still run: that is how a
    // call can ring out at 10000 when the port went at 3000.
    if (!lost) out.sent += w.Advance(now, local);
    if (w.RingsStopped(now)) w.EndUnanswered(local);
    const std::string when = " @" + std::to_string(now);
    for (const DueNotice& n : w.TakeNotices()) {
      const char* k = n.kind == CallNotice::kIncoming ? "incoming"
                      : n.kind == CallNotice::kMissed ? "missed"
                                                      : "blocked";
      out.notices.push_back(std::string(k) + " " + n.name + " " + n.number + when);
    }
    for (const EndedCall& e : w.TakeEnded()) {
      const CallRecord& r = e.record;
      out.ended.push_back(
          std::string(e.kind == EndedCall::Kind::kBlocked ? "blocked" : "unanswered") + "|" +
          r.logName + "|" + r.dialText + "|" + r.notes.at(0) + "|" + r.startTime + when);
    }
    // 20001 lies just past the loop's end, so a watch with nothing due before then finishes the
    // run.
    Millis due = std::min(w.Due(), Millis{20'001});
    if (next < c.pieces.size()) due = std::min(due, c.pieces[next].at);
    if (!lost && c.lostAt >= 0) due = std::min(due, c.lostAt);
    // Goes at least one millisecond forward, even when Due is already past; otherwise the loop
    // could stay at one moment for good.
    now = std::max(now + 1, due);
  }
  return out;
}

const std::string kRing = "RING\r\n";
// The report says 09:29 while the clock says 10:00, so a record that starts at 09:29:00 took its
// time from the report.
const std::string kAlice = "\r\nDATE=1224\r\nTIME=0929\r\nNMBR=5550101\r\nNAME=ALICE SMITH\r\n";
const BlockRule kNuisance{BlockRule::Kind::kNumber, "5550199", "Nuisance", "555 0199"};
// With no name in the rule, the notice shows the policies apart: kAsLogged gives Incoming call,
// kAsHeard leaves the name blank.
const BlockRule kPrefix{BlockRule::Kind::kPrefix, "555017", "", ""};

// The end times follow from eight seconds without a ring or news: a last ring at 6300 ends the
// call at 14300. A verdict comes with the ring after the number (at 300) or, with no such ring, a
// second after the number (400 to 1400). No case feeds an OK, so the blocked ones show all four
// commands run together in sent.
const Case kCases[] = {
    {"a ring, then the whole report: told at once; the rings stop 8 s after the "
     "last news (all day) or the last ring (at the list)",
     kAllDay, {}, {{0, kRing}, {500, kAlice}}, -1,
     {{"incoming ALICE SMITH 5550101 @500", "missed ALICE SMITH 5550101 @8500"},
      {"unanswered|ALICE SMITH|5550101|Rang 1 time.|09:29:00 @8500"}, ""}},
    {"the same at the list", kAtTheList, {}, {{0, kRing}, {500, kAlice}}, -1,
     {{"incoming ALICE SMITH 5550101 @500", "missed ALICE SMITH 5550101 @8000"},
      {"unanswered|ALICE SMITH|5550101|Not answered.|09:29:00 @8000"}, ""}},
    {"a number alone, then a ring: known by the ring, named from the lists", kAllDay, {},
     {{0, "NMBR=5550102\r\n"}, {300, kRing}, {6300, kRing}}, -1,
     {{"incoming Bob Jones 5550102 @300", "missed Bob Jones 5550102 @14300"},
      {"unanswered|Bob Jones|5550102|Rang 2 times.|10:00:00 @14300"}, ""}},
    {"a blocked number: its record and notice at the verdict (a second of quiet), "
     "then the hang-up, retried without an OK",
     kAllDay, {kNuisance}, {{0, kRing}, {400, "NMBR=5550199\r\n"}}, -1,
     {{"blocked Nuisance 5550199 @1400"},
      {"blocked|Nuisance|5550199|Blocked.|10:00:00 @1400"},
      "ATH1\rATH0\rAT\rATH0\r"}},
    {"blocked by a prefix with no name: the list's notice says it as logged", kAtTheList,
     {kPrefix}, {{0, kRing}, {200, "NMBR=5550177123456\r\n"}, {300, kRing}}, -1,
     {{"blocked Incoming call 555017712 @300"},
      {"blocked|Incoming call|5550177123456|Blocked.|10:00:00 @300"},
      "ATH1\rATH0\rAT\rATH0\r"}},
    {"the same all day: as heard", kAllDay, {kPrefix},
     {{0, kRing}, {200, "NMBR=5550177123456\r\n"}, {300, kRing}}, -1,
     {{"blocked  5550177123456 @300"},
      {"blocked|Incoming call|5550177123456|Blocked.|10:00:00 @300"},
      "ATH1\rATH0\rAT\rATH0\r"}},
    {"one ring, no report, screening on: never judged; all day the missed notice "
     "comes anyway",
     kAllDay, {kNuisance}, {{1000, kRing}}, -1,
     {{"missed   @9000"}, {"unanswered|Incoming call|Incoming call|Rang 1 time.|10:00:01 @9000"},
      ""}},
    {"the same at the list: no notice without a report", kAtTheList, {kNuisance},
     {{1000, kRing}}, -1,
     {{}, {"unanswered|Incoming call|Incoming call|Not answered.|10:00:01 @9000"}, ""}},
    {"the port goes mid-call: all day the call ends then, with no notice", kAllDay, {},
     {{0, kRing}, {500, kAlice}, {2000, kRing}}, 3000,
     {{"incoming ALICE SMITH 5550101 @500"},
      {"unanswered|ALICE SMITH|5550101|Rang 2 times.|09:29:00 @3000"}, ""}},
    {"at the list it rings out", kAtTheList, {}, {{0, kRing}, {500, kAlice}, {2000, kRing}}, 3000,
     {{"incoming ALICE SMITH 5550101 @500", "missed ALICE SMITH 5550101 @10000"},
      {"unanswered|ALICE SMITH|5550101|Not answered.|09:29:00 @10000"}, ""}},
};

TEST(CallWatch, CallsEndAsTheirPolicySays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunCall(c, std::string::npos), c.want);
  }
}

TEST(CallWatch, SplitReadsEqualWholeReads) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The parts of a cut piece arrive at the same virtual moment, so the expected times stay the
    // same. A cut of 5 parts the CR of a ring from its LF.
    for (std::size_t cut : {1, 2, 5}) EXPECT_EQ(RunCall(c, cut), c.want) << "cut " << cut;
  }
}

// Rings on a port nobody read: a recent wait still rings; after a longer
// absence the call is unsure until a new ring.
TEST(CallWatch, WhatWaitedWhileAway) {
  Lookups lookups(BlockRules{});
  CallWatch w(kAtTheList, lookups);
  ASSERT_TRUE(w.Feed(kRing, 5000, At(5000), Away{2000, At(2000)}));
  EXPECT_EQ(w.phase(), CallWatch::Phase::kRinging);
  EXPECT_EQ(w.Due(), 2000 + CallWatch::kRingsStopMs);  // timed from the absence
  w.Advance(5000, At(5000));
  EXPECT_TRUE(w.Waits());
  w.EndUnanswered(At(10'000));
  ASSERT_EQ(w.TakeEnded().at(0).record.startTime, "10:00:02");  // first heard when left

  // This time the gap is ten seconds, longer than the eight after which rings count as stopped, so
  // the waiting ring may belong to a call already over.
  ASSERT_TRUE(w.Feed(kRing, 30'000, At(30'000), Away{20'000, At(20'000)}));
  EXPECT_EQ(w.phase(), CallWatch::Phase::kUnsure);
  w.Advance(30'000, At(30'000));
  EXPECT_FALSE(w.Waits());
  ASSERT_TRUE(w.Feed(kRing, 31'000, At(31'000)));
  EXPECT_TRUE(w.Waits());
  EXPECT_FALSE(w.Feed("OK\r\n", 32'000, At(32'000)));  // no news of a call
  // Still counted from the ring at 31000: the OK a second later must not put the end off.
  EXPECT_EQ(w.Due(), 31'000 + CallWatch::kRingsStopMs);
}

}  // namespace
}  // namespace telorin
