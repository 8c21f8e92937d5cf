// Prepares the modem for listening without blocking: the initialisation
// plan, then the caller-ID command and, when the modem answers it with ERROR,
// the other one. The caller hands it the lines the modem sends and asks it for
// the next bytes to send whenever input came or its deadline passed.
#pragma once

#include <string>
#include <string_view>

#include "dialtext/modem_answers.h"
#include "dialtext/modem_lines.h"
#include "dialtext/modem_plan.h"
#include "platform/machine.h"

namespace telorin {

class ModemPrimer final : public ModemLineHandler {
 public:
  // How long an answer to a command is waited for.
  static constexpr Millis kAnswerWaitMs = 7000;
  explicit ModemPrimer(ModemPlan init);

  // A line of what the modem sends.
  void Read(const ModemLine& line) override { answers_.Read(line); }
  // The bytes to send now ("" for none); moves on past waits that are over.
  std::string Advance(Millis now);
  // When Advance has work without input: kNoDeadline when it waits for the
  // modem alone or is done.
  Millis Due() const;
  bool Done() const { return step_ >= steps_.size(); }
  // The modem took one of the caller-ID commands.
  bool CallerIdOn() const { return callerIdOn_; }

 private:
  using Answer = ModemAnswers::Answer;
  struct StepItem {
    ModemAction action;
    bool callerId = false;  // a caller-ID command's send or wait
  };
  void Next();

  std::vector<StepItem> steps_;
  std::size_t step_ = 0;
  bool started_ = false;  // the current step's wait has begun
  Millis until_ = kNoDeadline;
  ModemAnswers answers_;
  bool fallbackSent_ = false;
  bool callerIdOn_ = false;
};

}  // namespace telorin
