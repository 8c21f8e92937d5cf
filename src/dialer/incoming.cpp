#include "dialer/incoming.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "dialer/call.h"
#include "dialer/dial_loop.h"
#include "dialer/end_call.h"
#include "dialtext/call_blocker.h"
#include "dialtext/call_log.h"
#include "dialtext/caller_id.h"
#include "dialtext/date_time_text.h"
#include "dialtext/modem_plan.h"
#include "platform/clock_text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "program/colours.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "store/caller_lookup.h"
#include "store/house_conf.h"
#include "store/phone_list.h"
#include "store/screening.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

// The call's window over the list.
constexpr Slot kCallerWindow = slot::kCaller;
constexpr Colour kCallerColour = ColourFor(Purpose::kWarning);
constexpr Border kCallerBorder = border::kDoubleShadowed;
constexpr int kCallerTop = 11, kCallerLeft = 16, kCallerWidth = 50, kCallerRows = 8;
constexpr int kLeftColumn = 2;

// Rings come every 6 seconds or so: none for this long and the call is over.
constexpr Millis kRingsStopMs = 8000;

// Row 25's width, for the missed call's note.
constexpr std::size_t kNoteRoom = 80;

constexpr const char* kNoModem = "No modem: caller ID is off until the list is shown again.";

void ForgetLostPort(Program& p) {
  Listening& l = p.listen;
  // A call that rang can no longer be heard: it is not shown again, and it is
  // logged when its rings would have stopped.
  if (l.phase == CallPhase::kRinging) l.phase = CallPhase::kSeen;
  if (l.phase == CallPhase::kBlocked) l.phase = CallPhase::kNone;  // logged already
  l.port.reset();
  l.primer.reset();
  l.blocker.reset();
  l.note = kNoModem;
}

// The name to show and log: the lists', else the network's, else none.
std::string CallerName(Program& p) {
  Listening& l = p.listen;
  const CallerId& id = l.reader.Heard();
  if (id.number != l.lookedUp) {
    l.lookedUp = id.number;
    if (!l.others) l.others.emplace(ListFileName(p));
    l.listName = id.number.empty() ? std::string()
                                   : ListNameForNumber(p.phoneList, *l.others, id.number,
                                                       p.lineCountry ? &*p.lineCountry : nullptr);
  }
  return l.listName.empty() ? ShownName(id.name) : l.listName;
}

// The number to show and log, cut to what a list's number holds.
std::string CallerNumber(const Program& p) {
  return ShownNumber(p.listen.reader.Heard().number)
      .substr(0, static_cast<std::size_t>(kNumberWidth));
}

LocalTime CallTime(Program& p) {
  return ReportedTime(p.listen.reader.Heard(), p.machine.Now(), p.listen.firstHeard);
}

