#include "dialtext/modem_answers.h"

namespace telorin {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

void ModemAnswers::Feed(std::string_view bytes) {
  for (char b : bytes) {
    if (b != '\r' && b != '\n') {
      if (line_.size() < kMaxLine) {
        line_ += b;
      } else {
        overflow_ = true;
      }
      continue;
    }
    const std::string_view line = Trim(line_);
    if (!overflow_) {
      // Word or numeric form; a numeric answer ends in CR alone.
      if (line == "OK" || line == "0") answer_ = Answer::kOk;
      if (line == "ERROR" || line == "4") answer_ = Answer::kError;
    }
    line_.clear();
    overflow_ = false;
  }
}

}  // namespace telorin
