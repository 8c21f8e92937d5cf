// Screening at the main list (/C): a caller the rules block is taken and sent
// away before the next ring, logged, and told on row 25; nobody else is.
#include <gtest/gtest.h>

#include <string>

#include "dial_fixture.h"
#include "incoming_call.h"
#include "platform/keycodes.h"
#include "store/phone_list.h"

namespace telorin::testing {
namespace {

// The opening traffic in the runs below that compare everything sent: the setup string as the port
// opens, then caller ID switched on 2 seconds later. The times of the later commands count from
// the same moment.
const Sent kInit{0, "AT S7=45 M1 X4 V1 Q0 L3\r"};
const Sent kCallerIdOn{2000, "AT+VCID=1\r"};

// Rules are stored as an ordinary phone list, so each one is an entry with a name and a number and
// nothing else filled in. The tests write the file before Start.
void WriteRules(DialApp& app, std::initializer_list<std::pair<const char*, const char*>> rules) {
  PhoneList l;
  for (auto [name, number] : rules) l.entries.push_back(MakeEntry(name, "", number, 0));
  app.dir.Write("Blocked.lst", FormatList(l));
}

std::string LogRecords(DialApp& app) {
  const std::string log = app.Log();
  // A log shorter than the headers comes back whole: substr would throw past its end, and a failed
  // comparison then prints what was there.
  return log.size() < 159 ? log : log.substr(159);  // past the two header lines
}

// The name is padded to 41 characters so that the date starts at column 42: "Cruise line" has 11,
// so 30 blanks follow. The subtraction is unsigned, so a name must not be longer than 41. The log
// shows zeros in dates, times and lengths as a capital O, while the telephone number keeps its
// digits.
std::string BlockedRecord(const std::string& name, const std::string& number) {
  return "\r\n" + name + std::string(41 - name.size(), ' ') +
         "Dec 24, 2O26    9:3O:OO am   OO:OO:OO\r\n  Telephone number: " + number +
         "\r\n  Blocked.\r\n";
}

bool WindowOpen(DialApp& app) {
  return app.Row(12).find("A call is coming in") != std::string::npos;
}

TEST(Screening, HangUpBeforeTheNextRingWhereverTheReportComes) {
  struct Case {
    const char* what;
    bool spaced;
    const char* name;
    Millis offHookAt;  // from the port's opening
  } cases[] = {
      {"report before the first ring", false, "CRUISES", 30'000},
      {"after the first ring, with a name", true, "CRUISES", 31'500},
      {"after the first ring, no name: a second of quiet", true, "", 32'500},
  };
  for (const Case& c : cases) {
    DialApp app;
    // The rule has a leading 1 and punctuation that the reported 8005550199 lacks, so the match
    // depends on comparing the numbers without them.
    WriteRules(app, {{"Cruise line", "1 (800) 555-0199"}});
    app.modem().ScriptCall(CallFrom("8005550199", c.name, c.spaced));
    EXPECT_EQ(app.Start("/C"), -1);
    EXPECT_EQ(app.Received(),
              (std::vector<Sent>{
                  kInit, kCallerIdOn, {c.offHookAt, "ATH1\r"}, {c.offHookAt + 2000, "ATH0\r"}}))
        << c.what;
    // Taken before the second ring, which the caller never sends.
    ASSERT_EQ(app.modem().TakenCalls().size(), 1u) << c.what;
    EXPECT_LT(app.modem().TakenCalls()[0].at, kCallAt + 6000) << c.what;
    // The record carries the rule's name, not the "CRUISES" that the caller sent.
    EXPECT_EQ(LogRecords(app), BlockedRecord("Cruise line", "8005550199")) << c.what;
    EXPECT_FALSE(WindowOpen(app)) << c.what << "\n" << app.Screen();
    // The 39 characters take in two blanks after the time, so text left over behind the note would
    // fail here.
    EXPECT_EQ(app.Row(25).substr(0, 39), "Blocked call: Cruise line, 9:3O:OO am  ") << c.what;
  }
}

// ATA goes out at 30'020 and gets 8 seconds before ATH0. With no answer in 2 seconds, AT finds out
// whether the modem listens again, and from then on each command follows the last by 20 ms.
TEST(Screening, FaxToneAnswersAsAFaxThenHangsUp) {
  DialApp app;
  app.dir.Write("telorin.conf", "# junk callers hear a fax\nblock-action = fax-tone\n");
  // A rule without a number matches on the reported name. The log and row 25 then show the
  // caller's own name, not the pattern.
  WriteRules(app, {{"V*", ""}});
  app.modem().ScriptCall(CallFrom("5550199", "VOTE NOW"));
  EXPECT_EQ(app.Start("/C"), -1);
  // The simulated modem stays in its fax handshake: ATH0 only gives it up,
  // so "AT" and "ATH0" follow.
  EXPECT_EQ(app.Received(), (std::vector<Sent>{kInit,
                                               kCallerIdOn,
                                               {30'000, "AT+FCLASS=1\r"},
                                               {30'020, "ATA\r"},
                                               {38'020, "ATH0\r"},
                                               {40'020, "AT\r"},
                                               {40'040, "ATH0\r"},
                                               {40'060, "AT+FCLASS=0\r"}}));
  // Class 0 is data mode; left in class 1, the modem would go on treating calls as faxes.
  EXPECT_EQ(app.modem().FaxClass(), 0);
  EXPECT_EQ(LogRecords(app), BlockedRecord("VOTE NOW", "5550199"));
  EXPECT_EQ(app.Row(25).substr(0, 36), "Blocked call: VOTE NOW, 9:3O:OO am  ");
}

TEST(Screening, TheNoteStaysUntilAKeyAndTheNextCallRingsAsBefore) {
  DialApp app;
  WriteRules(app, {{"Spam", "555-0199"}});
  app.modem().ScriptCall(CallFrom("5550199", "SPAM", false, 4));
  modemsim::IncomingCall next = CallFrom("5550111", "B SMITH");
  next.at = kCallAt + 60'000;
  app.modem().ScriptCall(next);
  app.m.Key(key::kDown, 80'000);  // after the block, before the next call
  // Stops one second into the second call, while its window is still up.
  app.m.stopAtMs = kCallAt + 61'000;
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(app.Row(25).substr(0, 8), "note Bob") << app.Screen();
  EXPECT_TRUE(WindowOpen(app)) << app.Screen();
  // The window shows the phone list's name for 5550111, not the reported "B SMITH".
  EXPECT_EQ(app.At(13, 18, 3), "Bob");
  EXPECT_EQ(app.Log().find("Blocked."), app.Log().rfind("Blocked."));  // logged once
}

TEST(Screening, KnownCallersRingAndKnownOnlySendsTheRestAway) {
  struct Case {
    const char* conf;
    const char* number;
    const char* name;
    bool blocked;
  } cases[] = {
      {"", "5550111", "B SMITH", false},  // Bob is in qd.lst
      {"", "5550100", "ACME", false},     // no rule
      {"screening = known-only\n", "5550111", "B SMITH", false},
      {"screening = known-only\n", "5550100", "ACME", true},
      {"screening = known-only\n", "P", "", true},
      {"screening = off\n", "5550111", "B SMITH", false},
  };
  for (const Case& c : cases) {
    DialApp app;
    if (*c.conf) app.dir.Write("telorin.conf", c.conf);
    // This rule covers Bob's present number too, so the first case shows the phone list winning
    // over a rule.
    WriteRules(app, {{"Bob's old number", "555-0111"}});
    app.modem().ScriptCall(CallFrom(c.number, c.name));
    app.m.stopAtMs = kCallAt + 3000;
    EXPECT_EQ(app.Start("/C"), -1);
    // Going off hook with ATH1 is the sign of a block, and the call window must show the opposite.
    EXPECT_EQ(app.Bytes().find("ATH1") != std::string::npos, c.blocked) << c.conf << c.number;
    EXPECT_EQ(WindowOpen(app), !c.blocked) << c.conf << c.number << "\n" << app.Screen();
  }
}

TEST(Screening, AWithheldCallerLoggedUnderItsSpecialName) {
  DialApp app;
  // An entry with this name and no number matches callers who withhold theirs, which the modem
  // reports as "P". The record then has "Incoming call" for the name and "Private number" on the
  // number line.
  WriteRules(app, {{"Private number", ""}});
  app.modem().ScriptCall(CallFrom("P", ""));
  EXPECT_EQ(app.Start("/C"), -1);
  EXPECT_EQ(LogRecords(app), BlockedRecord("Incoming call", "Private number"));
}

TEST(Screening, ARefusedRuleIsToldOnRow25AndTheOthersWork) {
  // A bare "*": the entry is named, and the other rules work.
  DialApp star;
  WriteRules(star, {{"Everyone", "*"}, {"Spam", "555-0199"}});
  star.modem().ScriptCall(CallFrom("5550199", "SPAM"));
  // Stops early to read the complaint about the rule; the second program runs on until the call
  // has been blocked.
  star.m.stopAtMs = kStart + 10'000;
  EXPECT_EQ(star.Start("/C"), -1);
  EXPECT_EQ(star.Row(25).substr(0, 48), "Blocked.lst, entry 1 (Everyone): \"*\" is no rule.")
      << star.Row(25);
  DialApp rest;
  WriteRules(rest, {{"Everyone", "*"}, {"Spam", "555-0199"}});
  rest.modem().ScriptCall(CallFrom("5550199", "SPAM"));
  EXPECT_EQ(rest.Start("/C"), -1);
  EXPECT_EQ(LogRecords(rest), BlockedRecord("Spam", "5550199"));
}

}  // namespace
}  // namespace telorin::testing
