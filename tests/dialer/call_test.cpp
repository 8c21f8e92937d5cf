// Calls taken up, timed, noted and logged; manual dialing; the call timer;
// the port failing; the log that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "dial_fixture.h"
#include "platform/files.h"
#include "platform/keycodes.h"
#include "support/screen_rows.h"

namespace telorin::testing {
namespace {

using namespace telorin::key;
using modemsim::Reply;

// Expected only at the top of a log that did not exist before; a log that already holds it just
// gains records.
const std::string kHeader = "Name" + std::string(41, ' ') + "Date           Time" +
                            "       Length\r\n" + std::string(78, '\xCD') + "\r\n";

// One record as the log holds it: date 24 December 2026, started at 09:30:ss.
std::string Record(const std::string& name, const std::string& startSeconds,
                   const std::string& length, const std::string& number,
                   const std::vector<std::string>& notes = {}) {
  // Either way the column is 41 wide, so the date starts at the same place: a long name keeps 36
  // characters and gets the 5-character marker, a short one is padded.
  std::string column = name.size() > 36 ? name.substr(0, 36) + "  >  " : name;
  column.resize(41, ' ');
  // The log writes a zero in dates, times and lengths as the letter O, so callers must pass
  // startSeconds and length that way ("O8"). The name and the telephone number keep real zeros.
  std::string r = "\r\n" + column + "Dec 24, 2O26" + "   " + " 9:3O:" + startSeconds + " am" +
                  "   " + length + "\r\n" + "  Telephone number: " + number + "\r\n";
  // An empty note still gives a line holding just the two blanks of the indent.
  for (const std::string& n : notes) r += "  " + n + "\r\n";
  return r;
}

// The cast lets callers compare with plain int literals without mixing signed and unsigned.
int DialCount(DialApp& app) { return static_cast<int>(DialCommands(app.Bytes()).size()); }

TEST(TalkPhase, EnterHandsTheLineOverAndEscapeLogsTheCall) {
  DialApp app;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);  // in the result wait
  // Key's second argument is the milliseconds since the key before, so this ESC comes at 7 + 193 =
  // 200 s. Less the 8 s at which the timer started, that is 192 s, logged as OO:O3:12.
  app.m.Key(kEsc, 193000);  // 3 min 12 s after the timer started at 8 s
  EXPECT_EQ(app.Start(), -1);
  const std::vector<Sent> sent = app.Received();
  ASSERT_EQ(sent.size(), 5u);
  // The first four commands prepare the modem and dial. The fifth, sent as ENTER is pressed, takes
  // the modem off the line so that the user can talk; the timer starts after the 1-second wait
  // that follows.
  EXPECT_EQ(sent[4], (Sent{7000, "ATH0\r"}));
  EXPECT_FALSE(app.modem().PortOpen());
  EXPECT_EQ(app.Log(), kHeader + Record("Adam", "O8", "OO:O3:12", "555-0110"));
  // Adam starts with one call in the fixture's list, and a logged call adds one.
  EXPECT_EQ(CallsOf(app, 1), 2);
  EXPECT_TRUE(  // the reloaded list
      RowIs(app.m, 25,
            "note Adam                                                    │ Calls: 2         "));
}

TEST(TalkPhase, TheTimerRunsOnRow25) {
  DialApp app;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  app.m.Key(kF5, 2000);                 // Note Taking off: nothing happens
  // The run goes on for 70 s after the last key, which came at 9 s. At 79 s, with the timer
  // started at 8 s, the row shows 71 s as OO:O1:11.
  EXPECT_EQ(app.Start("", 70000), -1);  // stops 71 s into the call
  EXPECT_EQ(app.At(25, 1, 22), " Call timer: OO:O1:11 ") << app.Screen();
  EXPECT_EQ(app.At(25, 38, 21), "│   December 24, 2O26");
  EXPECT_EQ(app.At(20, 7, 33), "Press ESC when your call is done.") << app.Screen();
  EXPECT_TRUE(RowIs(  // Note Taking off: no line about F5
      app.m, 18,
      "░░░░╔═══════════════════════════════════╗░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░"));
}

TEST(TalkPhase, NoHangUpKeepsTheHangUpBackAndTheLogStillComes) {
  DialApp app;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  // A key other than ESC ends the call too.
  app.m.Key('q', 2000);
  EXPECT_EQ(app.Start("/H"), -1);
  // Not even the ATH0 that otherwise opens the modem's preparation is sent. With no hang-up there
  // is no 1-second wait either, so the record starts at 7 s, not 8, and ESC's place at 9 s gives a
  // length of 2 s.
  EXPECT_EQ(app.Bytes().find("ATH"), std::string::npos);
  EXPECT_EQ(app.Log(), kHeader + Record("Adam", "O7", "OO:OO:O2", "555-0110"));
}

TEST(TalkPhase, EscapeInTheHangUpWaitAbandonsTheCall) {
  DialApp app;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  // Half a second after ENTER the hang-up wait is still running and the timer has not started, so
  // there is no call to log or count, but the port must still be closed.
  app.m.Key(kEsc, 500);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_FALSE(app.dir.Has("qd.log"));
  EXPECT_EQ(CallsOf(app, 1), 1);
  EXPECT_FALSE(app.modem().PortOpen());
}

TEST(TalkPhase, ACallOverMidnightKeepsCounting) {
  DialApp app;
  app.m.SetLocalTime(LocalTime{2026, 12, 31, 23, 59, 0});
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);  // the timer starts at 23:59:08
  // Seen from the ENTER at 23:59:07, 92 s later is 00:00:39. The length must come out as 91 s
  // across the change of day and year, and the record keeps the date on which the call started.
  app.m.Key(kEsc, 92000);   // 00:00:39
  EXPECT_EQ(app.Start(), -1);
  const std::string log = app.Log();
  EXPECT_NE(log.find("Dec 31, 2O26   11:59:O8 pm   OO:O1:31\r\n"), std::string::npos) << log;
}

