#include "dialer/incoming.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "dialer/call.h"
#include "dialer/dial_loop.h"
#include "dialer/end_call.h"
#include "dialtext/call_log.h"
#include "dialtext/caller_id.h"
#include "dialtext/date_time_text.h"
#include "dialtext/modem_plan.h"
#include "platform/clock_text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/keycodes.h"
#include "program/state.h"
#include "screens/main_list.h"
#include "store/caller_lookup.h"
#include "store/phone_list.h"
#include "toolkit/codes.h"

namespace telorin {
namespace {

// The call's window over the list.
constexpr Slot kCallerWindow = slot::kCaller;
constexpr Colour kCallerColour = palette::kWhiteOnRed;
constexpr Border kCallerBorder = border::kDoubleShadowed;
constexpr int kCallerTop = 11, kCallerLeft = 16, kCallerWidth = 50, kCallerRows = 8;
constexpr int kLeftColumn = 2;

// Rings come every 6 seconds or so: none for this long and the call is over.
constexpr Millis kRingsStopMs = 8000;

// Row 25's width, for the missed call's note.
constexpr std::size_t kNoteRoom = 80;

constexpr const char* kNoModem = "No modem: caller ID is off until the list is shown again.";

void Silence(Program& p) {
  Listening& l = p.listen;
  // A call that rang can no longer be heard: it is not shown again, and it is
  // logged when its rings would have stopped.
  if (l.phase == CallPhase::kRinging) l.phase = CallPhase::kSeen;
  l.port.reset();
  l.primer.reset();
  l.note = kNoModem;
}

// The name to show and log: the lists', else the network's, else none.
std::string CallerName(Program& p) {
  Listening& l = p.listen;
  const CallerId& id = l.reader.Heard();
  if (id.number != l.lookedUp) {
    l.lookedUp = id.number;
    if (!l.others) l.others.emplace(ListFileName(p));
    if (id.number.empty())
      l.listName.clear();
    else if (p.lineCountry)
      l.listName = ListNameForNumber(p.phoneList, *l.others, id.number, *p.lineCountry);
    else
      l.listName = ListNameForNumber(p.phoneList, *l.others, id.number);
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

bool CallerReported(const CallerId& id) { return !id.number.empty() || !id.name.empty(); }

void Notice(Program& p, CallNotice kind) {
  p.notices->Show(kind, Utf8FromCp437(CallerName(p)), Utf8FromCp437(CallerNumber(p)));
}

// The desktop hears of a ringing call once its caller is known: name and
// number both reported, or a ring after a report with one of them.
void NoticeWhenKnown(Program& p, bool ringAfterReport) {
  Listening& l = p.listen;
  const CallerId& id = l.reader.Heard();
  if (l.noticed || l.phase != CallPhase::kRinging || !CallerReported(id)) return;
  if ((id.number.empty() || id.name.empty()) && !ringAfterReport) return;
  l.noticed = true;
  Notice(p, CallNotice::kIncoming);
}

// Feeds the reader a line at a time, so that a ring that followed a report
// is known however the bytes were cut.
CallerIdNews FeedByLines(CallerIdReader& reader, std::string_view bytes, bool& ringAfterReport) {
  CallerIdNews news;
  ringAfterReport = false;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size() - 1) + 1;
    const bool reported = CallerReported(reader.Heard());
    const CallerIdNews n = reader.Feed(bytes.substr(0, end));
    if (reported && n.rings > 0) ringAfterReport = true;
    news.rings += n.rings;
    news.fields += n.fields;
    bytes.remove_prefix(end);
  }
  return news;
}

// Takes what waits on the port and reads it. `waited`: it came while the list
// was away. True when it was news of a call.
bool TakeModemBytes(Program& p, bool waited) {
  Listening& l = p.listen;
  if (!l.port || l.port->Waiting() == 0) return false;
  const std::string bytes = l.port->Take(l.port->Waiting());
  if (l.primer) l.primer->Feed(bytes);
  bool ringAfterReport = false;
  const CallerIdNews news = FeedByLines(l.reader, bytes, ringAfterReport);
  if (!news.Any()) return false;
  const Millis now = p.machine.MonotonicMs();
  // What waited came after the list was left; after a longer absence it may
  // be old, and only a new ring says the call still rings.
  const bool stale = waited && now - l.awayMs >= kRingsStopMs;
  if (l.phase == CallPhase::kNone) {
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
  NoticeWhenKnown(p, ringAfterReport);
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
  return l.phase != CallPhase::kNone && p.machine.MonotonicMs() >= l.lastRingMs + kRingsStopMs;
}

Millis NextDue(const Program& p) {
  const Listening& l = p.listen;
  Millis due = l.primer ? l.primer->Due() : kNoDeadline;
  if (l.phase != CallPhase::kNone) due = std::min(due, l.lastRingMs + kRingsStopMs);
  return due;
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
  } catch (const Failure&) {
    Silence(p);
    return true;
  }
  return false;
}

// The call is over: the next ring starts a new one.
void ForgetCall(Listening& l) {
  l.phase = CallPhase::kNone;
  l.reader.NextCall();
  l.lookedUp.clear();
  l.listName.clear();
  l.others.reset();
  l.noticed = false;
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
  // The name gives way to the time.
  const std::string time = ", " + ShortTime(t);
  const std::string head = "Missed call: ";
  l.note = head + r.logName.substr(0, kNoteRoom - head.size() - time.size()) + time;
  AppendLogRecord(p, r);
}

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
  w.WindowPrint("ENTER: the handset is lifted", 5, kLeftColumn);
  w.WindowPrint("ESC: let it ring", 6, kLeftColumn);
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

}  // namespace

void ResumeListening(Program& p) { p.listen.tried = false; }

void StopListening(Program& p) {
  p.listen.port.reset();
  p.listen.primer.reset();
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
  if (!p.CallerId) return;
  Listening& l = p.listen;
  // Back from a dial attempt that left the dial loop's port open: listening
  // needs the port more.
  if (p.port) {
    CloseEveryFile(p);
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
    } catch (const Failure&) {
      Silence(p);
    }
  }
  Serve(p, true);
  PickWake wake;
  // A port that goes is only told (on row 25); it needs no step of its own.
  wake.note = [&p] { return std::exchange(p.listen.note, {}); };
  if (l.port || l.phase != CallPhase::kNone) {
    wake.check = [&p] {
      Serve(p, false);
      return p.listen.phase == CallPhase::kRinging || RingsStopped(p);
    };
    wake.due = [&p] { return NextDue(p); };
  }
  p.tk.scroll.SetPickWake(std::move(wake));
}

Step AfterWake(Program& p) {
  Listening& l = p.listen;
  if (l.phase == CallPhase::kRinging && !RingsStopped(p)) return IncomingCallWindow;
  if (RingsStopped(p)) LogMissedCall(p);
  return {};
}

Step IncomingCallWindow(Program& p) {
  Listening& l = p.listen;
  Kb& kb = p.tk.kb;
  DrawCallerWindow(p);
  for (;;) {
    const int key = kb.ReadKey();
    if (key == key::kEnter) return AnswerCall;
    if (key == key::kEsc) {
      l.phase = CallPhase::kSeen;
      CloseCallerWindow(p);
      return MainListDirect;
    }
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
