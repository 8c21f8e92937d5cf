#include "dialtext/call_watch.h"

#include <algorithm>

#include "platform/clock_text.h"
#include "platform/cp437.h"

namespace telorin {

std::string RangNote(int rings) {
  return "Rang " + std::to_string(rings) + (rings == 1 ? " time." : " times.");
}

void CallWatch::Opened(ModemPlan init) {
  primer_.emplace(std::move(init));
  reader_.NewPort();
}

void CallWatch::Closed() {
  primer_.reset();
  blocker_.reset();
  if (phase_ == Phase::kBlocked) Forget();
}

void CallWatch::PortLost(const LocalTime& local) {
  primer_.reset();
  blocker_.reset();
  if (policy_.portLoss == CallPolicy::PortLoss::kEndsCall) {
    if (phase_ == Phase::kRinging) End(UnansweredNoteText(), local);
    Forget();
    return;
  }
  // It can no longer be heard: it is not shown again, and it ends when its
  // rings would have stopped. A blocked call's record is made already.
  if (phase_ == Phase::kRinging) phase_ = Phase::kSeen;
  if (phase_ == Phase::kBlocked) phase_ = Phase::kNone;
}

bool CallWatch::Feed(std::string_view bytes, Millis now, const LocalTime& local,
                     const std::optional<Away>& away) {
  const CallerIdNews news =
      watch_.Feed(reader_, bytes, now, {primer_ ? &*primer_ : nullptr, blocker_ ? &*blocker_ : nullptr});
  if (!news.Any()) return false;
  // What waited came after `away`; after a longer absence it may be old, and
  // only a new ring says the call still rings.
  const bool stale = away && now - away->ms >= kRingsStopMs;
  if (phase_ == Phase::kNone) {
    Begin(now, local, away, stale);
  } else if (policy_.ringTimer == CallPolicy::RingTimer::kAnyNews) {
    lastRingMs_ = now;
  } else if (news.rings > 0 && !away) {
    if (phase_ == Phase::kUnsure) phase_ = Phase::kRinging;
    lastRingMs_ = now;
  } else if (news.rings > 0) {
    lastRingMs_ = stale ? now : std::max(lastRingMs_, away->ms);
  }
  return true;
}

void CallWatch::Begin(Millis now, const LocalTime& local, const std::optional<Away>& away,
                      bool stale) {
  rules_ = lookups_.ReadRules();
  screens_ = ScreeningActive(rules_, screening_);
  judged_ = false;
  phase_ = stale ? Phase::kUnsure : Phase::kRinging;
  firstHeard_ = away ? away->time : local;
  lastRingMs_ = away && !stale ? away->ms : now;
}

std::string CallWatch::Prime(Millis now) {
  if (!primer_) return {};
  std::string out = primer_->Advance(now);
  if (primer_->Done()) primer_.reset();
  return out;
}

std::string CallWatch::Advance(Millis now, const LocalTime& local) {
  Judge(now, local);
  // The desktop hears of a call screening let ring once its caller is known:
  // name and number both, or a ring after a report with one of them.
  if (!noticed_ && phase_ == Phase::kRinging && judged_ && Reported() &&
      watch_.CompleteByLines()) {
    noticed_ = true;
    Notice(CallNotice::kIncoming, Name());
  }
  if (!blocker_) return {};
  std::string out = blocker_->Advance(now);
  if (blocker_->Done()) {
    blocker_.reset();
    Forget();
  }
  return out;
}

// Screening's verdict once the report is whole; a call found after a longer
// absence may be over already and is let be.
void CallWatch::Judge(Millis now, const LocalTime& local) {
  if (phase_ == Phase::kNone || judged_) return;
  if (screens_ && !watch_.Complete(now)) return;
  judged_ = true;
  if (!screens_ || phase_ == Phase::kUnsure) return;
  const std::string name = Name();  // looks the number up in the lists
  const Verdict v = ScreenCaller(rules_, screening_, CallerToScreen(Heard()), listName_,
                                 lookups_.Country());
  if (!v.blocked) return;
  phase_ = Phase::kBlocked;
  const std::string logName = v.logName.empty() ? name : v.logName;
  const LocalTime t = CallTime(local);
  EndedCall ended{EndedCall::Kind::kBlocked,
                  UntakenCallRecord(logName, ShownNumber(Heard().number), DateText(t), TimeText(t),
                                    kBlockedNote),
                  t};
  Notice(CallNotice::kBlocked,
         policy_.blockedName == CallPolicy::BlockedName::kAsLogged ? ended.record.logName : logName);
  ended_.push_back(std::move(ended));
  blocker_.emplace(action_);
}

Millis CallWatch::Due() const {
  Millis due = primer_ ? primer_->Due() : kNoDeadline;
  if (phase_ != Phase::kNone && phase_ != Phase::kBlocked) {
    due = std::min(due, lastRingMs_ + kRingsStopMs);
  }
  if (phase_ != Phase::kNone && !judged_) due = std::min(due, watch_.Due());
  if (blocker_) due = std::min(due, blocker_->Due());
  return due;
}

bool CallWatch::RingsStopped(Millis now) const {
  return phase_ != Phase::kNone && phase_ != Phase::kBlocked && now >= lastRingMs_ + kRingsStopMs;
}

void CallWatch::EndUnanswered(const LocalTime& local) {
  const bool incoming = policy_.endNotices == CallPolicy::EndNotices::kWhenReported
                            ? Reported() && !noticed_
                            : !noticed_ && phase_ == Phase::kRinging && judged_;
  const bool missed =
      policy_.endNotices == CallPolicy::EndNotices::kAlways || Reported();
  // The incoming notice first when it rang too briefly to be told.
  if (incoming) Notice(CallNotice::kIncoming, Name());
  if (missed) Notice(CallNotice::kMissed, Name());
  End(UnansweredNoteText(), local);
  Forget();
}

void CallWatch::End(const std::string& note, const LocalTime& local) {
  const LocalTime t = CallTime(local);
  ended_.push_back({EndedCall::Kind::kUnanswered,
                    UntakenCallRecord(Name(), Number(), DateText(t), TimeText(t), note), t});
}

std::string CallWatch::UnansweredNoteText() const {
  return policy_.unansweredNote == CallPolicy::UnansweredNote::kRangCount ? RangNote(watch_.Rings())
                                                                           : kNotAnswered;
}

void CallWatch::Notice(CallNotice kind, std::string name) {
  notices_.push_back({kind, std::move(name), Number()});
}

void CallWatch::ShowNotices(CallNotices& to) {
  for (const DueNotice& n : TakeNotices()) {
    to.Show(n.kind, Utf8FromCp437(n.name), Utf8FromCp437(n.number));
  }
}

void CallWatch::Forget() {
  phase_ = Phase::kNone;
  reader_.NextCall();
  watch_.NextCall();
  judged_ = false;
  noticed_ = false;
  listName_.clear();
  lookedUp_.clear();
  lookups_.CallOver();
}

bool CallWatch::Reported() const { return !Heard().number.empty() || !Heard().name.empty(); }

std::string CallWatch::Name() {
  const CallerId& id = Heard();
  if (id.number != lookedUp_) {
    lookedUp_ = id.number;
    listName_ = lookups_.ListName(id.number);
  }
  return listName_.empty() ? ShownName(id.name) : listName_;
}

std::string CallWatch::Number() const {
  return ShownNumber(Heard().number).substr(0, policy_.numberRoom);
}

LocalTime CallWatch::CallTime(const LocalTime& local) const {
  return ReportedTime(Heard(), local, firstHeard_);
}

}  // namespace telorin
