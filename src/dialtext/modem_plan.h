// What goes to the modem when it is hung up, prepared and told to dial, as
// plans of actions: the dial steps carry the actions out in order, with their
// waits, keys and screen texts.
#pragma once

#include <string>
#include <vector>

#include "store/settings.h"

namespace telorin {

// A line end on the serial port: one carriage return, no line feed.
constexpr char kModemLineEnd = '\r';

struct ModemAction {
  enum class Kind {
    kSend,           // send `text` (line ends included) to the port
    kTimedWait,      // TimedWait `seconds`: ENTER ends it early, ESC ends the plan
    kWaitForOk,      // WaitForOk: ESC ends the plan
    kCardTonePause,  // CardTonePause: kCardTonePrompt on row 25, discard waiting
                     // keys, wait for any key (the clock kept current), then
                     // kCardToneDialing on row 25
  };
  Kind kind = Kind::kSend;
  std::string text;  // kSend only
  int seconds = 0;   // kTimedWait only

  friend bool operator==(const ModemAction&, const ModemAction&) = default;
};

// The actions in the order they are carried out. An ESC in any wait of a plan
// ends the plan there: the rest is not carried out, and the caller takes the
// ESC exit of the state it is in.
using ModemPlan = std::vector<ModemAction>;

ModemAction SendAction(std::string text);
ModemAction TimedWaitAction(int seconds);
ModemAction WaitForOkAction();
ModemAction CardTonePauseAction();

// Row 25, column 1, colour 31, around the calling-card pause (UTF-8; convert
// with Cp437 before writing).
constexpr const char* kCardTonePrompt = " Press a key when ready.              │";
constexpr const char* kCardToneDialing = " Dialing...                           │";

struct DialCommandPlan {
  std::string dialText;  // the dial text without the ignored text
  ModemPlan actions;     // sends and calling-card pauses; no other waits
  int dialWait = 0;      // seconds the dial loop waits for the modem to dial
};

// The dial command as a plan: cuts `ignoreNumbers` out of the dial text, then
// "ATD" + dialMode and the dial characters ("-", " ", "(", ")" dropped, "~" as
// "," adding tildeDelay seconds to dialWait; each "|" sends ";" CR, pauses for
// the card tone and goes on with "atdt"), ending ";" CR with useKeypadTones
// on, else CR. dialWait then grows by 3, and by 7 more when dialMode is "P".
// dialWait stays within 16-bit range. Consecutive sends are joined into one
// kSend action (the bytes and their order are what counts).
DialCommandPlan PlanDialCommand(const std::string& dialText, const Settings& settings,
                                const DialOptions& options);

// SendHangUp as a plan: hangUpCommand split at "^M" (a "^M" with nothing
// after it is sent as it stands); each piece before a "^M" is sent with a line
// end and followed by a 1-second TimedWait; the last piece has every "~"
// replaced by "," and is sent with a line end, then a 1-second TimedWait.
ModemPlan PlanHangUp(const std::string& hangUpCommand);

// The registers line: "AT S8=" + tildeDelay without leading blanks + " S11=200"
// (useKeypadTones on) or " S11=100", and a line end.
std::string RegistersLine(const Settings& settings, const DialOptions& options);

// The modem's initialisation as a plan, run by the dial loop's Prepare after
// the registers line: initString with every "~" as ","; while its
// first "^M" starts at the third character or later, the text before it is
// sent with a line end and followed by a WaitForOk, and the rest (leading
// blanks removed) goes on; the last piece is sent whole with a line end, then
// a TimedWait of 2 seconds (numeric baudRate 2400 or less) or 1 second, then
// a WaitForOk.
ModemPlan PlanInitString(const Settings& settings);

// The touch tones of a call in progress: "ATDT" + tones + ";" and a line end.
std::string KeypadTonesCommand(const std::string& tones);

}  // namespace telorin