std::string ShortTime(const LocalTime& t) {
  std::string s = FormatLogTime(TimeText(t));
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// A call's note on row 25 ("Missed call: NAME, 9:3O"): the name gives way to
// the time.
std::string CallNote(const std::string& head, const std::string& name, const LocalTime& t) {
  const std::string time = ", " + ShortTime(t);
  return head + name.substr(0, kNoteRoom - head.size() - time.size()) + time;
}

bool CallerReported(const CallerId& id) { return !id.number.empty() || !id.name.empty(); }

void Notice(Program& p, CallNotice kind) {
  p.notices->Show(kind, Utf8FromCp437(CallerName(p)), Utf8FromCp437(CallerNumber(p)));
}

// The desktop hears of a ringing call once its caller is known (name and
// number both reported, or a ring after a report with one of them) and
// screening let it ring.
void NoticeWhenKnown(Program& p) {
  Listening& l = p.listen;
  if (l.noticed || l.phase != CallPhase::kRinging || !l.judged) return;
  if (!CallerReported(l.reader.Heard()) || !l.watch.CompleteByLines()) return;
  l.noticed = true;
  Notice(p, CallNotice::kIncoming);
}

// Takes what waits on the port and reads it. `waited`: it came while the list
// was away. True when it was news of a call.
bool TakeModemBytes(Program& p, bool waited) {
  Listening& l = p.listen;
  if (!l.port || l.port->Waiting() == 0) return false;
  const std::string bytes = l.port->Take(l.port->Waiting());
  const Millis now = p.machine.MonotonicMs();
  const CallerIdNews news = l.watch.Feed(
      l.reader, bytes, now, {l.primer ? &*l.primer : nullptr, l.blocker ? &*l.blocker : nullptr});
  if (!news.Any()) return false;
  // What waited came after the list was left; after a longer absence it may
  // be old, and only a new ring says the call still rings.
  const bool stale = waited && now - l.awayMs >= kRingsStopMs;
  if (l.phase == CallPhase::kNone) {
    l.rules = ReadBlockRules();
    l.screens = ScreeningActive(l.rules, l.screening);
    l.judged = false;
    l.phase = stale ? CallPhase::kUnsure : CallPhase::kRinging;
    l.firstHeard = waited ? l.awayTime : p.machine.Now();
    l.lastRingMs = now;
    if (waited && !stale) l.lastRingMs = l.awayMs;
  } else if (news.rings > 0 && !waited) {
    if (l.phase == CallPhase::kUnsure) l.phase = CallPhase::kRinging;
    l.lastRingMs = now;
  } else if (news.rings > 0) {
    l.lastRingMs = stale ? now : std::max(l.lastRingMs, l.awayMs);
  }
  return true;
}

// Sends what the modem's preparation has due.
void Prime(Program& p) {
  Listening& l = p.listen;
  if (!l.primer || !l.port) return;
  const std::string out = l.primer->Advance(p.machine.MonotonicMs());
  if (!out.empty()) l.port->Send(out);
  if (l.primer->Done()) l.primer.reset();
}

bool RingsStopped(const Program& p) {
  const Listening& l = p.listen;
  return l.phase != CallPhase::kNone && l.phase != CallPhase::kBlocked &&
         p.machine.MonotonicMs() >= l.lastRingMs + kRingsStopMs;
}

Millis NextDue(const Program& p) {
  const Listening& l = p.listen;
  Millis due = l.primer ? l.primer->Due() : kNoDeadline;
  if (l.phase != CallPhase::kNone && l.phase != CallPhase::kBlocked) {
    due = std::min(due, l.lastRingMs + kRingsStopMs);
  }
  if (l.phase != CallPhase::kNone && !l.judged) due = std::min(due, l.watch.Due());
  if (l.blocker) due = std::min(due, l.blocker->Due());
  return due;
}

// The call is over: the next ring starts a new one.
void ForgetCall(Listening& l) {
  l.phase = CallPhase::kNone;
  l.reader.NextCall();
  l.watch.NextCall();
  l.judged = false;
  l.lookedUp.clear();
  l.listName.clear();
  l.others.reset();
  l.noticed = false;
}

// Sends the blocked caller away: the commands start now, and the call is
// logged on the next wake-up.
void BlockCall(Program& p, const Verdict& v) {
  Listening& l = p.listen;
  const std::string name = v.logName.empty() ? CallerName(p) : v.logName;
  const LocalTime t = CallTime(p);
  l.phase = CallPhase::kBlocked;
  l.blockedRecord = UntakenCallRecord(name, ShownNumber(l.reader.Heard().number), DateText(t),
                                      TimeText(t), kBlockedNote);
  l.note = CallNote("Blocked call: ", l.blockedRecord->logName, t);
  p.notices->Show(CallNotice::kBlocked, Utf8FromCp437(l.blockedRecord->logName),
                  Utf8FromCp437(CallerNumber(p)));
  l.blocker.emplace(l.blockAction);
}

// Screening's verdict once the report is whole; a call found after a longer
// absence may be over already and is let be.
void Judge(Program& p) {
  Listening& l = p.listen;
  if (l.phase == CallPhase::kNone || l.judged) return;
  if (l.screens && !l.watch.Complete(p.machine.MonotonicMs())) return;
  l.judged = true;
  if (!l.screens || l.phase == CallPhase::kUnsure) return;
  CallerName(p);  // looks the number up in the lists
  const Verdict v = ScreenCaller(l.rules, l.screening, CallerToScreen(l.reader.Heard()), l.listName,
                                 p.lineCountry ? &*p.lineCountry : nullptr);
  if (v.blocked) BlockCall(p, v);
}

// Sends what the blocking has due; once it is done the call is over.
void Unblock(Program& p) {
  Listening& l = p.listen;
  if (!l.blocker || !l.port) return;
  const std::string out = l.blocker->Advance(p.machine.MonotonicMs());
  if (!out.empty()) l.port->Send(out);
  if (!l.blocker->Done()) return;
  l.blocker.reset();
  ForgetCall(l);
}

// Reads the port and moves the preparation on; a port that fails or hangs
// up ends listening. True when the port went.
bool Serve(Program& p, bool waited) {
  Listening& l = p.listen;
  if (!l.port) return false;
  try {
    if (l.port->Dead()) throw Failure("the modem hung up");
    TakeModemBytes(p, waited);
    Prime(p);
    Judge(p);
    NoticeWhenKnown(p);
    Unblock(p);
  } catch (const Failure&) {
    ForgetLostPort(p);
    return true;
  }
  return false;
}

void LogMissedCall(Program& p) {
  Listening& l = p.listen;
  const std::string name = CallerName(p);
  const LocalTime t = CallTime(p);
  const CallRecord r = MissedCallRecord(name, CallerNumber(p), DateText(t), TimeText(t));
  if (CallerReported(l.reader.Heard())) {
    if (!l.noticed) Notice(p, CallNotice::kIncoming);  // it rang too briefly to be told
    Notice(p, CallNotice::kMissed);
  }
  ForgetCall(l);
  l.note = CallNote("Missed call: ", r.logName, t);
  AppendLogRecord(p, r);
}

Step AnswerCall(Program& p);
Step LetItRing(Program& p);

// The caller's window's keys: each one's caption (on its row of the window)
// and the step it leads to.
struct CallerKey {
  int key;
  const char* caption;
  int row;
  Step next;
};
constexpr CallerKey kCallerKeys[] = {
    {key::kEnter, "ENTER: the handset is lifted", 5, AnswerCall},
    {key::kEsc, "ESC: let it ring", 6, LetItRing},
};

void DrawCallerWindow(Program& p) {
  WindRez& w = p.tk.wind;
  const CallerId& id = p.listen.reader.Heard();
  w.RemoveWindow(kCallerWindow, 1);
  w.OpenWindow(kCallerWindow, "", kCallerTop, kCallerLeft, kCallerWidth, kCallerRows, kCallerColour,
               kCallerBorder);
  const bool reported = !id.number.empty() || !id.name.empty();
  if (!reported) {
    w.WindowPrint("The telephone is ringing.", 1, kLeftColumn);
  } else {
    w.WindowPrint("A call is coming in:", 1, kLeftColumn);
    w.WindowPrint(CallerName(p).substr(0, kCallerWidth - 4), 2, kLeftColumn);
    const std::string number = CallerNumber(p);
    if (!number.empty()) {
      w.WindowPrint(("Telephone number: " + number).substr(0, kCallerWidth - 4), 3, kLeftColumn);
    }
  }
  const LocalTime t = CallTime(p);
  w.WindowPrint(DigitsAsLetterO(FormatLogDate(DateText(t))) + "  " + ShortTime(t), 4, kLeftColumn);
  for (const CallerKey& k : kCallerKeys) w.WindowPrint(k.caption, k.row, kLeftColumn);
}

void CloseCallerWindow(Program& p) { p.tk.wind.RemoveWindow(kCallerWindow, 1); }

// ENTER on the window: the call is timed under the caller's name.
Step AnswerCall(Program& p) {
  Listening& l = p.listen;
  CloseCallerWindow(p);
  const std::string name = CallerName(p);
  CallState& c = p.call;
  c.name = name;
  c.logName = name.empty() ? kIncomingCall : name;
  const std::string number = CallerNumber(p);
  c.dialText = number.empty() ? kIncomingCall : number;
  c.note = kIncomingCall;
  ForgetCall(l);
  StopListening(p);
  return TimeTakenCall(p);
}

// ESC on the window: the call rings on unanswered, seen.
Step LetItRing(Program& p) {
  p.listen.phase = CallPhase::kSeen;
  CloseCallerWindow(p);
  return MainListDirect;
}

// telorin.conf's screening settings; a bad line is told on row 25 and no call
// is screened.
void ReadScreening(Listening& l) {
  const HouseConfRead read = ReadHouseConf();
  l.screening = read.problem ? Screening::kOff : read.conf.screening;
  l.blockAction = read.conf.blockAction;
  if (read.problem) {
    l.note = *read.problem;
  } else if (const BlockRules rules = ReadBlockRules(); !rules.problems.empty()) {
    l.note = rules.problems.front();
  }
}

}  // namespace