TEST(TalkPhase, ASecondLogAppendsWithoutAHeader) {
  DialApp app;
  // The log is already there with its header, as an earlier run would leave it, so a second header
  // would show up in the comparison below.
  app.dir.Write("qd.log", kHeader);
  // Each round takes 9 s. The second call is therefore taken up at 9 + 7 = 16 s and its timer
  // starts at 17 s, which also shows that the timer is set anew for each call.
  for (int i = 0; i < 2; ++i) {
    app.m.Key(kEnter);
    app.m.Key(kEnter, 7000);
    app.m.Key(kEsc, 2000);
  }
  EXPECT_EQ(app.Start(), -1);
  // The second call starts after the first (at 8 s) and its 1 s, 7 s into the next loop.
  EXPECT_EQ(app.Log(), kHeader + Record("Adam", "O8", "OO:OO:O1", "555-0110") +
                           Record("Adam", "17", "OO:OO:O1", "555-0110"));
  EXPECT_EQ(CallsOf(app, 1), 3);
}

TEST(Notes, DuringAndAfterTheCallGoToTheLog) {
  DialApp app;
  app.options.noteTaking = 1;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  app.m.Key(kF5, 2000);
  app.m.Type("hello");
  app.m.Key(kF1);
  app.m.Key(kEsc, 2000);  // the call ends: the notes again, at the line left
  // The cursor is still on the first line, behind "hello". Two steps down reach line three, and
  // the skipped line two must stay in the log as an empty note.
  app.m.Keys({kDown, kDown});
  app.m.Type("line three");
  app.m.Key(kF1);
  EXPECT_EQ(app.Start(), -1);
  // The length was fixed by the ESC at 11 s: 11 less 8 is 3 s.
  EXPECT_EQ(app.Log(),
            kHeader + Record("Adam", "O8", "OO:OO:O3", "555-0110", {"hello", "", "line three"}));
}

