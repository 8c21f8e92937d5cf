// telorin-listen's work on an open modem port, free of any device: the call
// itself is a CallWatch (the modem's preparation, screening with the rules
// qd321 uses, the notices); this side reads the lists and blocked.lst, logs
// each call once it is over and tells it on standard output. The caller
// feeds it the time, the local clock and the port whenever bytes came or
// Due() passed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialtext/call_watch.h"
#include "dialtext/modem_plan.h"
#include "platform/call_notices.h"
#include "platform/machine.h"
#include "platform/serial_port.h"
#include "store/caller_lookup.h"
#include "store/house_conf.h"
#include "store/phone_list.h"
#include "store/screening.h"
#include "store/world_number.h"

namespace telorin::listener {

struct ListenerSetup {
  ModemPlan init;                   // qd.cnf's initialisation string as a plan
  HouseConf conf;                   // screening and block-action
  std::string list = "qd";          // the list named first, and NAME.log
  std::optional<LineCountry> line;  // telorin.conf's country: numbers matched in its terms
};

// How a call goes when nobody watches a screen: the rings are timed from any
// news of the call, every call's end is told, its note counts the rings, and
// a port that goes ends the call at once.
constexpr CallPolicy kListenerPolicy{
    CallPolicy::RingTimer::kAnyNews,        CallPolicy::EndNotices::kAlways,
    CallPolicy::UnansweredNote::kRangCount, std::string::npos,
    CallPolicy::BlockedName::kAsHeard,      CallPolicy::PortLoss::kEndsCall};

class CallListener final : private CallLookups {
 public:
  CallListener(ListenerSetup setup, CallNotices& notices);

  // A port was opened: the modem is prepared from the start.
  void Opened(Millis now);
  // The port went (gone, or handed over): a call heard so far is logged as it
  // stands.
  void Closed(const LocalTime& local);
  // Takes what waits on the port and sends what is due. Throws Failure when
  // the port fails.
  void Serve(SerialPort& port, Millis now, const LocalTime& local);
  // When Serve has work without new bytes; kNoDeadline for none.
  Millis Due() const { return call_.Due(); }

  // One line per call that ended, for standard output (UTF-8), and the
  // problems met (a log that cannot be written), for standard error.
  std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }
  std::vector<std::string> TakeProblems() { return std::exchange(problems_, {}); }

 private:
  BlockRules ReadRules() override;
  std::string ListName(const std::string& number) override;
  void CallOver() override { others_.reset(); }
  const LineCountry* Country() const override { return setup_.line ? &*setup_.line : nullptr; }

  // Shows the call's notices and logs the calls that ended.
  void Report();
  void Log(const EndedCall& ended);

  ListenerSetup setup_;
  CallNotices& notices_;
  CallWatch call_;
  std::string pending_;  // bytes due to the port

  PhoneList current_;                 // the listener's list, for the call
  std::optional<OtherLists> others_;  // the other lists, for the call

  std::vector<std::string> lines_, problems_;
  std::vector<std::string> toldProblems_;  // blocked.lst's, as last told
};

}  // namespace telorin::listener
