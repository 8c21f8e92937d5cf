// What answers a command in the modem's text: OK or ERROR, in words or as
// result numbers, each judged as a whole line however the bytes were cut.
#pragma once

#include <string_view>

#include "dialtext/modem_lines.h"

namespace telorin {

class ModemAnswers {
 public:
  enum class Answer { kNone, kOk, kError };
  void Feed(std::string_view bytes) {
    lines_.Feed(bytes, [this](const ModemLine& line) { Read(line); });
  }
  // One line: a cut one answers nothing.
  void Read(const ModemLine& line);
  Answer Last() const { return answer_; }
  void Clear() { answer_ = Answer::kNone; }

 private:
  ModemLines lines_;
  Answer answer_ = Answer::kNone;
};

}  // namespace telorin
