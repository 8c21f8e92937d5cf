/*
 * Decides when a caller-ID report is whole, sorts the caller for screening and plays out the
 * commands that drop a blocked call. ReportWatch and LineBlocker are state machines driven by
 * modem text and the time passed in; Due tells when the clock alone makes another call worthwhile.
 * LineBlocker must be given the modem's lines through Read between calls of Advance, or each of
 * its waits runs to its full time.
 */
#include "dialtext/call_blocker.h"

#include <algorithm>

#include "dialtext/modem_plan.h"
#include "platform/letters.h"

namespace telorin {
namespace {

std::string Line(const char* command) { return std::string(command) + kModemLineEnd; }

}  // namespace

CallerIdNews ReportWatch::Feed(CallerIdReader& reader, std::string_view bytes, Millis now,
                               std::initializer_list<ModemLineHandler*> alsoTo) {
  // An empty read must not restart the second of quiet.
  if (bytes.empty()) return {};
  lastBytesMs_ = now;
  // Line by line, so a RING is known to come after the report or not.
  const CallerIdNews all = reader.Feed(bytes, [&](const ModemLine& line, const CallerIdNews& news) {
    ModemLines::Hand(line, alsoTo);
    if (news.rings > 0) {
      rings_ += news.rings;
      if (reported_) ringAfterReport_ = true;
    }
    if (news.fields > 0) {
      reported_ = true;
      number_ = !reader.Heard().number.empty();
      name_ = !reader.Heard().name.empty();
    }
    // Judged after each line, as the lines came, not as the reads cut them.
    if (!done_) done_ = (number_ && name_) || ringAfterReport_ || (!reported_ && rings_ >= 2);
  });
  return all;
}

bool ReportWatch::Complete(Millis now) const {
  return done_ || (reported_ && now >= lastBytesMs_ + kQuietMs);
}

Millis ReportWatch::Due() const {
  return reported_ && !done_ ? lastBytesMs_ + kQuietMs : kNoDeadline;
}

ScreenedCaller CallerToScreen(const CallerId& heard) {
  ScreenedCaller c;
  c.name = ShownName(heard.name);
  const std::string number(TrimBlanks(heard.number));
  // With no number, the name field is judged in its place, so a withheld or out-of-area mark there
  // is found before the caller counts as kMissing.
  const std::string shown = ShownNumber(number.empty() ? std::string(TrimBlanks(heard.name)) : number);
  if (shown == kWithheldName) {
    c.kind = NumberKind::kWithheld;
  } else if (shown == kOutOfAreaName) {
    c.kind = NumberKind::kOutOfArea;
  } else if (number.empty()) {
    c.kind = NumberKind::kMissing;
  } else if (std::any_of(number.begin(), number.end(), IsDigit)) {
    c.kind = NumberKind::kNumber;
    c.number = number;
  } else {
    c.kind = NumberKind::kOutOfArea;  // a number with no digits to it
  }
  return c;
}

LineBlocker::LineBlocker(BlockAction action) {
  if (action == BlockAction::kHangUp) {
    steps_ = {{Kind::kSend, Line("ATH1")},
              {Kind::kPause, {}, kOffHookMs},
              {Kind::kSend, Line("ATH0")},
              {Kind::kHangUpAnswer, {}, kAnswerWaitMs}};
  } else {
    steps_ = {{Kind::kSend, Line("AT+FCLASS=1")}, {Kind::kAnswer, {}, kAnswerWaitMs},
              {Kind::kSend, Line("ATA")},         {Kind::kPause, {}, kFaxToneMs},
              {Kind::kSend, Line("ATH0")},        {Kind::kHangUpAnswer, {}, kAnswerWaitMs},
              {Kind::kSend, Line("AT+FCLASS=0")}, {Kind::kAnswer, {}, kAnswerWaitMs}};
  }
}

void LineBlocker::Next() {
  ++step_;
  started_ = false;
  until_ = kNoDeadline;
}

// Every send in these lists is followed by a wait, so one call returns one command at most. For a
// hang-up first called at 0, "ATH1" goes out then and "ATH0" from 2000 on.
std::string LineBlocker::Advance(Millis now) {
  std::string out;
  while (!Done()) {
    const Item& s = steps_[step_];
    if (s.kind == Kind::kSend) {
      out += s.text;
      answers_.Clear();  // only what follows the command answers it
      Next();
      continue;
    }
    if (!started_) {
      started_ = true;
      until_ = now + s.ms;
    }
    // A pause ignores answers: the modem's OK to "ATH1" must not shorten the time off hook.
    const bool answered = s.kind != Kind::kPause && answers_.Last() != ModemAnswers::Answer::kNone;
    if (!answered && now < until_) return out;
    // A wait that ran out has no answer, which is not kOk either, so silence is retried like an
    // error.
    if (s.kind == Kind::kHangUpAnswer && answers_.Last() != ModemAnswers::Answer::kOk &&
        !retried_) {
      // Still off hook, or the modem missed the command: once more.
      retried_ = true;
      // The retry goes directly after this step, ahead of a closing "AT+FCLASS=0". The insert can
      // move the items, so `s` must not be used after it.
      const auto at = steps_.begin() + static_cast<std::ptrdiff_t>(step_) + 1;
      steps_.insert(at, {{Kind::kSend, Line("AT")},
                         {Kind::kAnswer, {}, kAnswerWaitMs},
                         {Kind::kSend, Line("ATH0")},
                         {Kind::kAnswer, {}, kAnswerWaitMs}});
    }
    Next();
  }
  return out;
}

Millis LineBlocker::Due() const { return Done() || !started_ ? kNoDeadline : until_; }

}  // namespace telorin
