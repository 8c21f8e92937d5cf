#include "dialer/dial_loop.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "dialer/call.h"
#include "dialer/end_call.h"
#include "dialer/incoming.h"
#include "dialer/waits.h"
#include "dialtext/dial_text.h"
#include "dialtext/dialing_texts.h"
#include "dialtext/modem_plan.h"
#include "dialtext/modem_result.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "screens/problem_screen.h"
#include "screens/startup.h"
#include "store/phone_list.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr Slot kDialWindow = slot::kPanel;
constexpr Colour kColour = ColourFor(Purpose::kWindow);
constexpr int kResultWaitSeconds = 2;
// The dialing window's width and the room inside its frame.
constexpr int kDialWidth = 77;
constexpr std::size_t kDialRoom = kDialWidth - 2;

// Closes the dialing window: what it and the call window below it covered,
// shadows included, becomes background again (rows 9 to 24).
void CloseDialingWindow(Program& p) {
  p.tk.wind.DiscardWindow(kDialWindow);
  BackgroundFill(p, 9, 1, 24, kScreenCols);
}

// The call window's area (rows 17 to 24, columns 1 to 47) as background.
void ClearCallWindow(Program& p) { BackgroundFill(p, 17, 1, 24, 47); }

// ESC while the initialisation string is sent: back to the list unreloaded.
Step LeaveDuringInit(Program& p) {
  p.Interrupted = true;
  CloseDialingWindow(p);
  CloseSerialPort(p);
  return ReturnToMainList;
}

bool IsKeypadKey(int key) { return (key >= '0' && key <= '9') || key == '#' || key == '*'; }

// The text of a failed attempt on row 25, then its 2-second wait; ESC there
// gives up.
Step ShowFailedAttempt(Program& p, const char* text) {
  StatusMessage(p, kScreenCols, text);
  p.modemText.clear();
  if (TimedWait(p, kResultWaitSeconds) == WaitEnd::kEsc) return GiveUp;
  return AfterFailedAttempt;
}

// Where a port failure goes once the modem has said something: the call
// window again (a redial being prepared or the tone box may have taken its
// place), then the next pass of Results.
Step ResumeResults(Program& p) {
  CallWindow(p);
  return Results;
}

// Takes what waits on the port, once a pass, into modemText and the result
// lines. True when anything was taken.
bool ReadModemText(Program& p) {
  const std::size_t n = p.port ? p.port->Waiting() : 0;
  if (n == 0) return false;
  // From the first read of modem text on, a port failure goes on in Results.
  p.Arm(ResumeResults);
  p.call.modemAnswered = true;
  const std::string chunk = p.port->Take(n);
  AppendModemText(p.modemText, chunk);
  p.call.resultLines.Add(chunk);
  return true;
}

// A redial of the same number, with Redial on; `pause`: after redialPause
// seconds (an automatic redial). The call window goes first, so ENTER in the
// waits before the next dial command is not taken for taking up the call.
Step Redial(Program& p, bool pause) {
  ++p.tryCounter;
  ClearCallWindow(p);
  const int seconds = pause ? RoundedValue(p.settings().redialPause) : 0;
  if (seconds > 0) {
    StatusMessage(p, 38, "Pausing before redialing...");
    if (TimedWait(p, seconds) == WaitEnd::kEsc) return GiveUp;
  }
  return Prepare;
}

// The attempt failed or was ended by R: the next marked entry, a redial, or
// back to the list.
Step NextAttempt(Program& p, bool pause) {
  if (p.LastMarkDialed != 0) {
    ++p.tryCounter;
    return DialChosenEntry;
  }
  if (DialOptionOn(p.options().useRedial)) return Redial(p, pause);
  p.tk.wind.DiscardWindow(kDialWindow);
  BackgroundFill(p, 9, 1, 25, kScreenCols);
  return MainListDirect;
}

// "R": hang up and redial at once; the redial pause is for automatic redials.
Step RedialByKey(Program& p) {
  ClearCallWindow(p);
  StatusMessage(p, 38, "Pausing before redialing...");
  p.modemText.clear();
  SendHangUp(p);
  if (TimedWait(p, kResultWaitSeconds) == WaitEnd::kEsc) return GiveUp;
  return NextAttempt(p, false);
}

// Once the modem has answered, a port failure goes on with the next pass of
// Results; giving up must not land there again, or ESC could never leave.
// Closing the port hangs up what the command could not.
void HangUpIfPortWorks(Program& p) {
  try {
    SendHangUp(p);
  } catch (const Failure&) {
    if (!p.call.modemAnswered) throw;
  }
}

}  // namespace

// The configured line speed. One past the 16-bit range (a hand-edited
// 115200) is no speed the port takes; the failure names its value.
int PortSpeed(const Settings& s) {
  const double speed = NumericValue(s.baudRate);
  if (speed > std::numeric_limits<std::int16_t>::max() ||
      speed < std::numeric_limits<std::int16_t>::min()) {
    char value[64];
    std::snprintf(value, sizeof value, "%.0f", speed);
    throw Failure("COM" + std::to_string(s.comPortNumber) + ": the speed " + value +
                  " is not supported");
  }
  return RoundedValue(s.baudRate);
}

