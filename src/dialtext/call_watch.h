// One incoming call on a listening modem port, free of any device, file or
// screen: the modem's preparation, the caller-ID report and its watch,
// screening's verdict and the blocking commands, the call's phase, its rings
// and times, the desktop notices it is due and the record of a call nobody
// took. Each program feeds it the port's bytes and the clocks, sends what it
// returns, shows the notices and logs the ended calls it takes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialtext/call_blocker.h"
#include "dialtext/call_log.h"
#include "dialtext/caller_id.h"
#include "dialtext/modem_plan.h"
#include "dialtext/modem_primer.h"
#include "platform/call_notices.h"
#include "platform/machine.h"
#include "store/house_conf.h"
#include "store/screening.h"
#include "store/world_number.h"

namespace telorin {

// What a call asks of the program: blocked.lst and the lists' names.
class CallLookups {
 public:
  virtual ~CallLookups() = default;
  // The block rules, read at a call's first news.
  virtual BlockRules ReadRules() = 0;
  // The lists' name for `number` ("" for none, or for an empty number); asked
  // again only when the number changes.
  virtual std::string ListName(const std::string& number) = 0;
  // The call is over: what was read for it may go.
  virtual void CallOver() = 0;
  // The line's country, for matching numbers; null for none.
  virtual const LineCountry* Country() const = 0;
};

// How the two listeners differ; each field names one difference.
struct CallPolicy {
  // What keeps a call ringing: every RING line, or any news of it (a RING or
  // a report's field).
  enum class RingTimer { kRings, kAnyNews } ringTimer = RingTimer::kRings;
  // The notices of a call nobody took, at its end: only for a caller that was
  // reported (the incoming one when it was not told yet, then the missed
  // one); or always (the incoming one when screening judged the call and it
  // was not told yet, then the missed one).
  enum class EndNotices { kWhenReported, kAlways } endNotices = EndNotices::kWhenReported;
  // The note of a call nobody took: kNotAnswered, or "Rang 3 times.".
  enum class UnansweredNote { kNotAnsweredNote, kRangCount } unansweredNote =
      UnansweredNote::kNotAnsweredNote;
  // How much of the shown number the notices and the unanswered call's record
  // keep (a blocked call's record keeps it whole).
  std::size_t numberRoom = std::string::npos;
  // The name a blocked call's notice gives: as logged (kIncomingCall for
  // none), or as heard ("" for none).
  enum class BlockedName { kAsLogged, kAsHeard } blockedName = BlockedName::kAsLogged;
  // A port that goes: the call ends at once, logged with no notices; or it
  // rings out (logged with its notices when the rings would have stopped) and
  // a blocked call is left (it was logged).
  enum class PortLoss { kEndsCall, kRingsOut } portLoss = PortLoss::kRingsOut;
};

// A call that ended unanswered or blocked: its record for the log.
struct EndedCall {
  enum class Kind { kUnanswered, kBlocked } kind;
  CallRecord record;
  LocalTime time;  // when it came in
};

// A desktop notice due (name and number in CP437).
struct DueNotice {
  CallNotice kind;
  std::string name, number;
};

// What waited on the port while nobody read it: since `ms` (`time` on the
// local clock).
struct Away {
  Millis ms = 0;
  LocalTime time{};
};

class CallWatch {
 public:
  // Rings come every 6 seconds or so: none for this long and the call is over.
  static constexpr Millis kRingsStopMs = 8000;

  enum class Phase {
    kNone,     // no call
    kRinging,  // heard and not yet seen
    kSeen,     // seen (or its port went): it rings out unanswered
    kUnsure,   // found waiting after a longer absence: a new ring makes it
               // ring again, silence ends it
    kBlocked,  // screening sends it away; its record is made
  };

  CallWatch(CallPolicy policy, CallLookups& lookups) : policy_(policy), lookups_(lookups) {}

  // Screening as the program's settings have it.
  void SetScreening(Screening mode, BlockAction action) {
    screening_ = mode;
    action_ = action;
  }

  // A port was opened: the modem is prepared with `init` from the start.
  void Opened(ModemPlan init);
  // The port was closed for another use: the preparation and a blocking stop,
  // a blocked call is over, a ringing one goes on.
  void Closed();
  // The port went: as the policy says.
  void PortLost(const LocalTime& local);

  // The port's bytes. `away`: they waited since then. True when they were
  // news of a call.
  bool Feed(std::string_view bytes, Millis now, const LocalTime& local,
            const std::optional<Away>& away = std::nullopt);
  // The preparation's bytes due now.
  std::string Prime(Millis now);
  // Screening's verdict, the notice of a known caller, the blocking's bytes
  // due now.
  std::string Advance(Millis now, const LocalTime& local);
  // When Prime or Advance has work without new bytes, or the rings stop;
  // kNoDeadline for none.
  Millis Due() const;

  // No ring came for kRingsStopMs.
  bool RingsStopped(Millis now) const;
  // Ends the call as nobody took it, with its notices (a call that was blocked
  // included).
  void EndUnanswered(const LocalTime& local);
  // The call was answered: the next ring starts a new one.
  void Answered() { Forget(); }
  // Its window was left: it rings out.
  void Seen() { phase_ = Phase::kSeen; }

  Phase phase() const { return phase_; }
  // A call screening let ring and nobody has seen.
  bool Waits() const { return phase_ == Phase::kRinging && judged_; }
  const CallerId& Heard() const { return reader_.Heard(); }
  bool Reported() const;
  // The name to show and log: the lists', else the network's, else "".
  std::string Name();
  // The shown number, cut to the policy's room.
  std::string Number() const;
  // When the call came in, by the report's time or when it was first heard.
  LocalTime CallTime(const LocalTime& local) const;

  std::vector<EndedCall> TakeEnded() { return std::exchange(ended_, {}); }
  std::vector<DueNotice> TakeNotices() { return std::exchange(notices_, {}); }
  // Shows the notices due on `to` (in UTF-8) and forgets them.
  void ShowNotices(CallNotices& to);

 private:
  void Begin(Millis now, const LocalTime& local, const std::optional<Away>& away, bool stale);
  void Judge(Millis now, const LocalTime& local);
  void Notice(CallNotice kind, std::string name);
  void End(const std::string& note, const LocalTime& local);
  void Forget();
  std::string UnansweredNoteText() const;

  CallPolicy policy_;
  CallLookups& lookups_;
  Screening screening_ = Screening::kListed;
  BlockAction action_ = BlockAction::kHangUp;

  std::optional<ModemPrimer> primer_;
  CallerIdReader reader_;
  ReportWatch watch_;
  std::optional<LineBlocker> blocker_;

  Phase phase_ = Phase::kNone;
  BlockRules rules_;      // blocked.lst as the call's first news found it
  bool screens_ = false;  // some caller could be blocked: the verdict is waited for
  bool judged_ = false;   // screening has given its verdict
  bool noticed_ = false;  // the desktop was told of the call
  Millis lastRingMs_ = 0;
  LocalTime firstHeard_{};
  std::string listName_, lookedUp_;

  std::vector<EndedCall> ended_;
  std::vector<DueNotice> notices_;
};

// The note of a call that rang and stopped: "Rang 1 time.", "Rang 3 times.".
std::string RangNote(int rings);

}  // namespace telorin
