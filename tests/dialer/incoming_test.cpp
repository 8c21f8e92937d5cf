// Incoming calls with /C: the port listens at the main list, a window says who
// is calling, and every call is logged.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "dial_fixture.h"
#include "incoming_call.h"
#include "platform/keycodes.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;

// The list's entries: Adam 555-0110, Bob 555-0111, Bill 555-0112, Carol
// 555-0113.

std::string WindowRow(DialApp& app, int line) { return app.At(11 + line, 18, 46); }
std::string Padded(const std::string& s) { return s + std::string(46 - s.size(), ' '); }

// A missed call's log record (after the header).
std::string MissedRecord(const std::string& name, const std::string& number,
                         const std::string& time = "9:3O:OO") {
  return "\r\n" + name + std::string(41 - name.size(), ' ') + "Dec 24, 2O26    " + time + " am" +
         "   OO:OO:OO\r\n  Telephone number: " + number + "\r\n  Not answered.\r\n";
}

std::string LogRecords(DialApp& app) {
  const std::string log = app.Log();
  return log.size() < 159 ? log : log.substr(159);  // past the two header lines
}

TEST(Incoming, TheListPreparesTheModemForCallerId) {
  DialApp app;
  app.m.stopAtMs = kStart + 20'000;
  EXPECT_EQ(app.Start("/C"), -1);
  ASSERT_EQ(app.modem().Openings().size(), 1u);
  EXPECT_EQ(app.modem().Openings()[0].at, kStart);
  EXPECT_EQ(app.modem().Openings()[0].baud, 2400);
  // The init string as for dialing (with its two seconds at 2400 bit/s),
  // then the caller-ID command once the modem said OK.
  EXPECT_EQ(app.Received(),
            (std::vector<Sent>{{0, "AT S7=45 M1 X4 V1 Q0 L3\r"}, {2000, "AT+VCID=1\r"}}));
  EXPECT_TRUE(app.modem().CallerIdOn());
  EXPECT_EQ(app.Row(25).substr(0, 9), "note Adam");
}

TEST(Incoming, BothReportFormsNameTheListsEntry) {
  for (bool spaced : {false, true}) {
    DialApp app;
    app.modem().ScriptCall(CallFrom("5550111", "B SMITH", spaced));
    // Past the report in either form, before the second ring.
    app.m.stopAtMs = kCallAt + 3000;
    EXPECT_EQ(app.Start("/C"), -1);
    EXPECT_EQ(WindowRow(app, 1), Padded("A call is coming in:")) << app.Screen();
    EXPECT_EQ(WindowRow(app, 2), Padded("Bob"));
    EXPECT_EQ(WindowRow(app, 3), Padded("Telephone number: 5550111"));
    EXPECT_EQ(WindowRow(app, 4), Padded("Dec 24, 2O26  9:3O:OO am"));
    EXPECT_EQ(WindowRow(app, 5), Padded("ENTER: the handset is lifted"));
    EXPECT_EQ(WindowRow(app, 6), Padded("ESC: let it ring"));
  }
}

TEST(Incoming, TheWindowOpensOnTheFirstRingAndLearnsTheCallerLater) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", true));
  app.m.stopAtMs = kCallAt + 100;  // the first RING, no report yet
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(WindowRow(app, 1), Padded("The telephone is ringing.")) << app.Screen();
  EXPECT_EQ(WindowRow(app, 2), Padded(""));
}

