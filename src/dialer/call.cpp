/*
 * Runs the screens of a call: the window of choices, the box for touch tones, and the timed talk
 * with its notes. The steps paint, take keys and return the step to run next, while the armed trap
 * says where a failure continues. TalkPhase normally hangs the modem up first, whereas
 * BeginCallTimer and TimeTakenCall go straight to the timing; all three end in TimedTalk, which
 * closes the port. They share `p.talking`: once KeypadTones sets it, redial is no longer offered
 * and the timer is not started again.
 */
#include "dialer/call.h"

#include <string>

#include "dialer/dial_loop.h"
#include "dialer/end_call.h"
#include "dialer/waits.h"
#include "dialtext/call_log.h"
#include "dialtext/date_time_text.h"
#include "dialtext/modem_plan.h"
#include "platform/keycodes.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/startup.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr Slot kCallWindow = slot::kPanel;
constexpr Colour kColour = ColourFor(Purpose::kWindow);
constexpr Colour kTalkingColour = ColourFor(Purpose::kWindowHeading);

// Every call's length starts at OO:OO:OO, whether or not a timer is shown
// before the call ends.
void StartCallTimer(Program& p) {
  p.call.start = p.machine.Now();
  p.call.startMs = p.machine.MonotonicMs();
  p.call.callLength = CallLengthText(0);
}

// The hang-up that hands the line to the handset failed: the modem is gone.
// Said on row 25 as a dial result is, then the list again.
Step ModemGone(Program& p) {
  BackgroundFill(p, 17, 1, 24, 47);
  StatusMessage(p, kScreenCols, "The modem is gone.");
  // The wait's result is ignored: ESC and the full time both lead back to the list.
  TimedWait(p, 2);
  return ReloadAndShowList;
}

// The talk phase from the point where the port is closed (BeginCallTimer
// enters here); `hangUpEnd` is how the hang-up before it ended.
Step TimedTalk(Program& p, WaitEnd hangUpEnd) {
  // Replaces the ModemGone trap that TalkPhase armed, so a failure from here on is not reported as
  // a lost modem.
  p.Arm(ReloadAndShowList);
  // Comes before the ESC test, so that both ways on leave the port closed.
  CloseSerialPort(p);
  if (hangUpEnd == WaitEnd::kEsc) return ReloadAndShowList;  // ESC in the hang-up's wait
  WindRez& w = p.tk.wind;
  const bool notes = DialOptionOn(p.options().useNoteTaking);
  StatusMessage(p, 43, "Call timer: OO:OO:OO  ");
  BackgroundFill(p, 17, 1, 24, 48);
  w.DiscardWindow(kCallWindow);
  w.OpenWindow(kCallWindow, "", 18, 5, 37, 4, kColour, border::kDoubleShadowed);
  if (notes) w.WindowPrint("Press F5 to take notes.", 1, kCentred);
  w.WindowPrint("Press ESC when your call is done.", 2, kCentred);
  // A call that already sent keypad tones keeps the start time set then.
  if (!p.talking) StartCallTimer(p);
  p.notesStarted = false;
  for (;;) {
    StatusClock(p);
    ShowCallTimer(p);
    const int key = p.tk.kb.ReadKey();
    if (key == 0) {
      IdleUntil(p, kNoDeadline);
    } else if (key == key::kF5 && notes) {
      NotesEditor(p, "@Type your comments and notes below.  Press F1 to go back.");
    } else if (key == key::kEsc || key == 'Q' || key == 'q') {
      return EndCall;
    }
  }
}

}  // namespace

// Also picks the wording in CallWindow, so the window offers R only while this holds.
bool RedialOffered(const Program& p) {
  const DialOptions& o = p.config.options;
  return DialOptionOn(o.useKeypadTones) && DialOptionOn(o.useRedial) && !p.talking;
}