TEST(Notes, TheEditorShowsTheCallLengthAndPutsTheScreenBack) {
  DialApp app;
  app.options.noteTaking = 1;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  // The run stops with the editor open during the call, where F1 only goes back to the talk
  // window.
  app.m.Key(kF5, 3000);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_NE(app.Row(2).find("Type your comments and notes below.  Press F1 to go back."),
            std::string::npos)
      << app.Screen();
  EXPECT_EQ(app.m.Attr(4, 3), 112);  // the first note line

  // Here the call is over before the run stops, so the editor's top line has to offer saving and
  // give the final length: ESC at 11 s, timer from 8 s.
  DialApp end;
  end.options.noteTaking = 1;
  end.m.Key(kEnter);
  end.m.Key(kEnter, 7000);
  end.m.Key(kF5, 2000);
  end.m.Key(kF1);  // back: the talk window is there again
  end.m.Key(kEsc, 2000);
  EXPECT_EQ(end.Start(), -1);
  EXPECT_NE(end.Row(2).find("Type any notes.  Press F1 to save/end call.  Call's length was: "
                            "OO:OO:O3"),
            std::string::npos)
      << end.Row(2);
  EXPECT_FALSE(end.dir.Has("qd.log"));  // the record follows the editor

  // The editor is closed while the call goes on; the talk window, the banner and the timer row
  // must all be drawn again.
  DialApp back;
  back.options.noteTaking = 1;
  back.m.Key(kEnter);
  back.m.Key(kEnter, 7000);
  back.m.Key(kF5, 2000);
  back.m.Key(kF1);
  EXPECT_EQ(back.Start("", 20000), -1);
  EXPECT_EQ(back.At(20, 7, 33), "Press ESC when your call is done.") << back.Screen();
  EXPECT_EQ(back.At(2, 1, 1), "T");  // the banner under the editor is back too
  EXPECT_EQ(back.At(25, 1, 13), " Call timer: ");
}

TEST(Notes, TheTalkWindowOffersThemWithNoteTakingOn) {
  DialApp app;
  app.options.noteTaking = 1;
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  EXPECT_EQ(app.Start("", 10000), -1);
  // The counterpart of TheTimerRunsOnRow25, which expects no such line with Note Taking off.
  EXPECT_EQ(app.At(19, 12, 23), "Press F5 to take notes.") << app.Screen();
}

TEST(CallCount, StopsAt32767) {
  // One value just below the limit and one on it: 32766 still goes up by one, 32767 stays instead
  // of overflowing a signed 16-bit count.
  for (int calls : {32766, 32767}) {
    DialApp app(std::vector<std::string>{"Max"});
    PhoneList l;
    l.entries.push_back(MakeEntry("Max", "", "555-0100", calls));
    // Replaces the list the fixture wrote, because the test needs its own call count.
    app.dir.Write("qd.lst", FormatList(l));
    app.m.Key(kEnter);
    app.m.Key(kEnter, 7000);
    app.m.Key(kEsc, 2000);
    EXPECT_EQ(app.Start(), -1);
    EXPECT_EQ(CallsOf(app, 1), 32767) << calls;
  }
}

TEST(CallCount, MarkedEntriesAreCalledInTurnAndCountedEach) {
  // '+' marks the highlighted entry and moves one down. From 1, two steps reach 3; the mark leaves
  // the highlight on 4, and three more steps reach 7.
  DialApp app(std::vector<std::string>{"Ann", "Ben", "Cid", "Dee", "Eve", "Fay", "Gus", "Hal"});
  // Marks on 3 and 7, the highlight back on 1.
  app.m.Keys({kDown, kDown, '+', kDown, kDown, kDown, '+', kHome});
  // ENTER on the list, then for each call ENTER to talk and ESC to end it;
  // the second call follows the first at once, the third ENTER is on the
  // reloaded list and dials the highlighted entry.
  app.m.Key(kEnter);
  for (int i = 0; i < 3; ++i) {
    if (i == 2) app.m.Key(kEnter);
    app.m.Key(kEnter, 7000);
    app.m.Key(kEsc, 2000);
  }
  EXPECT_EQ(app.Start(), -1);
  // The entries are numbered upward from 555-0110, so these are the 3rd, the 7th and then the 1st.
  EXPECT_EQ(DialCommands(app.Bytes()),
            (std::vector<std::string>{"ATDT5550112", "ATDT5550116", "ATDT5550110"}));
  // Entry n starts with n calls in the fixture's list, so each count must be one above its
  // position.
  EXPECT_EQ(CallsOf(app, 3), 4);
  EXPECT_EQ(CallsOf(app, 7), 8);
  EXPECT_EQ(CallsOf(app, 1), 2);
  const std::string log = app.Log();
  EXPECT_LT(log.find("\r\nCid "), log.find("\r\nGus "));
  EXPECT_LT(log.find("\r\nGus "), log.find("\r\nAnn "));
  // Both marks are cleared by their calls, and the mark dialing state is back to zero, so a later
  // ENTER dials the highlighted entry.
  EXPECT_EQ(app.p.MarkString.find('\x10'), std::string::npos);
  EXPECT_EQ(app.p.LastMarkDialed, 0);
}