TEST(Incoming, EnterTimesTheCallUnderTheCallersName) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("555-0111", "B SMITH"));
  app.m.Key(kEnter, 31'000);  // the handset is lifted
  app.m.Key(kEsc, 65'000);    // the call is done
  EXPECT_EQ(app.Start("/C", 20'000), -1);
  const std::string records = LogRecords(app);
  const std::string name = "Bob";
  EXPECT_EQ(records, "\r\n" + name + std::string(41 - name.size(), ' ') +
                         "Dec 24, 2O26    9:3O:31 am   OO:O1:O5\r\n"
                         "  Telephone number: 555-0111\r\n")
      << records;
  // The counts are calls made: Bob's stays at 2.
  EXPECT_NE(app.dir.Read("qd.lst").find("Bob"), std::string::npos);
  EXPECT_EQ(app.p.phoneList.entries[1].calls, 2);
}

TEST(Incoming, TheNetworksNameWhenNoListHasTheNumber) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550199", "Busy Bakery"));
  app.m.stopAtMs = kCallAt + 1000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(WindowRow(app, 2), Padded("Busy Bakery"));
  EXPECT_EQ(WindowRow(app, 3), Padded("Telephone number: 5550199"));
}

TEST(Incoming, ANumberFoundInAnotherList) {
  DialApp app;
  PhoneList other;
  other.entries.push_back(MakeEntry("Dr. Who", "", "1 (212) 555-0199", 0));
  app.dir.Write("friends.lst", FormatList(other));
  app.modem().ScriptCall(CallFrom("2125550199", "W HO"));
  app.m.stopAtMs = kCallAt + 1000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(WindowRow(app, 2), Padded("Dr. Who"));
}

TEST(Incoming, WithACountryTheCallerIsTheEntryWithTheSameNumberInFull) {
  // The list's own 555-0110 ends like the report; the entry in another list
  // is the same number in full, and it names the caller.
  for (const bool withCountry : {true, false}) {
    SCOPED_TRACE(withCountry ? "country = 1" : "no country");
    DialApp app;
    PhoneList other;
    other.entries.push_back(MakeEntry("Full Fay", "", "+1 (555) 555-0110", 0));
    app.dir.Write("friends.lst", FormatList(other));
    if (withCountry) app.dir.Write("telorin.conf", "country = 1\n");
    app.modem().ScriptCall(CallFrom("15555550110", "F FAY"));
    app.m.stopAtMs = kCallAt + 1000;
    EXPECT_EQ(app.Start("/C"), -1);
    EXPECT_EQ(WindowRow(app, 2), Padded(withCountry ? "Full Fay" : "Adam"));
  }
}

TEST(Incoming, EachCallReadsTheOtherListsAfresh) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("2125550199", "W HO", false, 2));
  bool added = false;
  // Once the first call is logged: the number goes into another list, and
  // the same caller rings again.
  app.m.whenScriptEnds = [&] {
    if (std::exchange(added, true)) return;
    PhoneList other;
    other.entries.push_back(MakeEntry("Dr. Who", "", "1 (212) 555-0199", 0));
    app.dir.Write("friends.lst", FormatList(other));
    modemsim::IncomingCall again = CallFrom("2125550199", "W HO", false, 2);
    again.at = app.m.MonotonicMs() + 60'000;
    app.modem().ScriptCall(again);
    app.m.Key(kDown, 100'000);  // a typist back after it
  };
  EXPECT_EQ(app.Start("/C"), -1);
  ASSERT_TRUE(added);
  const std::string records = LogRecords(app);
  EXPECT_EQ(records.find("\r\nW HO "), 0u) << records;
  EXPECT_NE(records.find("\r\nDr. Who "), std::string::npos) << records;
}

TEST(Incoming, PrivateAndUnknownNumbersAreMissedAndLogged) {
  struct Case {
    const char* number;
    const char* shown;
  } cases[] = {{"P", "Private number"}, {"O", "Unknown"}};
  for (const Case& c : cases) {
    DialApp app;
    app.modem().ScriptCall(CallFrom(c.number, c.number, false, 2));
    app.m.stopAtMs = kCallAt + 1000;
    EXPECT_EQ(app.Start("/C"), -1);
    EXPECT_EQ(WindowRow(app, 2), Padded(""));
    EXPECT_EQ(WindowRow(app, 3), Padded(std::string("Telephone number: ") + c.shown));

    DialApp missed;
    missed.modem().ScriptCall(CallFrom(c.number, c.number, false, 2));
    EXPECT_EQ(missed.Start("/C"), -1);
    EXPECT_EQ(LogRecords(missed), MissedRecord("Incoming call", c.shown));
  }
}

TEST(Incoming, RingsThatStopAreAMissedCall) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 3));
  // The last ring at +12 s: the window is still up 8 s later, less a moment.
  app.m.stopAtMs = kCallAt + 2 * kRingGap + 7999;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(WindowRow(app, 2), Padded("Bob"));
  EXPECT_FALSE(app.dir.Has("qd.log"));

  DialApp later;
  later.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 3));
  later.m.stopAtMs = kCallAt + 2 * kRingGap + 8000;
  EXPECT_EQ(later.Start("/C"), -1);
  EXPECT_EQ(LogRecords(later), MissedRecord("Bob", "5550111"));
  EXPECT_EQ(later.At(12, 4, 4), "Adam") << later.Screen();  // the window closed
  EXPECT_EQ(later.Row(25).substr(0, 33), "Missed call: Bob, 9:3O:OO am     ");
}

