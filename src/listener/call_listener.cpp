#include "listener/call_listener.h"

#include <algorithm>
#include <utility>

#include "dialtext/date_time_text.h"
#include "platform/clock_text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/letters.h"
#include "store/caller_lookup.h"
#include "store/phone_list.h"

namespace telorin::listener {

std::string RangNote(int rings) {
  return "Rang " + std::to_string(rings) + (rings == 1 ? " time." : " times.");
}

CallListener::CallListener(ListenerSetup setup, CallNotices& notices)
    : setup_(std::move(setup)), notices_(notices) {}

void CallListener::Opened(Millis now) {
  primer_.emplace(setup_.init);
  reader_.NewPort();
  pending_ = primer_->Advance(now);
}

void CallListener::Closed(const LocalTime& local) {
  localNow_ = local;
  primer_.reset();
  blocker_.reset();
  pending_.clear();
  if (phase_ == Phase::kRinging) End(RangNote(watch_.Rings()));
  Forget();
}

void CallListener::Forget() {
  phase_ = Phase::kNone;
  reader_.NextCall();
  watch_.NextCall();
  judged_ = false;
  noticed_ = false;
  listName_.clear();
  lookedUp_.clear();
  logName_.clear();
  others_.reset();
}

void CallListener::Begin(Millis now, const LocalTime& local) {
  phase_ = Phase::kRinging;
  firstHeard_ = local;
  lastNewsMs_ = now;
  rules_ = ReadBlockRules();
  screens_ = ScreeningActive(rules_, setup_.conf.screening);
  // Told when they first show, not at every call.
  if (rules_.problems != toldProblems_) {
    for (const std::string& problem : rules_.problems) problems_.push_back(problem);
    toldProblems_ = rules_.problems;
  }
}

// The lists' name for the number (the list named first), else the network's.
std::string CallListener::Name() {
  const CallerId& id = reader_.Heard();
  if (id.number != lookedUp_) {
    lookedUp_ = id.number;
    listName_.clear();
    if (!id.number.empty()) {
      // The lists are read at a call's first lookup and kept for the call.
      const std::string file = setup_.list + ".lst";
      if (!others_) {
        others_.emplace(file);
        current_ = PhoneList{};
        try {
          if (files::Exists(file)) current_ = ParseListFile(files::ReadAll(file)).list;
        } catch (const Failure&) {
          // unreadable: the other lists still name the caller
        }
      }
      listName_ =
          ListNameForNumber(current_, *others_, id.number, setup_.line ? &*setup_.line : nullptr);
    }
  }
  return listName_.empty() ? ShownName(id.name) : listName_;
}

LocalTime CallListener::CallTime() const {
  return ReportedTime(reader_.Heard(), localNow_, firstHeard_);
}

void CallListener::Judge(Millis now) {
  if (phase_ != Phase::kRinging || judged_) return;
  if (screens_ && !watch_.Complete(now)) return;
  judged_ = true;
  if (!screens_) return;
  const std::string name = Name();  // looks the number up in the lists
  const Verdict v = ScreenCaller(rules_, setup_.conf.screening, CallerToScreen(reader_.Heard()),
                                 listName_, setup_.line ? &*setup_.line : nullptr);
  if (!v.blocked) return;
  phase_ = Phase::kBlocked;
  logName_ = v.logName;
  blocker_.emplace(setup_.conf.blockAction);
  pending_ += blocker_->Advance(now);
  End(kBlockedNote);
  notices_.Show(CallNotice::kBlocked, Utf8FromCp437(v.logName.empty() ? name : v.logName),
                Utf8FromCp437(ShownNumber(reader_.Heard().number)));
}

// The desktop hears of a call screening let ring once its caller is known:
// name and number both, or a ring after a report with one of them.
void CallListener::Notice(bool atTheEnd) {
  if (noticed_ || phase_ != Phase::kRinging || !judged_) return;
  const CallerId& id = reader_.Heard();
  const bool known = (!id.number.empty() || !id.name.empty()) && watch_.CompleteByLines();
  if (!known && !atTheEnd) return;
  noticed_ = true;
  notices_.Show(CallNotice::kIncoming, Utf8FromCp437(Name()),
                Utf8FromCp437(ShownNumber(id.number)));
}

// Logs the call and tells it on standard output.
void CallListener::End(const std::string& note) {
  const std::string name = logName_.empty() ? Name() : logName_;
  const LocalTime t = CallTime();
  const CallRecord r =
      UntakenCallRecord(name, ShownNumber(reader_.Heard().number), DateText(t), TimeText(t), note);
  const std::string log = setup_.list + ".log";
  try {
    files::SaveLock lock;
    if (!files::Exists(log)) files::Replace(log, CallLogHeader());
    files::AppendAfterLastLine(log, CallLogRecord(r));
  } catch (const Failure& f) {
    problems_.push_back(f.what());
  }
  // What happened, from the note: "blocked", "rang 3 times".
  std::string what = note.substr(0, note.size() - 1);
  what[0] = LowerLetter(what[0]);
  const std::string number = r.dialText == kIncomingCall ? "Unknown" : r.dialText;
  lines_.push_back(Utf8FromCp437(DateText(t) + "  " + TimeText(t) + "  " + number + "  " +
                                 r.logName + "  " + what));
}

void CallListener::Serve(SerialPort& port, Millis now, const LocalTime& local) {
  localNow_ = local;
  if (port.Dead()) throw Failure("the modem hung up");
  if (const std::size_t n = port.Waiting(); n > 0) {
    const std::string bytes = port.Take(n);
    const CallerIdNews news = watch_.Feed(
        reader_, bytes, now, {primer_ ? &*primer_ : nullptr, blocker_ ? &*blocker_ : nullptr});
    if (news.Any()) {
      if (phase_ == Phase::kNone) Begin(now, local);
      lastNewsMs_ = now;
    }
  }
  if (primer_) {
    pending_ += primer_->Advance(now);
    if (primer_->Done()) primer_.reset();
  }
  Judge(now);
  Notice(false);
  if (blocker_) {
    pending_ += blocker_->Advance(now);
    if (blocker_->Done()) {
      blocker_.reset();
      Forget();
    }
  }
  if (phase_ == Phase::kRinging && now >= lastNewsMs_ + kRingsStopMs) {
    Notice(true);  // it rang too briefly to be told
    End(RangNote(watch_.Rings()));
    notices_.Show(CallNotice::kMissed, Utf8FromCp437(Name()),
                  Utf8FromCp437(ShownNumber(reader_.Heard().number)));
    Forget();
  }
  if (!pending_.empty()) port.Send(std::exchange(pending_, {}));
}

Millis CallListener::Due() const {
  Millis due = primer_ ? primer_->Due() : kNoDeadline;
  if (blocker_) due = std::min(due, blocker_->Due());
  if (phase_ == Phase::kRinging) {
    due = std::min(due, lastNewsMs_ + kRingsStopMs);
    if (!judged_) due = std::min(due, watch_.Due());
  }
  return due;
}

}  // namespace telorin::listener
