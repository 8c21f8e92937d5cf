// The dial loop's and the call's own state: what is being called, what the
// modem said last, when the call began and the notes taken during it.
#pragma once

#include <array>
#include <string>

#include "dialtext/modem_result.h"
#include "platform/machine.h"

namespace telorin {

constexpr int kNoteLines = 21;

struct CallState {
  // What is called: set by the main list, manual dialing or the call timer.
  std::string name;
  std::string note;
  std::string dialText;  // the number until the dial loop frames it; then as shown and logged
  std::string
      lineText;  // the dial text the modem gets: international numbers as the line dials them
  std::string logName;
  int entryIndex = 0;  // the list entry whose count a logged call raises; 0 for none

  // The dial loop.
  bool modemAnswered = false;  // modem text was read since the dial loop began
  ResultLines resultLines;     // the modem's output since the dial command, by line
  int dialWait = 0;
  int keypadKey = 0;  // the keypad key that opened the tone box

  // The call.
  LocalTime start{};  // date and time of day the call timer started
  Millis startMs = 0;
  std::string callLength = "OO:OO:OO";

  std::array<std::string, kNoteLines> notes;
  int noteLineCount = 0;

  // Offered again the next time the manual dialing screen opens.
  std::string lastManualNumber;
};

}  // namespace telorin