void DialingWindow(Program& p) {
  WindRez& w = p.tk.wind;
  w.DiscardWindow(kDialWindow);
  BackgroundFill(p, 9, 1, 25, kScreenCols);
  const Kb::CursorState cursor = p.tk.kb.SaveCursor();
  w.PutText(25, 1, std::string(kScreenCols, ' '), kColour);
  p.tk.kb.RestoreCursor(cursor);
  w.OpenWindow(kDialWindow, "", 9, kCentred, kDialWidth, 6, kColour, border::kDoubleShadowed);
  if (p.call.note.empty()) p.call.note = kNoDescription;
  // A caller's name comes from the network: any length.
  w.WindowPrint(p.call.name.substr(0, kDialRoom), 1, kCentred);
  w.WindowPrint(DialingNoteText(p.call.note).substr(0, kDialRoom), 2, kCentred);
  w.WindowPrint(DialingNumberText(p.call.dialText).substr(0, kDialRoom), 3, kCentred);
}

void WriteTryLine(Program& p) { p.tk.wind.PutText(13, 36, TryLineText(p.tryCounter), kColour); }

Step DialLoop(Program& p) {
  const std::string number = p.call.dialText;
  p.call.dialText = BuildDialText(number, p.settings(), p.config.macros, p.options());
  p.call.lineText = p.lineCountry ? BuildDialText(LineDialling(number, *p.lineCountry),
                                                  p.settings(), p.config.macros, p.options())
                                  : p.call.dialText;
  DialingWindow(p);
  WriteTryLine(p);
  CloseSerialPort(p);
  StopListening(p);  // the port is the dial loop's now
  p.Arm(ModemProblemScreen);
  p.call.modemAnswered = false;
  p.port = p.machine.OpenSerialPort(p.settings().comPortNumber, PortSpeed(p.settings()));
  return Prepare;
}

Step Prepare(Program& p) {
  const Settings& s = p.settings();
  StatusMessage(p, kScreenCols, "Preparing the modem...");
  if (!p.NoHangUp) {
    SendHangUp(p);  // ESC here only cuts the hang-up short
    if (WaitForOk(p) == WaitEnd::kEsc) return ReloadAndShowList;
  }
  SendToModem(p, RegistersLine(s, p.options()));
  if (RunModemPlan(p, PlanInitString(s)) == WaitEnd::kEsc) return LeaveDuringInit;

  WriteTryLine(p);
  StatusMessage(p, 43, "Dialing...");
  DialCommandPlan dial = PlanDialCommand(p.call.lineText, s, p.options());
  p.call.lineText = dial.dialText;
  p.call.dialText = CutIgnoreNumbers(p.call.dialText, s.ignoreNumbers);
  p.call.dialWait = dial.dialWait;
  RunModemPlan(p, dial.actions);  // ESC here only cuts the plan short
  if (TimedWait(p, p.call.dialWait) == WaitEnd::kEsc) return ReloadAndShowList;
  CallWindow(p);
  return Results;
}

Step Results(Program& p) {
  const DialOptions& o = p.options();
  for (;;) {
    const int key = PollKeys(p);
    if (DialOptionOn(o.useKeypadTones) && IsKeypadKey(key)) {
      p.call.keypadKey = key;
      return KeypadTones;
    }
    if (key == key::kEnter) return TalkPhase;
    if (key == key::kEsc) return GiveUp;
    if ((key == 'R' || key == 'r') && RedialOffered(p)) return RedialByKey(p);

    StatusClock(p);
    if (p.talking) ShowCallTimer(p);
    const DialResult result = MatchDialResult(p.modemText, p.call.resultLines.Take());
    switch (result) {
      case DialResult::kBusy:
        return ShowFailedAttempt(p, "Busy!");
      case DialResult::kNoCarrier:
        return ShowFailedAttempt(p, "No answer.");
      case DialResult::kNoDialTone:
        return ShowFailedAttempt(p, "No dial tone.");
      case DialResult::kConnect:
        CloseDialingWindow(p);
        CloseSerialPort(p);
        return ReturnToMainList;
      case DialResult::kNone:
        break;
    }
    if (ReadModemText(p) || key != 0) continue;  // the next pass at once
    IdleUntil(p, kNoDeadline);
  }
}

Step AfterFailedAttempt(Program& p) { return NextAttempt(p, true); }

Step GiveUp(Program& p) {
  if (p.talking) {
    if (!p.NoHangUp) HangUpIfPortWorks(p);
    return EndCall;
  }
  ClearCallWindow(p);
  StatusMessage(p, 38, "Returning to the menu...");
  HangUpIfPortWorks(p);
  BackgroundFill(p, 9, 1, 25, kScreenCols);
  return ReloadAndShowList;
}

Step ModemProblemScreen(Program& p) {
  WindRez& w = p.tk.wind;
  // The screen gives no reason; a redirected standard error gets it.
  Diagnose(p, DiagnosticLine(p, "the modem does not respond"));
  p.machine.Beep();
  w.PutText(24, 1, std::string(kScreenCols, static_cast<char>(176)),
            ColourFor(Purpose::kBackground));
  w.PutText(25, 1, std::string(kScreenCols, ' '), kColour);
  w.PutText(25, 1,
            " Modem doesn't respond to any commands. Fix and press ENTER to restart program.",
            kColour);
  while (p.tk.kb.ReadKey() != key::kEnter) p.machine.Idle(kNoDeadline);
  return ReloadAndShowList;
}

}  // namespace telorin
