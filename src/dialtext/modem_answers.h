// What answers a command in the modem's text: OK or ERROR, in words or as
// result numbers, each judged as a whole line (ModemLines).
#pragma once

#include "dialtext/modem_lines.h"

namespace telorin {

class ModemAnswers {
 public:
  enum class Answer { kNone, kOk, kError };
  // One line of the modem's text: a cut one answers nothing.
  void Read(const ModemLine& line);
  Answer Last() const { return answer_; }
  void Clear() { answer_ = Answer::kNone; }

 private:
  Answer answer_ = Answer::kNone;
};

}  // namespace telorin
