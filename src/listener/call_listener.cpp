#include "listener/call_listener.h"

#include <utility>

#include "platform/clock_text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/letters.h"

namespace telorin::listener {

CallListener::CallListener(ListenerSetup setup, CallNotices& notices)
    : setup_(std::move(setup)), notices_(notices), call_(kListenerPolicy, *this) {
  call_.SetScreening(setup_.conf.screening, setup_.conf.blockAction);
}

void CallListener::Opened(Millis now) {
  call_.Opened(setup_.init);
  pending_ = call_.Prime(now);
}

void CallListener::Closed(const LocalTime& local) {
  pending_.clear();
  call_.PortLost(local);
  Report();
}

BlockRules CallListener::ReadRules() {
  BlockRules rules = ReadBlockRules();
  // Told when they first show, not at every call.
  if (rules.problems != toldProblems_) {
    for (const std::string& problem : rules.problems) problems_.push_back(problem);
    toldProblems_ = rules.problems;
  }
  return rules;
}

// The lists' name for the number, the list named first.
std::string CallListener::ListName(const std::string& number) {
  if (number.empty()) return {};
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
  return ListNameForNumber(current_, *others_, number, Country());
}

void CallListener::Report() {
  call_.ShowNotices(notices_);
  for (const EndedCall& ended : call_.TakeEnded()) Log(ended);
}

// Logs the call and tells it on standard output.
void CallListener::Log(const EndedCall& ended) {
  const CallRecord& r = ended.record;
  const LocalTime& t = ended.time;
  const std::string log = setup_.list + ".log";
  try {
    files::SaveLock lock;
    if (!files::Exists(log)) files::Replace(log, CallLogHeader());
    files::AppendAfterLastLine(log, CallLogRecord(r));
  } catch (const Failure& f) {
    problems_.push_back(f.what());
  }
  // What happened, from the note: "blocked", "rang 3 times".
  const std::string& note = r.notes.front();
  std::string what = note.substr(0, note.size() - 1);
  what[0] = LowerLetter(what[0]);
  const std::string number = r.dialText == kIncomingCall ? kUnknownNumber : r.dialText;
  lines_.push_back(Utf8FromCp437(DateText(t) + "  " + TimeText(t) + "  " + number + "  " +
                                 r.logName + "  " + what));
}

void CallListener::Serve(SerialPort& port, Millis now, const LocalTime& local) {
  if (port.Dead()) throw Failure("the modem hung up");
  if (const std::size_t n = port.Waiting(); n > 0) call_.Feed(port.Take(n), now, local);
  pending_ += call_.Prime(now);
  pending_ += call_.Advance(now, local);
  if (call_.RingsStopped(now)) call_.EndUnanswered(local);
  Report();
  if (!pending_.empty()) port.Send(std::exchange(pending_, {}));
}

}  // namespace telorin::listener
