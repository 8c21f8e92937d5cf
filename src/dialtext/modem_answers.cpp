#include "dialtext/modem_answers.h"

namespace telorin {
namespace {

// The lines that answer, in words and as result numbers (a numeric answer
// ends in CR alone).
struct AnswerLine {
  std::string_view line;
  ModemAnswers::Answer answer;
};
constexpr AnswerLine kAnswerLines[] = {
    {"OK", ModemAnswers::Answer::kOk},
    {"0", ModemAnswers::Answer::kOk},
    {"ERROR", ModemAnswers::Answer::kError},
    {"4", ModemAnswers::Answer::kError},
};

}  // namespace

void ModemAnswers::Read(const ModemLine& line) {
  if (line.cut) return;
  for (const AnswerLine& a : kAnswerLines) {
    if (line.text == a.line) answer_ = a.answer;
  }
}

}  // namespace telorin