void CallWindow(Program& p) {
  WindRez& w = p.tk.wind;
  const DialOptions& o = p.options();
  StatusMessage(p, 38, "Call timer: OO:OO:OO  ");
  BackgroundFill(p, 17, 1, 24, 47);
  w.DiscardWindow(kCallWindow);
  // With tones the window starts a row higher and is two rows taller, to hold the third and fourth
  // lines.
  const bool tones = DialOptionOn(o.useKeypadTones);
  if (tones) {
    w.OpenWindow(kCallWindow, "", 17, 2, 42, 6, kColour, border::kDoubleShadowed);
  } else {
    w.OpenWindow(kCallWindow, "", 18, 2, 42, 4, kColour, border::kDoubleShadowed);
  }
  if (p.talking) w.SetWindowColour(kTalkingColour);
  w.WindowPrint("- Lift phone and press ENTER to talk.", 1, 2);
  w.WindowPrint(RedialOffered(p) ? "- Press R to redial, ESC to cancel." : "- Press ESC to cancel.",
                2, 2);
  if (tones) {
    w.WindowPrint("- You may send touch-tone sounds", 3, 2);
    w.WindowPrint("  by pressing the keypad keys.", 4, 2);
  }
}

Step KeypadTones(Program& p) {
  WindRez& w = p.tk.wind;
  InputWind& in = p.tk.input;
  BackgroundFill(p, 17, 1, 24, 47);
  w.DiscardWindow(kCallWindow);
  w.OpenWindow(kCallWindow, "", 18, 5, 38, 4, kColour, border::kDoubleShadowed);
  w.WindowPrint(" Press keypad keys. Then hit ENTER.", 1, 1);
  // The first keypad key counts as the start of the talk, even if the digits are then erased;
  // later visits keep that start time.
  if (!p.talking) {
    p.talking = true;
    StartCallTimer(p);
  }
  in.SetInputOptions({.cursorAtStart = false, .replaceFirst = false});
  in.SetInputKeys(FormKeys({FormKey::kEsc}), "0123456789#*");
  // The key that led here is the first digit in the box: after a 5 it opens with "5", and the
  // options above keep it there.
  std::string answer(1, static_cast<char>(p.call.keypadKey));
  LeaveCode key;
  in.InputBox("", BoxCode(BoxField::kUpper), 20, 7, 34, kColour, ColourFor(Purpose::kField), answer,
              key, 0, border::kNone);
  in.CloseInputBox(0);
  // Tested before ESC, so leaving with an emptied box returns to the call window, and ESC hangs up
  // only when digits remain.
  if (answer.empty()) {
    CallWindow(p);
    return Results;
  }
  if (key == leave::kEsc) {
    SendHangUp(p);
    return ReloadAndShowList;
  }
  SendToModem(p, KeypadTonesCommand(answer));
  BackgroundFill(p, 17, 1, 24, 47);
  if (TimedWait(p, 1) == WaitEnd::kEsc) return GiveUp;
  CallWindow(p);
  return Results;
}

Step TalkPhase(Program& p) {
  // Must be armed before SendHangUp runs in the next statement, since TimedTalk arms its own trap
  // on entry.
  p.Arm(ModemGone);
  // Without a hang-up, kTime stands for a wait that ran its course, so TimedTalk goes on to the
  // timer; kEsc would send it back to the list.
  return TimedTalk(p, p.NoHangUp ? WaitEnd::kTime : SendHangUp(p));
}

Step BeginCallTimer(Program& p) {
  // Name and note are emptied so that nothing from an earlier call stays with this one.
  p.call.name.clear();
  p.call.note.clear();
  p.call.logName = kIncomingCall;
  p.call.dialText = kIncomingCall;
  return TimeTakenCall(p);
}

Step TimeTakenCall(Program& p) {
  p.call.entryIndex = 0;
  p.LastMarkDialed = 0;  // not a marked entry: its end leaves the marks alone
  DialingWindow(p);
  // No hang-up is sent on this path, so kTime is passed here too.
  return TimedTalk(p, WaitEnd::kTime);
}

}  // namespace telorin