TEST(KeypadTones, ToneBoxSendsTonesAndTheCallCounts) {
  DialApp app;
  app.options.keypadTones = 1;
  app.options.redial = 1;
  app.m.Key(kEnter);
  // The first keypad key opens the tone box and is already its first character, which is why 5
  // leads the tones sent.
  app.m.Key('5', 7000);
  app.m.Type("x#9");  // the letter is refused
  app.m.Key(kEnter);
  EXPECT_EQ(app.Start("", 20000), -1);
  // With Keypad Tones on, the dial command ends in a semicolon, which brings the modem back to
  // command mode after dialing; without it the modem could not take the second ATDT with the
  // tones.
  const std::vector<Sent> expected = {
      {0, "ATH0\r"},
      {1000, "AT S8=2 S11=200\r"},
      {1000, "AT S7=45 M1 X4 V1 Q0 L3\r"},
      {3000, "ATDT5550110;\r"},
      {7000, "ATDT5#9;\r"},
  };
  EXPECT_EQ(app.Received(), expected);
  // The call window again, in yellow, without the redial offer; the timer runs.
  EXPECT_EQ(app.At(18, 4, 37), "- Lift phone and press ENTER to talk.") << app.Screen();
  EXPECT_EQ(app.m.Attr(18, 4), 30);
  EXPECT_EQ(app.At(19, 4, 22), "- Press ESC to cancel.");
  EXPECT_EQ(app.At(20, 4, 32), "- You may send touch-tone sounds");
  // The timer started with the '5' at 7 s, and the run stops 20 s after that last key.
  EXPECT_EQ(app.At(25, 1, 22), " Call timer: OO:OO:2O ") << app.Row(25);
  EXPECT_TRUE(app.p.talking);
}

TEST(KeypadTones, TheBoxHoldsTheFirstKeyAndRedialIsOffered) {
  DialApp app;
  app.options.keypadTones = 1;
  app.options.redial = 1;
  app.m.Key(kEnter);
  // Before any tones are sent, redial is still offered; ToneBoxSendsTonesAndTheCallCounts shows
  // the offer gone afterwards.
  EXPECT_EQ(app.Start("", 10000), -1);
  EXPECT_EQ(app.At(19, 4, 35), "- Press R to redial, ESC to cancel.") << app.Screen();

  DialApp box;
  box.options.keypadTones = 1;
  box.m.Key(kEnter);
  box.m.Key('5', 7000);
  EXPECT_EQ(box.Start(), -1);
  EXPECT_EQ(box.At(19, 6, 35), " Press keypad keys. Then hit ENTER.") << box.Screen();
  EXPECT_EQ(box.At(20, 7, 1), "5");
  EXPECT_EQ(box.m.Attr(20, 7), 112);
}

TEST(KeypadTones, EscapeAfterTonesEndsAndLogsTheCall) {
  DialApp app;
  app.options.keypadTones = 1;
  app.m.Key(kEnter);
  app.m.Key('1', 7000);  // the call's timer starts here, at 7 s
  app.m.Key(kEnter);
  // Once tones have gone out the call counts as taken up, so giving up here still writes a record
  // and raises the count.
  app.m.Key(kEsc, 5000);  // at 12 s in the result wait: give up, hang up, log
  EXPECT_EQ(app.Start(), -1);
  const std::vector<Sent> sent = app.Received();
  ASSERT_EQ(sent.size(), 6u);
  EXPECT_EQ(sent[4], (Sent{7000, "ATDT1;\r"}));
  EXPECT_EQ(sent[5], (Sent{12000, "ATH0\r"}));
  EXPECT_EQ(app.Log(), kHeader + Record("Adam", "O7", "OO:OO:O4", "555-0110"));
  EXPECT_EQ(CallsOf(app, 1), 2);
}

TEST(KeypadTones, EscapeInTheToneBoxHangsUpWithoutALog) {
  DialApp app;
  app.options.keypadTones = 1;
  app.m.Key(kEnter);
  app.m.Key('1', 7000);
  // The tones were typed but not sent, so the call was not taken up: the modem hangs up and
  // closes, and no log is made.
  app.m.Key(kEsc);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.Received().back(), (Sent{7000, "ATH0\r"}));
  EXPECT_FALSE(app.dir.Has("qd.log"));
  EXPECT_FALSE(app.modem().PortOpen());
}

