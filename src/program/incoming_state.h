// Listening for calls at the main list (the /C switch): the port and the
// call ringing now.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dialtext/call_log.h"
#include "dialtext/call_watch.h"
#include "platform/machine.h"
#include "platform/serial_port.h"
#include "store/caller_lookup.h"
#include "store/phone_list.h"
#include "store/screening.h"

namespace telorin {

struct Program;

// How a call goes at the list: its rings are timed from the RING lines, the
// end of a call is told only for a reported caller, its note is
// kNotAnswered, numbers are cut to a list's room, and a call whose port goes
// rings out.
constexpr CallPolicy kListPolicy{
    CallPolicy::RingTimer::kRings,
    CallPolicy::EndNotices::kWhenReported,
    CallPolicy::UnansweredNote::kNotAnsweredNote,
    static_cast<std::size_t>(kNumberWidth),
    CallPolicy::BlockedName::kAsLogged,
    CallPolicy::PortLoss::kRingsOut};

// A call's lookups at the list: the list in memory, the other lists of the
// directory (read once a call) and blocked.lst.
class ListLookups final : public CallLookups {
 public:
  explicit ListLookups(const Program& p) : p_(p) {}
  BlockRules ReadRules() override { return ReadBlockRules(); }
  std::string ListName(const std::string& number) override;
  void CallOver() override { others_.reset(); }
  const LineCountry* Country() const override;

 private:
  const Program& p_;
  std::optional<OtherLists> others_;
};

struct Listening {
  explicit Listening(const Program& p) : lookups(p), call(kListPolicy, lookups) {}

  std::unique_ptr<SerialPort> port;
  int portNumber = 0;  // what it was opened as
  long baud = 0;
  bool tried = false;  // opening failed since the list was last shown in full
  std::string note;    // for row 25 until the next key

  // When the list was last left for another screen (what waits on the port
  // came after that).
  Millis awayMs = 0;
  LocalTime awayTime{};

  // The call.
  ListLookups lookups;
  CallWatch call;
  std::optional<CallRecord> blockedRecord;  // to be logged at the next wake-up
};

}  // namespace telorin
