// What answers a command in the modem's text: OK or ERROR, in words or as
// result numbers, each judged as a whole line however the bytes were cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telorin {

class ModemAnswers {
 public:
  static constexpr std::size_t kMaxLine = 100;
  enum class Answer { kNone, kOk, kError };
  void Feed(std::string_view bytes);
  Answer Last() const { return answer_; }
  void Clear() { answer_ = Answer::kNone; }

 private:
  std::string line_;
  bool overflow_ = false;
  Answer answer_ = Answer::kNone;
};

}  // namespace telorin