TEST(Incoming, TheMissedCallNoteStaysUntilAKey) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 1));
  app.m.Key(kDown, 60'000);
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob");
  EXPECT_EQ(app.Log().find("Not answered."), app.Log().rfind("Not answered."));  // logged once
}

TEST(Incoming, EscapeLeavesItRingingAndItIsLoggedWhenTheRingsStop) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 4));
  app.m.Key(kEsc, 31'000);
  app.m.stopAtMs = kCallAt + 3 * kRingGap + 7000;  // still ringing a little ago
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.At(12, 4, 4), "Adam") << app.Screen();
  EXPECT_EQ(app.Row(12).find("A call is coming in"), std::string::npos);
  EXPECT_FALSE(app.dir.Has("qd.log"));

  DialApp done;
  done.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 4));
  done.m.Key(kEsc, 31'000);
  EXPECT_EQ(done.Start("/C"), -1);
  EXPECT_EQ(LogRecords(done), MissedRecord("Bob", "5550111"));
}

TEST(Incoming, ASeenCallLeftByQuittingIsLoggedAsMissed) {
  // F3 within the 8 seconds after the last ring, and long after (logged then).
  for (Millis quitAfterEsc : {2'000, 40'000}) {
    DialApp app;
    app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 4));
    app.m.Key(kEsc, 31'000);
    app.m.Key(kF3, quitAfterEsc);
    EXPECT_EQ(app.Start("/C"), 0) << app.Screen();
    EXPECT_EQ(LogRecords(app), MissedRecord("Bob", "5550111")) << quitAfterEsc;
  }
  DialApp quiet;
  quiet.m.Key(kF3, 31'000);
  EXPECT_EQ(quiet.Start("/C"), 0);
  EXPECT_FALSE(quiet.dir.Has("qd.log"));
}

TEST(Incoming, AModemWithoutCallerIdStillRings) {
  DialApp app;
  app.modem().SetCallerIdCommands(modemsim::CallerIdCommands::kNone);
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 2));
  app.m.stopAtMs = kCallAt + 1000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Received(),
            (std::vector<Sent>{
                {0, "AT S7=45 M1 X4 V1 Q0 L3\r"}, {2000, "AT+VCID=1\r"}, {2020, "AT#CID=1\r"}}));
  EXPECT_EQ(WindowRow(app, 1), Padded("The telephone is ringing.")) << app.Screen();
  EXPECT_EQ(WindowRow(app, 3), Padded(""));

  DialApp missed;
  missed.modem().SetCallerIdCommands(modemsim::CallerIdCommands::kNone);
  missed.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 2));
  EXPECT_EQ(missed.Start("/C"), -1);
  // No report: the time is the machine's when the first ring came.
  EXPECT_EQ(LogRecords(missed), MissedRecord("Incoming call", "Unknown", "9:3O:3O"));
}

