// telorin-listen's work on an open modem port, free of any device: prepares
// the modem for caller ID, screens every call with the rules qd321 uses, and
// logs each call once it is over. The caller feeds it the time, the local
// clock and the port whenever bytes came or Due() passed.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialtext/call_blocker.h"
#include "dialtext/call_log.h"
#include "dialtext/caller_id.h"
#include "dialtext/modem_plan.h"
#include "dialtext/modem_primer.h"
#include "platform/call_notices.h"
#include "platform/machine.h"
#include "platform/serial_port.h"
#include "store/caller_lookup.h"
#include "store/house_conf.h"
#include "store/screening.h"
#include "store/world_number.h"

namespace telorin::listener {

struct ListenerSetup {
  ModemPlan init;                   // qd.cnf's initialisation string as a plan
  HouseConf conf;                   // screening and block-action
  std::string list = "qd";          // the list named first, and NAME.log
  std::optional<LineCountry> line;  // telorin.conf's country: numbers matched in its terms
};

class CallListener {
 public:
  // Rings come every 6 seconds or so: none for this long and the call is over.
  static constexpr Millis kRingsStopMs = 8000;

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
  Millis Due() const;
  // True while a blocked caller is being sent away.
  bool Blocking() const { return blocker_.has_value(); }

  // One line per call that ended, for standard output (UTF-8), and the
  // problems met (a log that cannot be written), for standard error.
  std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }
  std::vector<std::string> TakeProblems() { return std::exchange(problems_, {}); }

 private:
  enum class Phase { kNone, kRinging, kBlocked };
  void Begin(Millis now, const LocalTime& local);
  void Judge(Millis now);
  void Notice(bool atTheEnd);
  void End(const std::string& note);
  void Forget();
  std::string Name();
  LocalTime CallTime() const;

  ListenerSetup setup_;
  CallNotices& notices_;
  std::optional<ModemPrimer> primer_;
  CallerIdReader reader_;
  ReportWatch watch_;
  std::optional<LineBlocker> blocker_;
  std::string pending_;  // bytes due to the port

  Phase phase_ = Phase::kNone;
  BlockRules rules_;
  bool screens_ = false;
  bool judged_ = false;
  bool noticed_ = false;
  Millis lastNewsMs_ = 0;
  LocalTime firstHeard_{}, localNow_{};
  std::string listName_, lookedUp_;
  PhoneList current_;                 // the listener's list, for the call
  std::optional<OtherLists> others_;  // the other lists, for the call
  std::string logName_;               // a number rule's name, for a blocked call

  std::vector<std::string> lines_, problems_;
  std::vector<std::string> toldProblems_;  // blocked.lst's, as last told
};

// The note of a call that rang and stopped: "Rang 1 time.", "Rang 3 times.".
std::string RangNote(int rings);

}  // namespace telorin::listener