void ResumeListening(Program& p) { p.listen.tried = false; }

void StopListening(Program& p) {
  p.listen.port.reset();
  p.listen.primer.reset();
  p.listen.blocker.reset();
  if (p.listen.phase == CallPhase::kBlocked) ForgetCall(p.listen);
  p.listen.tried = false;  // the next showing of the list opens it again
}

void LogUnansweredCall(Program& p) {
  if (p.listen.phase != CallPhase::kNone) LogMissedCall(p);
}

void LeaveList(Program& p) {
  p.listen.awayMs = p.machine.MonotonicMs();
  p.listen.awayTime = p.machine.Now();
}

void Listen(Program& p) {
  if (!p.listenForCalls) return;
  Listening& l = p.listen;
  // Back from a dial attempt that left the dial loop's port open: listening
  // needs the port more.
  if (p.port) {
    CloseSerialPort(p);
    l.tried = false;
  }
  const int portNumber = p.settings().comPortNumber;
  const long baud = RoundedValue(p.settings().baudRate);
  if (l.port && (l.portNumber != portNumber || l.baud != baud)) StopListening(p);  // reconfigured
  if (!l.port && !l.tried) {
    l.tried = true;
    try {
      l.portNumber = portNumber;
      l.baud = baud;
      l.port = p.machine.OpenSerialPort(portNumber, PortSpeed(p.settings()));
      l.primer.emplace(PlanInitString(p.settings()));
      l.reader.NewPort();
      ReadScreening(l);
    } catch (const Failure&) {
      ForgetLostPort(p);
    }
  }
  Serve(p, true);
  PickWake wake;
  // A port that goes is only told (on row 25); it needs no step of its own.
  wake.note = [&p] { return std::exchange(p.listen.note, {}); };
  if (l.port || l.phase != CallPhase::kNone) {
    wake.check = [&p] {
      Serve(p, false);
      const Listening& heard = p.listen;
      return (heard.phase == CallPhase::kRinging && heard.judged) || RingsStopped(p) ||
             heard.blockedRecord;
    };
    wake.due = [&p] { return NextDue(p); };
  }
  p.tk.scroll.SetPickWake(std::move(wake));
}