TEST(Incoming, TheSecondCommandWhenTheModemRefusesTheFirst) {
  DialApp app;
  app.modem().SetCallerIdCommands(modemsim::CallerIdCommands::kHashOnly);
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", true));
  app.m.stopAtMs = kCallAt + 3000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Bytes(), "AT S7=45 M1 X4 V1 Q0 L3\rAT+VCID=1\rAT#CID=1\r");
  EXPECT_EQ(WindowRow(app, 2), Padded("Bob"));
}

// F1, then "Add to Telorin's list": the entry editor is open from 20 s on.
void OpenTheEditor(DialApp& app) {
  app.m.Key(kF1, 20'000);
  app.m.Key(kEnter, 100);
}

TEST(Incoming, ACallWhileAnEditorIsOpenIsShownWhenTheListIsBack) {
  // Back within 8 seconds of leaving the list: what waits is still ringing.
  DialApp soon;
  soon.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
  soon.m.Key(kF1, 29'000);
  soon.m.Key(kEnter, 100);
  soon.m.Key(kEsc, 3000);  // back at the list at 32.1 s
  soon.m.stopAtMs = kCallAt + 2500;
  EXPECT_EQ(soon.Start("/C"), -1);
  EXPECT_EQ(WindowRow(soon, 2), Padded("Bob")) << soon.Screen();

  // Back later: the bytes may be old, so the next ring says it still rings.
  for (Millis stop : {kCallAt + 5900, kCallAt + 6000}) {
    DialApp app;
    app.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
    OpenTheEditor(app);
    app.m.Key(kEsc, 13'000);  // back at the list at 33.1 s, between two rings
    app.m.stopAtMs = stop;
    EXPECT_EQ(app.Start("/C"), -1);
    const bool rang = stop >= kCallAt + kRingGap;
    EXPECT_EQ(WindowRow(app, 2) == Padded("Bob"), rang) << app.Screen();
    EXPECT_EQ(app.Row(12).find("A call is coming in") != std::string::npos, rang);
  }
}

TEST(Incoming, ACallThatEndedWhileAnEditorWasOpenIsLoggedWithTheModemsTime) {
  DialApp app;
  modemsim::IncomingCall call = CallFrom("5550111", "B SMITH", false, 2);
  call.time = "0927";  // the modem's clock, a little behind
  app.modem().ScriptCall(call);
  OpenTheEditor(app);
  app.m.Key(kEsc, 100'000);  // back at the list long after the last ring
  EXPECT_EQ(app.Start("/C"), -1);
  const std::string name = "Bob";
  EXPECT_EQ(LogRecords(app), "\r\n" + name + std::string(41 - name.size(), ' ') +
                                 "Dec 24, 2O26    9:27:OO am   OO:OO:OO\r\n"
                                 "  Telephone number: 5550111\r\n  Not answered.\r\n");
  EXPECT_EQ(app.Row(25).substr(0, 29), "Missed call: Bob, 9:27:OO am ");
  EXPECT_EQ(app.Row(12).find("A call is coming in"), std::string::npos);
}

TEST(Incoming, AMissingOrBusyPortLeavesTheListWorking) {
  DialApp app;
  app.modem().FailOpen();
  app.m.Key(kF1, 1000);  // the options menu and back: no second try
  app.m.Key(kEsc, 100);
  app.m.Key(kDown, 100);
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.modem().Openings().size(), 1u);
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob");

  DialApp shown;
  shown.modem().FailOpen();
  EXPECT_EQ(shown.Start("/C"), -1);
  EXPECT_EQ(shown.Row(25).substr(0, 58),
            "No modem: caller ID is off until the list is shown again. ");
}

TEST(Incoming, APortThatVanishesWhileListeningStopsListening) {
  // As on the real port, a hang-up wakes nothing: the next key finds it.
  DialApp app;
  app.modem().HangUpAt(kStart + 10'000);
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
  app.m.Key(kDown, 20'000);
  app.m.stopAtMs = kStart + 3'600'000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Row(25).substr(0, 58),
            "No modem: caller ID is off until the list is shown again. ");
  EXPECT_FALSE(app.modem().PortOpen());
  EXPECT_EQ(app.At(13, 4, 3), "Bob");  // the key moved the bar all the same
  EXPECT_LT(app.m.idles, 20);          // no spinning on the dead port

  DialApp keys;
  keys.modem().HangUpAt(kStart + 10'000);
  keys.m.Key(kDown, 20'000);
  keys.m.Key(kDown, 100);
  EXPECT_EQ(keys.Start("/C"), -1);
  EXPECT_EQ(keys.Row(25).substr(0, 9), "note Bill");
  EXPECT_EQ(keys.modem().Openings().size(), 1u);
}

TEST(Incoming, APortThatVanishesUnderTheWindowClosesItForGood) {
  // The port goes at +7 s; a key at +8 s finds it. The call can no longer be
  // heard: the window stays closed and the call is logged when its rings
  // would have stopped.
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
  app.modem().HangUpAt(kCallAt + 7'000);
  app.m.Key('x', 38'000);
  app.m.stopAtMs = kCallAt + 10'000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Row(12).find("A call is coming in"), std::string::npos) << app.Screen();
  EXPECT_EQ(app.At(12, 4, 4), "Adam");
  EXPECT_EQ(app.Row(25).substr(0, 58),
            "No modem: caller ID is off until the list is shown again. ");
  EXPECT_FALSE(app.dir.Has("qd.log"));

  DialApp done;
  done.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
  done.modem().HangUpAt(kCallAt + 7'000);
  done.m.Key('x', 38'000);
  EXPECT_EQ(done.Start("/C"), -1);
  EXPECT_EQ(LogRecords(done), MissedRecord("Bob", "5550111"));
}

TEST(Incoming, NoHangUpSwitchInEitherOrder) {
  for (const char* tail : {"/H /C", "/C/H", "qd /c /h"}) {
    DialApp app;
    app.m.stopAtMs = kStart + 10'000;
    EXPECT_EQ(app.Start(tail), -1);
    EXPECT_TRUE(app.p.NoHangUp) << tail;
    EXPECT_TRUE(app.p.listenForCalls) << tail;
    EXPECT_EQ(app.Bytes(), "AT S7=45 M1 X4 V1 Q0 L3\rAT+VCID=1\r") << tail;
  }
}

TEST(Incoming, WithoutTheSwitchNothingListens) {
  DialApp quiet;
  quiet.m.Key(kDown, 1000);
  EXPECT_EQ(quiet.Start(""), -1);

  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
  app.m.Key(kDown, 1000);
  EXPECT_EQ(app.Start(""), -1);
  EXPECT_TRUE(app.modem().Openings().empty());
  EXPECT_EQ(app.Screen(), quiet.Screen());
  EXPECT_FALSE(app.dir.Has("qd.log"));
}

TEST(Incoming, DialingTakesThePortAndListeningResumesAfter) {
  DialApp plain;
  plain.m.Key(kEnter, 1000);  // dial Adam
  plain.m.Key(kEsc, 30'000);  // give up
  EXPECT_EQ(plain.Start(""), -1);

  DialApp app;
  app.m.Key(kEnter, 1000);
  app.m.Key(kEsc, 30'000);
  app.m.stopAtMs = kStart + 80'000;
  EXPECT_EQ(app.Start("/C"), -1);
  const auto& openings = app.modem().Openings();
  ASSERT_EQ(openings.size(), 3u);  // listening, dialing, listening again
  EXPECT_TRUE(openings[0].opened && openings[1].opened && openings[2].opened);
  EXPECT_EQ(openings[1].at, kStart + 1000);
  // The dial loop's bytes are today's, from its own opening on.
  std::string dialed;
  for (const auto& c : app.modem().Received()) {
    if (c.at >= openings[1].at && c.at < openings[2].at) dialed += c.bytes;
  }
  EXPECT_EQ(dialed, plain.Bytes());
  EXPECT_TRUE(app.modem().PortOpen());
  EXPECT_EQ(app.Bytes().substr(app.Bytes().size() - 10), "AT+VCID=1\r");
}

TEST(Incoming, ListeningResumesAfterAFailedAttemptThatKeptThePort) {
  DialApp app;
  app.modem().ScriptDials({modemsim::Reply::Result(modemsim::kBusy, 1000)});
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH"));
  app.m.Key(kEnter, 1000);  // Busy!, and with Redial off back to the list
  app.m.stopAtMs = kCallAt + 1000;
  EXPECT_EQ(app.Start("/C"), -1);
  ASSERT_EQ(app.modem().Openings().size(), 3u);
  EXPECT_LT(app.modem().Openings()[2].at, kCallAt);
  EXPECT_EQ(WindowRow(app, 2), Padded("Bob")) << app.Screen();
}

TEST(Incoming, ASeenCallThatRingsOnWhileAnEditorIsOpenIsLoggedOnce) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 10));  // rings to +54 s
  app.m.Key(kEsc, 31'000);                                            // seen
  app.m.Key(kF1, 1000);                                               // the editor from 32 s
  app.m.Key(kEnter, 100);
  app.m.Key(kEsc, 20'000);  // back at the list at 52.1 s, still ringing
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(LogRecords(app), MissedRecord("Bob", "5550111"));
  EXPECT_EQ(app.Row(12).find("A call is coming in"), std::string::npos);
}

TEST(Incoming, AModemAnsweringInNumbers) {
  DialApp app;
  app.config.c.settings.initString = "AT S7=45 M1 X4 V0 Q0 L3";
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", true, 2));
  app.m.stopAtMs = kCallAt + 100;  // its first ring, "2" CR
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Bytes(), "AT S7=45 M1 X4 V0 Q0 L3\rAT+VCID=1\r");
  EXPECT_EQ(WindowRow(app, 1), Padded("The telephone is ringing.")) << app.Screen();

  DialApp missed;
  missed.config.c.settings.initString = "AT S7=45 M1 X4 V0 Q0 L3";
  missed.modem().ScriptCall(CallFrom("5550111", "B SMITH", true, 2));
  EXPECT_EQ(missed.Start("/C"), -1);
  EXPECT_EQ(LogRecords(missed), MissedRecord("Bob", "5550111"));
}

TEST(Incoming, ACallDuringTheCallTimerIsLoggedAfterIt) {
  DialApp app;
  app.modem().ScriptCall(CallFrom("5550111", "B SMITH", false, 2));
  app.m.Key(kF1, 20'000);  // the options menu, then "Begin call timer"
  for (int i = 0; i < 5; ++i) app.m.Key(kDown, 100);
  app.m.Key(kEnter, 100);
  app.m.Key(kEsc, 40'000);  // the timed call ends at about 60.6 s
  EXPECT_EQ(app.Start("/C"), -1);
  const std::string records = LogRecords(app);
  // The timed call first, then the one that rang meanwhile.
  EXPECT_EQ(records.substr(2, 14), "Incoming call ") << records;
  EXPECT_NE(records.find("  Telephone number: Unknown\r\n\r\nBob "), std::string::npos) << records;
  EXPECT_NE(records.find("  Telephone number: 5550111\r\n  Not answered.\r\n"), std::string::npos);
  EXPECT_LT(app.m.idles, 200);  // the rings during the timer woke it once each
}

}  // namespace
}  // namespace telorin::testing
