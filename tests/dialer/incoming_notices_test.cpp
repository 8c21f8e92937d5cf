// The desktop's notices of incoming calls with /C: "Incoming call" once the
// caller is known, replaced by "Missed call" when the rings stop untaken.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dial_fixture.h"
#include "incoming_call.h"
#include "platform/keycodes.h"
#include "support/recording_notices.h"

namespace telorin::testing {
namespace {

// Counted from the last ring, not the first: one millisecond short of this the call still counts
// as ringing, and at exactly this point it is missed.
constexpr Millis kRingsStop = 8000;

// The entries Adam 555-0110, Bob 555-0111, Bill 555-0112, Carol 555-0113.
struct NoticeApp : DialApp {
  // Not owning: p.notices holds the object, so this stays valid only while p keeps it.
  RecordingNotices* notices;
  NoticeApp() {
    auto n = std::make_unique<RecordingNotices>();
    // The pointer has to be taken before the move below, which leaves n empty.
    notices = n.get();
    p.notices = std::move(n);
  }
};

// The name is the list entry's, not the "B SMITH" that the modem reports: an entry matching the
// number takes precedence over the network's name.
const ShownNotice kBobRings{CallNotice::kIncoming, "Bob", "5550111"};
const ShownNotice kBobMissed{CallNotice::kMissed, "Bob", "5550111"};

TEST(IncomingNotices, TheDesktopIsToldOnceTheCallerIsKnown) {
  struct Case {
    const char* what;
    modemsim::IncomingCall call;
    Millis stopAt;
    std::vector<ShownNotice> want;
  };
  const ShownNotice unknownRings{CallNotice::kIncoming, "", "5550199"};
  // The third argument of CallFrom puts the report before the first ring (false) or after it
  // (true). All stops but two fall before the second ring at +6 s. Those two bracket it: a number
  // that arrives alone after the first ring is not told at +5.9 s but is at +6.1 s.
  const Case cases[] = {
      {"name and number before the first ring",
       CallFrom("5550111", "B SMITH", false, 3),
       kCallAt + 100,
       {kBobRings}},
      {"name and number after the first ring",
       CallFrom("5550111", "B SMITH", true, 3),
       kCallAt + 100,
       {}},
      {"... and once they came",
       CallFrom("5550111", "B SMITH", true, 3),
       kCallAt + 3000,
       {kBobRings}},
      {"the network's name",
       CallFrom("5550199", "Busy Bakery", true, 3),
       kCallAt + 3000,
       {{CallNotice::kIncoming, "Busy Bakery", "5550199"}}},
      {"a number alone before the first ring",
       CallFrom("5550199", "", false, 3),
       kCallAt + 100,
       {unknownRings}},
      {"a number alone after it: not yet",
       CallFrom("5550199", "", true, 3),
       kCallAt + kRingGap - 100,
       {}},
      {"... told at the next ring",
       CallFrom("5550199", "", true, 3),
       kCallAt + kRingGap + 100,
       {unknownRings}},
      {"a withheld number",
       CallFrom("P", "P", false, 3),
       kCallAt + 100,
       {{CallNotice::kIncoming, "", "Private number"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoticeApp app;
    app.modem().ScriptCall(c.call);
    app.m.stopAtMs = c.stopAt;
    EXPECT_EQ(app.Start("/C"), -1);
    // The whole list is compared, so a repeated or early notice fails as well as a lacking one.
    EXPECT_EQ(app.notices->shown, c.want);
  }
}

TEST(IncomingNotices, RingsThatStopUntakenReplaceItWithAMissedCall) {
  struct Case {
    const char* what;
    modemsim::IncomingCall call;
    std::size_t toldWhileRinging;
    std::vector<ShownNotice> want;
  };
  // With a single ring there is no next ring to release a number that came alone, so both notices
  // appear when the rings stop, the incoming one first.
  const Case cases[] = {
      {"told while ringing", CallFrom("5550111", "B SMITH", false, 3), 1, {kBobRings, kBobMissed}},
      {"one ring, a number alone: told when it stops",
       CallFrom("5550199", "", true, 1),
       0,
       {{CallNotice::kIncoming, "", "5550199"}, {CallNotice::kMissed, "", "5550199"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoticeApp app;
    app.modem().ScriptCall(c.call);
    // The last ring comes (rings - 1) gaps after the first. With 3 rings that is +12 s, so this
    // run stops at +19.999 s and the one below at +20 s; with 1 ring, at +7.999 s and +8 s.
    app.m.stopAtMs = kCallAt + (c.call.rings - 1) * kRingGap + kRingsStop - 1;
    EXPECT_EQ(app.Start("/C"), -1);
    EXPECT_EQ(app.notices->shown.size(), c.toldWhileRinging);  // not missed yet

    NoticeApp later;
    later.modem().ScriptCall(c.call);
    later.m.stopAtMs = kCallAt + (c.call.rings - 1) * kRingGap + kRingsStop;
    EXPECT_EQ(later.Start("/C"), -1);
    EXPECT_EQ(later.notices->shown, c.want);
    EXPECT_NE(later.Log().find("Not answered."), std::string::npos);
  }
}

TEST(IncomingNotices, EscapeLetsItRingAndEnterTakesIt) {
  NoticeApp escaped;
  escaped.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 4));
  // One second after the first ring. Escape only closes the window: the rings go on to +18 s, and
  // the missed notice still follows 8 s later.
  escaped.m.Key(key::kEsc, 31'000);
  EXPECT_EQ(escaped.Start("/C"), -1);
  EXPECT_EQ(escaped.notices->shown, (std::vector<ShownNotice>{kBobRings, kBobMissed}));

  NoticeApp taken;
  taken.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 4));
  taken.m.Key(key::kEnter, 31'000);
  taken.m.Key(key::kEsc, 65'000);  // the call is done
  // Key delays add up, so the call ends at 96 s and the run goes on 20 s more, well past the 56 s
  // at which untaken rings would have become a missed call.
  EXPECT_EQ(taken.Start("/C", 20'000), -1);
  EXPECT_EQ(taken.notices->shown, std::vector<ShownNotice>{kBobRings});
}

TEST(IncomingNotices, RingsWithoutCallerIdAreNotTold) {
  NoticeApp app;
  // The modem accepts neither caller-ID command, so no name or number ever arrives, and even the
  // end of the rings brings no notice.
  app.modem().SetCallerIdCommands(modemsim::CallerIdCommands::kNone);
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 2));
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_NE(app.Log().find("Not answered."), std::string::npos);  // the call was heard
  EXPECT_EQ(app.notices->shown, std::vector<ShownNotice>{});
}

TEST(IncomingNotices, TheListsNameIsToldInUtf8) {
  NoticeApp app;
  PhoneList l;
  // The list file holds the name in code page 437, while the expected notice has it in UTF-8;
  // passing the bytes through unconverted would fail here.
  l.entries.push_back(MakeEntry(Cp437("Zoë Ångström"), "", "555-0177", 0));
  app.dir.Write("qd.lst", FormatList(l));
  app.modem().ScriptCall(CallFrom("5550177", "Z A", false, 1));
  // Well before the 8 s that end a single ring, so only the incoming notice is due.
  app.m.stopAtMs = kCallAt + 100;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.notices->shown,
            (std::vector<ShownNotice>{{CallNotice::kIncoming, "Zoë Ångström", "5550177"}}));
}

}  // namespace
}  // namespace telorin::testing
