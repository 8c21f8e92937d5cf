/*
 * Asks for a phone number, checks it and fills in the call state that DialLoop then works from.
 * The steps dial nothing themselves; they return the next step to run: ManualDial returns itself
 * to ask again, ReturnToMainList on an empty answer, or DialLoop by way of DialNumber. A number
 * from the command line goes straight to DialNumber, without the check.
 */
#include "dialer/manual_dial.h"

#include <string>
#include <utility>

#include "dialer/dial_loop.h"
#include "platform/cp437.h"
#include "program/colours.h"
#include "program/paint.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

constexpr Slot kWindow = slot::kPanel;
constexpr Colour kColour = ColourFor(Purpose::kMenuText);
constexpr const char* kAccepted = "~#*()-0123456789ABCDEFGHIJT";
constexpr const char* kDialable = " ~0123456789-()";

// The sign takes the place of the blank: 2 gives " 2", -3 gives "-3".
std::string WithLeadingBlank(int n) {
  std::string text(n < 0 ? 0 : 1, ' ');
  text += std::to_string(n);
  return text;
}

}  // namespace

// An empty number passes too, so ManualDial deals with an empty answer before it asks.
bool IsDialableNumber(const std::string& number) {
  return number.find_first_not_of(kDialable) == std::string::npos;
}

Step ManualDial(Program& p) {
  WindRez& w = p.tk.wind;
  InputWind& in = p.tk.input;
  w.DiscardWindow(kWindow);
  p.tk.kb.SetMousePosition(11, 2);
  BackgroundFill(p, 9, 1, 25, kScreenCols);
  w.OpenWindow(kWindow, Cp437("@╡ Manual Dialing ╞"), 10, 2, 77, 4, kColour,
               border::kDoubleShadowed);
  w.WindowPrint("Type a phone number.  Use ~ to pause" +
                    WithLeadingBlank(p.settings().tildeDelayNumber) + " sec.  " +
                    "Press ENTER to dial.",
                1, kCentred);
  in.SetInputKeys("", kAccepted);
  std::string answer = p.call.lastManualNumber;
  LeaveCode key;
  in.InputBox("", BoxCode(BoxField::kUpper), 12, 11, 60, kColour, kColour, answer, key, 0,
              border::kNone);
  in.CloseInputBox(0);
  // Kept even when the check below refuses it, so the next ManualDial starts with the text to
  // correct.
  p.call.lastManualNumber = answer;  // the ending key is not looked at
  if (answer.empty()) {
    w.DiscardWindow(kWindow);
    BackgroundFill(p, 9, 1, 15, kScreenCols);
    return ReturnToMainList;
  }
  if (!IsDialableNumber(answer)) {
    p.machine.Beep();
    return ManualDial;  // offered again for correction
  }
  return DialNumber(p, answer);
}

Step DialNumber(Program& p, const std::string& number) {
  p.call.name = "Dialing";
  p.call.note.clear();
  p.call.logName = number;
  p.call.dialText = number;
  p.call.entryIndex = 0;
  p.LastMarkDialed = 0;  // not a marked entry: a redial dials this number again
  return DialLoop;
}

Step DialNumberGiven(Program& p) { return DialNumber(p, std::exchange(p.dialOnStart, {})); }

}  // namespace telorin
