// Knowing when a caller-ID report is whole, and the commands that send a
// blocked caller away, against the simulated modem on a virtual clock.
#include "dialtext/call_blocker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modemsim/modem_sim.h"

namespace telorin {
namespace {

// The modem's text of one call: each piece and when it came.
struct Piece {
  Millis at;
  std::string bytes;
};

// When the watch calls the report whole, fed `cut` bytes at a time (pieces
// at the same moment arrive together); -1 when it never does by `end`.
Millis CompleteAt(const std::vector<Piece>& pieces, std::size_t cut, Millis end = 20'000) {
  ReportWatch watch;
  CallerIdReader reader;
  std::size_t next = 0;
  Millis now = 0;
  while (now <= end) {
    while (next < pieces.size() && pieces[next].at <= now) {
      const std::string& b = pieces[next++].bytes;
      for (std::size_t i = 0; i < b.size(); i += cut) watch.Feed(reader, b.substr(i, cut), now);
    }
    if (watch.Complete(now)) return now;
    Millis due = std::min(watch.Due(), end + 1);
    if (next < pieces.size()) due = std::min(due, pieces[next].at);
    now = std::max(now + 1, due);
  }
  return -1;
}

TEST(ReportWatch, WholeWhenNumberAndNameOrARingOrQuietFollows) {
  const std::string ring = "\r\nRING\r\n";
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    Millis complete;
  } cases[] = {
      {"name then number, before the first ring",
       {{1000, "\r\nDATE=1224\r\n\r\nTIME=0930\r\n\r\nNAME=B SMITH\r\n\r\nNMBR=5550111\r\n"},
        {1000, ring}},
       1000},
      {"number then name, after the first ring",
       {{1000, ring}, {2500, "DATE = 1224\r\nTIME = 0930\r\nNMBR = 5550111\r\nNAME = B SMITH\r\n"}},
       2500},
      {"number and no name, then a ring",
       {{1000, "\r\nNMBR=5550111\r\n\r\nANID=<NONE>\r\n"}, {1000, ring}, {7000, ring}},
       1000},
      {"number and no name, then quiet",
       {{1000, ring}, {2500, "DATE = 1224\r\nNMBR = 5550111\r\n"}, {7000, ring}},
       3500},
      {"no report: the second ring", {{1000, ring}, {7000, ring}}, 7000},
      {"a name alone, then quiet", {{1000, ring}, {2500, "NAME = ACME\r\n"}}, 3500},
  };
  for (const Case& c : cases) {
    for (std::size_t cut : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
      EXPECT_EQ(CompleteAt(c.pieces, cut), c.complete) << c.what << ", cut " << cut;
    }
  }
  EXPECT_EQ(CompleteAt({{1000, ring}}, 1000), -1);  // one ring, nothing more: not yet
}

TEST(CallerToScreen, TheKindOfNumber) {
  struct Case {
    CallerId heard;
    NumberKind kind;
    const char* number;
    const char* name;
  } cases[] = {
      {{"", "", "B SMITH", "555-0111"}, NumberKind::kNumber, "555-0111", "B SMITH"},
      {{"", "", "", "P"}, NumberKind::kWithheld, "", ""},
      {{"", "", "PRIVATE", ""}, NumberKind::kWithheld, "", ""},
      {{"", "", "", "out of area"}, NumberKind::kOutOfArea, "", ""},
      {{"", "", "O", "O"}, NumberKind::kOutOfArea, "", ""},
      {{"", "", "ACME", "UNAVAILABLE"}, NumberKind::kOutOfArea, "", "ACME"},
      {{"1224", "0930", "", ""}, NumberKind::kMissing, "", ""},
      {{}, NumberKind::kMissing, "", ""},
  };
  for (const Case& c : cases) {
    const ScreenedCaller s = CallerToScreen(c.heard);
    EXPECT_EQ(s.kind, c.kind) << c.heard.number << "/" << c.heard.name;
    EXPECT_EQ(s.number, c.number) << c.heard.number;
    EXPECT_EQ(s.name, c.name) << c.heard.name;
  }
}

struct Sent {
  Millis at;
  std::string bytes;
  friend bool operator==(const Sent&, const Sent&) = default;
};

// Runs the blocker from `start` against the modem; what it sent, and when it
// was done.
std::pair<std::vector<Sent>, Millis> Block(LineBlocker blocker, modemsim::ModemSim& modem,
                                           Millis start) {
  std::vector<Sent> sent;
  ModemLines lines;
  Millis now = start;
  for (int guard = 0; guard < 1000; ++guard) {
    if (std::string out = blocker.Advance(now); !out.empty()) {
      modem.Receive(out, now);
      sent.push_back({now, out});
    }
    if (blocker.Done()) break;
    const Millis next = std::min(blocker.Due(), modem.NextOutputAt());
    if (next == kNoDeadline) break;
    now = std::max(now, next);
    lines.Feed(modem.TakeOutput(now), {&blocker});
  }
  return {sent, now};
}

// A call ringing from 1 s on, its report before the first ring.
modemsim::ModemSim RingingModem() {
  modemsim::ModemSim modem;
  modem.Receive("AT+VCID=1\r", 0);
  modem.TakeOutput(100);
  modemsim::IncomingCall call;
  call.at = 1000;
  call.number = "5550199";
  modem.ScriptCall(call);
  modem.TakeOutput(1000);
  return modem;
}

TEST(LineBlocker, HangUpTakesTheCallAndPutsItDown) {
  modemsim::ModemSim modem = RingingModem();
  const auto [sent, end] = Block(LineBlocker(BlockAction::kHangUp), modem, 1100);
  EXPECT_EQ(sent, (std::vector<Sent>{{1100, "ATH1\r"}, {3100, "ATH0\r"}}));
  EXPECT_EQ(end, 3120);  // the OK
  EXPECT_EQ(modem.TakenCalls(), (std::vector<modemsim::ModemSim::Taken>{{1100, "5550199"}}));
  EXPECT_FALSE(modem.OffHook());
  // The rest of its rings never come.
  EXPECT_EQ(modem.TakeOutput(60'000), "");
}

TEST(LineBlocker, AnUnansweredHangUpIsTriedOnceMore) {
  modemsim::ModemSim modem = RingingModem();
  modem.SetSilent(true);
  const auto [sent, end] = Block(LineBlocker(BlockAction::kHangUp), modem, 1100);
  EXPECT_EQ(sent, (std::vector<Sent>{
                      {1100, "ATH1\r"}, {3100, "ATH0\r"}, {5100, "AT\r"}, {7100, "ATH0\r"}}));
  EXPECT_EQ(end, 9100);
}

TEST(LineBlocker, FaxToneAnswersAsAFaxMachineThenHangsUp) {
  modemsim::ModemSim modem = RingingModem();
  const auto [sent, end] = Block(LineBlocker(BlockAction::kFaxTone), modem, 1100);
  // The modem answers as a fax and stays in its handshake: the first byte of
  // ATH0 gives it up (NO CARRIER) and the command is lost, so it goes again.
  EXPECT_EQ(sent, (std::vector<Sent>{{1100, "AT+FCLASS=1\r"},
                                     {1120, "ATA\r"},
                                     {9120, "ATH0\r"},
                                     {11120, "AT\r"},
                                     {11140, "ATH0\r"},
                                     {11160, "AT+FCLASS=0\r"}}));
  EXPECT_EQ(end, 11180);
  EXPECT_EQ(modem.TakenCalls(), (std::vector<modemsim::ModemSim::Taken>{{1120, "5550199"}}));
  EXPECT_EQ(modem.FaxClass(), 0);
  EXPECT_FALSE(modem.OffHook());
}

}  // namespace
}  // namespace telorin