TEST(KeypadTones, KeysOnlyWorkWhereTheyAreOn) {
  // Keypad keys and R with Keypad Tones off: nothing is sent.
  DialApp off;
  off.options.redial = 1;
  off.m.Key(kEnter);
  off.m.Keys({'5', 'R', '#'});
  EXPECT_EQ(off.Start("", 10000), -1);
  // Just the preparation and the dial command; the three keys added nothing.
  EXPECT_EQ(off.Received().size(), 4u);
  EXPECT_EQ(off.At(19, 4, 37), "- Lift phone and press ENTER to talk.");

  // R with both on: hang up, pause, prepare again.
  DialApp on;
  on.options.keypadTones = 1;
  on.options.redial = 1;
  // A pause of zero leaves only the fixed waits between the two tries, so the times below can be
  // exact.
  on.config.c.settings.redialPause = "0";
  on.m.Key(kEnter);
  on.m.Key('r', 7000);
  EXPECT_EQ(on.Start(), -1);
  EXPECT_EQ(DialCount(on), 2);
  EXPECT_EQ(on.Received()[4], (Sent{7000, "ATH0\r"}));
  EXPECT_EQ(on.Received()[5], (Sent{10000, "ATH0\r"}));  // 1 s + 2 s, then Prepare
  // The first dialing counts as try 1, and R starts try 2.
  EXPECT_EQ(on.p.tryCounter, 2);
}

TEST(ManualDial, AcceptedNumberIsDialedAndLoggedUnderItself) {
  DialApp app;
  app.m.Keys({kF1, 'D', kEnter});
  app.m.Type("555-0100~22");
  app.m.Key(kEnter);
  app.m.Key(kEnter, 9000);
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(app.Start(), -1);
  const std::vector<Sent> sent = app.Received();
  ASSERT_GE(sent.size(), 5u);
  // The hyphen is dropped and '~' becomes the modem's comma, while the log keeps the number as
  // typed.
  EXPECT_EQ(sent[3], (Sent{3000, "ATDT5550100,22\r"}));
  EXPECT_EQ(sent[4], (Sent{9000, "ATH0\r"}));  // after 5 s of dialing: ENTER at 9 s
  EXPECT_EQ(app.Log(), kHeader + Record("555-0100~22", "1O", "OO:OO:O1", "555-0100~22"));
  // A number dialed by hand belongs to no entry, so the list file must not change.
  EXPECT_EQ(app.dir.Read("qd.lst"), ListFile({"Adam", "Bob", "Bill", "Carol"}));
}

TEST(ManualDial, ALongNumberIsCutInTheLogsNameColumn) {
  const std::string number = "(555)0100-" + std::string(30, '9');  // 40 characters
  DialApp app;
  app.m.Keys({kF1, 'D', kEnter});
  app.m.Type(number);
  app.m.Key(kEnter);
  app.m.Key(kEnter, 7000);
  app.m.Key(kEsc, 2000);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.Log(), kHeader + Record(number, "O8", "OO:OO:O1", number));
  // The 2 skips the line break that opens the record. Only the name column is cut; the record's
  // number line holds all 40 characters.
  EXPECT_EQ(app.Log().substr(kHeader.size() + 2, 41), number.substr(0, 36) + "  >  ");
}

TEST(ManualDial, TheScreenAndTheDialingWindow) {
  DialApp app;
  app.m.Keys({kF1, 'D', kEnter});
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(app.At(10, 31, 18), "╡ Manual Dialing ╞") << app.Screen();
  EXPECT_EQ(app.At(11, 8, 65), "Type a phone number.  Use ~ to pause 2 sec.  Press ENTER to dial.");
  EXPECT_EQ(app.m.Attr(11, 8), 112);

  DialApp dialing;
  dialing.m.Keys({kF1, 'D', kEnter});
  dialing.m.Type("5550100");
  dialing.m.Key(kEnter);
  EXPECT_EQ(dialing.Start("", 5000), -1);
  EXPECT_EQ(dialing.At(10, 37, 7), "Dialing") << dialing.Screen();
  EXPECT_EQ(dialing.At(11, 31, 18), "- No Description -");
  // The dialing window draws zeros as the letter O, whereas the input field keeps the real digits,
  // as the next test reads them.
  EXPECT_EQ(dialing.At(12, 37, 7), "555O1OO");
}

