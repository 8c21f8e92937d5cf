#include "dialtext/modem_primer.h"

#include <algorithm>

#include "dialtext/caller_id.h"

namespace telorin {

ModemPrimer::ModemPrimer(ModemPlan init) {
  for (ModemAction& a : init) steps_.push_back({std::move(a), false});
  steps_.push_back({SendAction(std::string(kCallerIdCommand) + kModemLineEnd), true});
  steps_.push_back({WaitForOkAction(), true});
}

void ModemPrimer::Next() {
  ++step_;
  started_ = false;
  until_ = kNoDeadline;
}

std::string ModemPrimer::Advance(Millis now) {
  std::string out;
  while (!Done()) {
    StepItem& s = steps_[step_];
    switch (s.action.kind) {
      case ModemAction::Kind::kSend:
        out += s.action.text;
        answers_.Clear();  // only what follows the command answers it
        Next();
        continue;
      case ModemAction::Kind::kTimedWait:
        if (!started_) {
          started_ = true;
          until_ = now + std::max(s.action.seconds, 1) * Millis{1000};
        }
        if (now < until_) return out;
        Next();
        continue;
      case ModemAction::Kind::kWaitForOk:
        if (!started_) {
          started_ = true;
          until_ = now + kAnswerWaitMs;
        }
        // The initialisation waits for an OK, as when dialing, but one read
        // as a whole line (caller-ID text such as "NAME=BOOKSHOP" holds the
        // letters); a caller-ID command waits for either answer.
        if (answers_.Last() != Answer::kOk && (answers_.Last() == Answer::kNone || !s.callerId) &&
            now < until_) {
          return out;
        }
        if (s.callerId) {
          if (answers_.Last() == Answer::kOk) {
            callerIdOn_ = true;
          } else if (answers_.Last() == Answer::kError && !fallbackSent_) {
            // The other command, and its own wait.
            fallbackSent_ = true;
            steps_.push_back({SendAction(std::string(kCallerIdFallback) + kModemLineEnd), true});
            steps_.push_back({WaitForOkAction(), true});
          }
        }
        Next();
        continue;
      case ModemAction::Kind::kCardTonePause:  // not part of preparing
        Next();
        continue;
    }
  }
  return out;
}

Millis ModemPrimer::Due() const { return Done() || !started_ ? kNoDeadline : until_; }

}  // namespace telorin
