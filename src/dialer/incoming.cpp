#include "dialer/incoming.h"

#include <algorithm>
#include <string>
#include <utility>

#include "dialer/call.h"
#include "dialer/dial_loop.h"
#include "dialer/end_call.h"
#include "dialtext/call_log.h"
#include "dialtext/call_watch.h"
#include "dialtext/date_time_text.h"
#include "dialtext/modem_plan.h"
#include "platform/clock_text.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "program/colours.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "store/house_conf.h"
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

// Row 25's width, for the missed call's note.
constexpr std::size_t kNoteRoom = 80;

constexpr const char* kNoModem = "No modem: caller ID is off until the list is shown again.";

void ForgetLostPort(Program& p) {
  Listening& l = p.listen;
  l.call.PortLost(p.machine.Now());
  l.port.reset();
  l.note = kNoModem;
}

// The name to show and log: the lists', else the network's, else none.
std::string CallerName(Program& p) { return p.listen.call.Name(); }

// The number to show and log, cut to what a list's number holds.
std::string CallerNumber(const Program& p) { return p.listen.call.Number(); }

LocalTime CallTime(const Program& p) { return p.listen.call.CallTime(p.machine.Now()); }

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

// Shows the desktop notices the call has due and takes the calls that ended:
// a blocked one is told now and logged on the next wake-up, an unanswered
// one is told and logged now.
void TakeCallNews(Program& p) {
  Listening& l = p.listen;
  l.call.ShowNotices(*p.notices);
  for (const EndedCall& e : l.call.TakeEnded()) {
    if (e.kind == EndedCall::Kind::kBlocked) {
      l.note = CallNote("Blocked call: ", e.record.logName, e.time);
      l.blockedRecord = e.record;
    } else {
      l.note = CallNote("Missed call: ", e.record.logName, e.time);
      AppendLogRecord(p, e.record);
    }
  }
}

// Takes what waits on the port and reads it. `waited`: it came while the list
// was away.
void TakeModemBytes(Program& p, bool waited) {
  Listening& l = p.listen;
  if (!l.port || l.port->Waiting() == 0) return;
  const std::string bytes = l.port->Take(l.port->Waiting());
  std::optional<Away> away;
  if (waited) away = Away{l.awayMs, l.awayTime};
  l.call.Feed(bytes, p.machine.MonotonicMs(), p.machine.Now(), away);
}

void Send(Listening& l, const std::string& out) {
  if (!out.empty()) l.port->Send(out);
}

bool RingsStopped(const Program& p) { return p.listen.call.RingsStopped(p.machine.MonotonicMs()); }

Millis NextDue(const Program& p) { return p.listen.call.Due(); }

// Reads the port, moves the preparation on, screens the call and sends what
// the blocking has due; a port that fails or hangs up ends listening. True
// when the port went.
bool Serve(Program& p, bool waited) {
  Listening& l = p.listen;
  if (!l.port) return false;
  try {
    if (l.port->Dead()) throw Failure("the modem hung up");
    TakeModemBytes(p, waited);
    Send(l, l.call.Prime(p.machine.MonotonicMs()));
    const std::string out = l.call.Advance(p.machine.MonotonicMs(), p.machine.Now());
    TakeCallNews(p);
    Send(l, out);
  } catch (const Failure&) {
    ForgetLostPort(p);
    return true;
  }
  return false;
}

void LogMissedCall(Program& p) {
  p.listen.call.EndUnanswered(p.machine.Now());
  TakeCallNews(p);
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
  w.RemoveWindow(kCallerWindow, 1);
  w.OpenWindow(kCallerWindow, "", kCallerTop, kCallerLeft, kCallerWidth, kCallerRows, kCallerColour,
               kCallerBorder);
  if (!p.listen.call.Reported()) {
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
  l.call.Answered();
  StopListening(p);
  return TimeTakenCall(p);
}

// ESC on the window: the call rings on unanswered, seen.
Step LetItRing(Program& p) {
  p.listen.call.Seen();
  CloseCallerWindow(p);
  return MainListDirect;
}

// telorin.conf's screening settings; a bad line is told on row 25 and no call
// is screened.
void ReadScreening(Listening& l) {
  const HouseConfRead read = ReadHouseConf();
  l.call.SetScreening(read.problem ? Screening::kOff : read.conf.screening, read.conf.blockAction);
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
  p.listen.call.Closed();
  p.listen.tried = false;  // the next showing of the list opens it again
}

void LogUnansweredCall(Program& p) {
  if (p.listen.call.phase() != CallWatch::Phase::kNone) LogMissedCall(p);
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
      l.call.Opened(PlanInitString(p.settings()));
      ReadScreening(l);
    } catch (const Failure&) {
      ForgetLostPort(p);
    }
  }
  Serve(p, true);
  PickWake wake;
  // A port that goes is only told (on row 25); it needs no step of its own.
  wake.note = [&p] { return std::exchange(p.listen.note, {}); };
  if (l.port || l.call.phase() != CallWatch::Phase::kNone) {
    wake.check = [&p] {
      Serve(p, false);
      return p.listen.call.Waits() || RingsStopped(p) || p.listen.blockedRecord;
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
  if (l.call.Waits() && !RingsStopped(p)) return IncomingCallWindow;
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