TEST(ManualDial, RefusedNumbersBeepAndComeBackForCorrection) {
  // Letters are refused here even though a list entry's number may hold one that stands for a
  // macro, such as A.
  for (const char* typed : {"555#1", "555*1", "T5550100", "A5550100", "555-01J"}) {
    DialApp app;
    app.m.Keys({kF1, 'D', kEnter});
    app.m.Type(typed);
    app.m.Key(kEnter);
    EXPECT_EQ(app.Start(), -1) << typed;
    EXPECT_EQ(app.m.beeps, 1) << typed;
    // The check comes before the port is opened, so a refused number does not touch the modem.
    EXPECT_TRUE(app.modem().Openings().empty()) << typed;
    const std::string shown = typed;
    // The extra blank proves that nothing follows the text in the field.
    EXPECT_EQ(app.At(12, 11, static_cast<int>(shown.size()) + 1), shown + " ") << app.Screen();
  }
}

TEST(ManualDial, EscapeDialsWhatWasTypedAndAnEmptyFieldReturns) {
  DialApp app;
  app.m.Keys({kF1, 'D', kEnter});
  app.m.Type("5550100");
  // ESC does not cancel a filled field; it accepts the number just as ENTER does. Only an empty
  // field leads back to the list.
  app.m.Key(kEsc);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(DialCount(app), 1);

  DialApp empty;
  empty.m.Keys({kF1, 'D', kEnter, kEsc});
  EXPECT_EQ(empty.Start(), -1);
  EXPECT_TRUE(empty.modem().Openings().empty());
  EXPECT_EQ(empty.At(12, 4, 4), "Adam");
  EXPECT_EQ(empty.m.Char(20, 60), 176);  // the manual dialing window is gone
}

TEST(ManualDial, TheLastNumberIsOfferedAgain) {
  DialApp app;
  app.m.Keys({kF1, 'D', kEnter});
  app.m.Type("555#");
  app.m.Key(kEnter);                     // refused
  // The refused text is still in the field, so removing its last character leaves 555.
  app.m.Keys({kEnd, kBackspace, kEsc});  // corrected to 555 and dialed
  app.m.Key(kEsc, 8000);                 // given up
  app.m.Key(kF1, 2000);                  // on the list again
  app.m.Keys({'D', kEnter});
  EXPECT_EQ(app.Start(), -1);
  EXPECT_EQ(DialCommands(app.Bytes()), (std::vector<std::string>{"ATDT555"}));
  // The field comes back with the corrected number, not with the refused one.
  EXPECT_EQ(app.At(12, 11, 4), "555 ") << app.Screen();
}

TEST(CallTimer, IncomingCallIsTimedAndLoggedWithoutTheModem) {
  DialApp app;
  app.m.Keys({kF1, 'B', kEnter});
  // No modem is used, so there is no hang-up wait and the timer runs from 0 s: 65 s is logged as
  // OO:O1:O5.
  app.m.Key(kEsc, 65000);
  EXPECT_EQ(app.Start(), -1);
  EXPECT_TRUE(app.modem().Openings().empty());
  EXPECT_EQ(app.Log(), kHeader + Record("Incoming call", "OO", "OO:O1:O5", "Unknown"));
  // An incoming call has no entry whose count could go up.
  EXPECT_EQ(app.dir.Read("qd.lst"), ListFile({"Adam", "Bob", "Bill", "Carol"}));

  DialApp shown;
  shown.m.Keys({kF1, 'B', kEnter});
  EXPECT_EQ(shown.Start("", 3000), -1);
  // Row 10, which reads "Dialing" for an outgoing call, stays blank here.
  EXPECT_EQ(shown.At(10, 3, 75), std::string(75, ' '));
  EXPECT_EQ(shown.At(11, 31, 18), "- No Description -") << shown.Screen();
  EXPECT_EQ(shown.At(12, 34, 13), "Incoming call");
  EXPECT_EQ(shown.At(25, 1, 22), " Call timer: OO:OO:O3 ") << shown.Row(25);
}

}  // namespace
}  // namespace telorin::testing