Step AfterWake(Program& p) {
  Listening& l = p.listen;
  if (l.blockedRecord) {
    const CallRecord r = *std::exchange(l.blockedRecord, std::nullopt);
    AppendLogRecord(p, r);
  }
  if (l.phase == CallPhase::kRinging && l.judged && !RingsStopped(p)) return IncomingCallWindow;
  if (RingsStopped(p)) LogMissedCall(p);
  return {};
}

Step IncomingCallWindow(Program& p) {
  Kb& kb = p.tk.kb;
  DrawCallerWindow(p);
  for (;;) {
    const int key = kb.ReadKey();
    if (const CallerKey* k = std::ranges::find(kCallerKeys, key, &CallerKey::key);
        k != std::end(kCallerKeys))
      return k->next;
    if (key != 0) continue;
    kb.PollMouse();
    const std::string before = CallerName(p) + CallerNumber(p);
    if (Serve(p, false)) {
      CloseCallerWindow(p);
      return MainListDirect;
    }
    if (RingsStopped(p)) {
      CloseCallerWindow(p);
      LogMissedCall(p);
      return MainListDirect;
    }
    if (CallerName(p) + CallerNumber(p) != before) DrawCallerWindow(p);
    p.machine.Idle(NextDue(p));
  }
}

}  // namespace telorin
