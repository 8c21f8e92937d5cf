/*
 * Turns received bytes and scripted calls into output ordered by due time; it reads no clock, the
 * caller passes `now` in. Receive gathers a command line and runs it at the carriage return;
 * answers and dial results go through Queue into `out_`, and TakeWrites hands out what is due.
 * Incoming calls wait apart in `line_events_` until their moment, because the hook state at that
 * moment decides whether they are heard. Taking output also changes state: the modem goes online
 * only when the last piece of a connect result has been taken, so the caller has to keep
 * collecting.
 */
#include "modemsim/modem_sim.h"

#include <algorithm>
#include <utility>

#include "platform/letters.h"

namespace telorin::modemsim {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kBackspace = 8;
constexpr char kDelete = 127;

// Power-on values of the registers the modem documents.
constexpr std::pair<int, int> kRegisterDefaults[] = {
    {2, 43}, {3, 13}, {4, 10},  {5, 8},   {6, 2},   {7, 50},
    {8, 2},  {9, 6},  {10, 14}, {11, 95}, {12, 50},
};

bool IsLetter(char c) { return UpperLetter(c) >= 'A' && UpperLetter(c) <= 'Z'; }

// Reads the decimal number at text[i] (0 when there is none), moving i past it.
int ReadNumber(std::string_view text, std::size_t& i) {
  int v = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // The cap keeps `v * 10` far from overflow however many digits arrive, and the digits past it
    // are still consumed: "123456" gives 9999 with `i` after the 6.
    v = std::min(v * 10 + (text[i] - '0'), 9999);
    ++i;
  }
  return v;
}

bool IsConnect(int code) { return code == kConnect || code == kConnect1200 || code >= 9; }

}  // namespace

ModemSim::ModemSim() { Reset(); }

// Each of these three setters writes the stored profile as well as the live flag, so a later Reset
// brings the value back instead of undoing it.
void ModemSim::SetEcho(bool on) { profile_.echo = echo_ = on; }
void ModemSim::SetVerbose(bool words) { profile_.verbose = verbose_ = words; }
void ModemSim::SetQuiet(bool quiet) { profile_.quiet = quiet_ = quiet; }

void ModemSim::ScriptDials(std::vector<Reply> replies) {
  script_.assign(std::make_move_iterator(replies.begin()), std::make_move_iterator(replies.end()));
}

void ModemSim::Reset() {
  echo_ = profile_.echo;
  verbose_ = profile_.verbose;
  quiet_ = profile_.quiet;
  callerIdOn_ = false;
  // Registers missing from the defaults table read as 0. The service class, queued output and
  // scripted calls are not touched by a reset.
  regs_.fill(0);
  for (auto [n, v] : kRegisterDefaults) regs_[static_cast<std::size_t>(n)] = v;
  offHook_ = false;
}

void ModemSim::Record(std::string_view bytes, Millis now) {
  for (char b : bytes) {
    // Reading the last byte of the last chunk is valid because a chunk gets its first byte right
    // after it is added. "AT\rATZ\r" received at one moment makes two chunks.
    if (received_.empty() || received_.back().at != now || received_.back().bytes.back() == kCr) {
      received_.push_back(Chunk{now, {}});
    }
    received_.back().bytes += b;
  }
}

std::string ModemSim::ReceivedBytes() const {
  std::string all;
  for (const Chunk& c : received_) all += c.bytes;
  return all;
}

// Keeps the output in time order; output due at the same moment keeps the
// order it was queued in.
void ModemSim::Queue(Out out) {
  // Empty text is normally nothing to send, but a dial's last piece must pass through even when
  // quiet mode leaves it empty, or Sent would never end the dial.
  if (out.bytes.empty() && !out.endsDial) return;
  auto later = std::upper_bound(out_.begin(), out_.end(), out.at,
                                [](Millis at, const Out& o) { return at < o.at; });
  out_.insert(later, std::move(out));
}

void ModemSim::Receive(std::string_view bytes, Millis now) {
  // Recording comes before every check, so bytes a silent or online modem ignores still show up in
  // the record.
  Record(bytes, now);
  if (silent_) return;
  for (char b : bytes) {
    if (online_) continue;  // data for the far end
    if (dialPending_) {
      // This clears `dialPending_`, so only one byte is swallowed: the rest of the same `bytes` is
      // read as command text again.
      AbortDial(now);
      continue;
    }
    if (echo_) Queue(Out{now, std::string(1, b)});
    if (b == kCr) {
      RunLine(now);
    } else if (b == kLf) {
      // not part of a command
    } else if (b == kBackspace || b == kDelete) {
      if (!line_.empty()) line_.pop_back();
    } else if (line_.size() < kMaxLine) {
      line_ += b;
    } else {
      // The first 255 characters stay in `line_`, so RunLine can still find the "AT" and answer
      // ERROR. Backspace does not clear the flag; it lasts until the carriage return or DropDtr.
      overflow_ = true;
    }
  }
}

void ModemSim::RunLine(Millis now) {
  // Both members are emptied before any return below, so a rejected line leaves nothing behind for
  // the next one.
  std::string line = std::exchange(line_, {});
  bool overflow = std::exchange(overflow_, false);
  // Whatever precedes the "AT" (or "at") is noise; a line without one is
  // not a command.
  std::size_t start = std::min(line.find("AT"), line.find("at"));
  // npos is the largest size_t, so the minimum is the earlier match, and npos only when both are
  // absent. Mixed case ("At") matches neither and gets no answer at all.
  if (start == std::string::npos) return;
  if (overflow) {
    Queue(Out{now + replyDelay_, ResultText(kError)});
    return;
  }
  RunCommands(std::string_view(line).substr(start + 2), now);
}

// Walks the line one command at a time, with `i` at the next unread character. The first failure
// ends the loop, but commands already run keep their effect. Information text gathers in `info`
// and goes out together with the final result, or ahead of a dial or answer.
void ModemSim::RunCommands(std::string_view body, Millis now) {
  std::string info;
  std::size_t i = 0;
  bool ok = true;
  while (ok && i < body.size()) {
    char c = UpperLetter(body[i]);
    if (c == ' ') {
      ++i;
      continue;
    }
    if (c == 'D') {
      Queue(Out{now + replyDelay_, info});
      StartDial(body.substr(i + 1), now);
      return;
    }
    if (c == 'A') {
      // Answer: off hook, and no result until the far end's handshake,
      // which never comes; any byte gives up (NO CARRIER), as with a dial.
      Queue(Out{now + replyDelay_, info});
      offHook_ = true;
      TakeCall(now);
      dialPending_ = true;
      pendingCode_ = -1;
      return;
    }
    if (c == 'Z') {  // the rest of the line is not read
      // The result below is built after this, so it already follows the restored verbose and quiet
      // settings.
      Reset();
      break;
    }
    ++i;
    if (c == 'S') {
      int n = ReadNumber(body, i);
      // The limit keeps `n` inside the 256 registers. A bare "S7" at the end of the line, with
      // neither "=" nor "?", is an error.
      if (n > 255 || i >= body.size()) {
        ok = false;
      } else if (body[i] == '=') {
        ++i;
        regs_[static_cast<std::size_t>(n)] = std::min(ReadNumber(body, i), 255);
      } else if (body[i] == '?') {
        ++i;
        std::string v = std::to_string(regs_[static_cast<std::size_t>(n)]);
        // Pads to three digits: 7 is shown as "007", 43 as "043".
        info += InfoText(std::string(3 - std::min<std::size_t>(v.size(), 3), '0') + v);
      } else {
        ok = false;
      }
      continue;
    }
    if (c == '+' || c == '#') {
      ok = CallerIdCommand(body, i);
      continue;
    }
    if (c == '&' || c == '\\' || c == '%') {  // extended commands: accepted
      if (i >= body.size() || !IsLetter(body[i])) {
        ok = false;
        continue;
      }
      ++i;
      // Called only to move `i` past the number; the value is not used.
      ReadNumber(body, i);
      continue;
    }
    if (!IsLetter(c)) {
      ok = false;
      continue;
    }
    // The commands that switch something; every other letter is accepted.
    static constexpr std::pair<char, bool ModemSim::*> kSwitches[] = {
        {'E', &ModemSim::echo_},
        {'V', &ModemSim::verbose_},
        {'Q', &ModemSim::quiet_},
        {'H', &ModemSim::offHook_},
    };
    // A missing number counts as 0, so "ATE" equals "ATE0" and "ATH" hangs up.
    int v = ReadNumber(body, i);
    for (auto [letter, field] : kSwitches) {
      if (c == letter) this->*field = v != 0;
    }
    if (c == 'H' && v != 0) TakeCall(now);
  }
  // Switches set on this line already shape its own result: "ATV0" is answered in numeric form.
  Queue(Out{now + replyDelay_, info + ResultText(ok ? kOk : kError)});
}

// "+VCID=n" or "#CID=n" (n 0 to 2) at body[i], the sign already read.
// False (ERROR) for any other such command, a query among them, or one this
// modem lacks.
bool ModemSim::CallerIdCommand(std::string_view body, std::size_t& i) {
  const char sign = body[i - 1];
  std::string name;
  while (i < body.size() && IsLetter(body[i])) name += UpperLetter(body[i++]);
  if (sign == '+' && name == "FCLASS") {
    // The digit is required because ReadNumber would turn an empty value into 0, and "+FCLASS="
    // would then pass as class 0.
    if (i + 1 >= body.size() || body[i] != '=' || !IsDigit(body[i + 1])) return false;
    ++i;
    const int v = ReadNumber(body, i);
    if (v > 2) return false;
    faxClass_ = v;
    return true;
  }
  const bool known =
      (sign == '+' && name == "VCID" && callerIdCommands_ == CallerIdCommands::kBoth) ||
      (sign == '#' && name == "CID" && callerIdCommands_ != CallerIdCommands::kNone);
  if (!known || i >= body.size()) return false;
  if (body[i] == '=') {
    ++i;
    if (i >= body.size() || !IsDigit(body[i])) return false;
    const int v = ReadNumber(body, i);
    if (v > 2) return false;
    callerIdOn_ = v != 0;
    return true;
  }
  return false;
}

void ModemSim::ScriptCall(IncomingCall call) {
  std::vector<LineEvent> events;
  const int id = calls_++;
  // With the first RING at 1000 and 6000 between rings, a spaced report is due at 2500 and a tight
  // one at 1000. The tight report is added first, and the insertion below keeps equal times in
  // order, so it precedes that RING.
  const Millis reportAt = call.spaced ? call.at + call.ringEveryMs / 4 : call.at;
  events.push_back(LineEvent{reportAt, false, call, id});
  for (int k = 0; k < call.rings; ++k) {
    // A tight report goes just before the first RING.
    events.push_back(LineEvent{call.at + k * call.ringEveryMs, true, {}, id});
  }
  for (LineEvent& e : events) {
    auto later = std::upper_bound(line_events_.begin(), line_events_.end(), e.at,
                                  [](Millis at, const LineEvent& o) { return at < o.at; });
    line_events_.insert(later, std::move(e));
  }
}

// Events due exactly at `now` are kept; QueueLineEvents still delivers those.
void ModemSim::SkipLineEvents(Millis now) {
  while (!line_events_.empty() && line_events_.front().at < now) line_events_.pop_front();
}

std::string ModemSim::ReportText(const IncomingCall& call) const {
  const char* eq = call.spaced ? " = " : "=";
  const std::string end{kCr, kLf};
  std::string text;
  auto tag = [&](const char* name, const std::string& value) {
    text += (call.spaced ? "" : end) + name + eq + value + end;
  };
  tag("DATE", call.date);
  tag("TIME", call.time);
  if (call.spaced) {
    tag("NMBR", call.number);
    if (!call.name.empty()) tag("NAME", call.name);
  } else {
    if (!call.name.empty()) tag("NAME", call.name);
    tag("NMBR", call.number);
    tag("ANID", "<NONE>");
    tag("USER", "<NONE>");
  }
  return text;
}

// Off hook while the call last heard still rings: it is taken, and the
// caller, answered, stops ringing.
void ModemSim::TakeCall(Millis now) {
  // A call counts as taken only if some of its events were still waiting, so one whose last RING
  // has already gone out is not recorded. Ids start at 0, so a `heardCall_` of -1 matches no
  // event.
  const auto before = line_events_.size();
  std::erase_if(line_events_, [&](const LineEvent& e) { return e.id == heardCall_; });
  if (heardCall_ >= 0 && line_events_.size() != before) taken_.push_back({now, heardNumber_});
  heardCall_ = -1;
}

// Makes the line events due by `now` into output, in time order with the rest.
void ModemSim::QueueLineEvents(Millis now) {
  while (!line_events_.empty() && line_events_.front().at <= now) {
    LineEvent e = std::move(line_events_.front());
    line_events_.pop_front();
    // The hook state is tested when the event falls due, and a missed event is dropped, not
    // postponed.
    if (offHook_ || online_ || silent_) continue;  // the caller hears busy
    // Forgetting the previous caller matters for spaced reports: a call taken between its first
    // RING and its report is recorded with an empty number. The number is noted even while caller
    // ID is off.
    if (e.id != heardCall_) heardNumber_.clear();
    heardCall_ = e.id;
    if (!e.ring) heardNumber_ = e.call.number;
    if (e.ring) {
      Queue(Out{e.at, ResultText(kRing)});
    } else if (callerIdOn_) {
      Queue(Out{e.at, ReportText(e.call)});
    }
  }
}

void ModemSim::StartDial(std::string_view text, Millis now) {
  Dial d;
  d.at = now;
  d.text = std::string(text);
  std::size_t semicolon = text.find(';');
  d.holdsLine = semicolon != std::string_view::npos;
  d.number = DialledDigitsOf(text.substr(0, semicolon));
  dials_.push_back(d);
  offHook_ = true;
  // A held line uses up no scripted reply and leaves no dial pending, so the next bytes are read
  // as commands.
  if (d.holdsLine) {
    Queue(Out{now + replyDelay_, ResultText(kOk)});
    return;
  }
  Reply reply = Reply::Silence();
  if (!script_.empty()) {
    reply = std::move(script_.front());
    script_.pop_front();
  } else if (rule_) {
    reply = rule_(d.number);
  }
  dialPending_ = true;
  pendingCode_ = -1;
  std::vector<Piece> pieces;
  if (reply.kind == Reply::Kind::kResult) {
    pendingCode_ = reply.code;
    std::string result = ResultText(reply.code);
    // A ten-byte result with `splitAt` 4 goes out as 4 and 6 bytes; with 0 or 12 it stays whole.
    std::size_t at = reply.splitAt == 0 ? result.size() : std::min(reply.splitAt, result.size());
    pieces.push_back(Piece{reply.afterMs, result.substr(0, at)});
    if (at < result.size()) pieces.push_back(Piece{reply.splitGapMs, result.substr(at)});
  } else if (reply.kind == Reply::Kind::kRaw) {
    pieces = reply.raw;
  } else {
    return;  // silence: the call waits until something is sent
  }
  Millis t = now;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    // Delays add up from piece to piece: 1000 then 200 are due at `now` + 1000 and `now` + 1200.
    // The reply delay is not added here.
    t += std::max<Millis>(pieces[k].afterMs, 0);
    Queue(Out{t, pieces[k].bytes, true, k + 1 == pieces.size()});
  }
}

void ModemSim::AbortDial(Millis now) {
  // Without this the scripted result could still arrive after NO CARRIER. Echoes and other answers
  // stay queued.
  std::erase_if(out_, [](const Out& o) { return o.fromDial; });
  dialPending_ = false;
  offHook_ = false;
  Queue(Out{now + replyDelay_, ResultText(kNoCarrier)});
}

void ModemSim::DropDtr() {
  out_.clear();
  line_.clear();
  overflow_ = false;
  dialPending_ = false;
  offHook_ = false;
  online_ = false;
}

// Ten bits a byte, in microseconds, rounded down: 9600 baud gives 1041. Zero or a negative rate
// turns pacing off.
void ModemSim::SetPace(long baud) { byteUs_ = baud > 0 ? 10'000'000 / baud : 0; }

// Needs a non-empty `out_`; OutAt checks that first.
std::int64_t ModemSim::NextByteUs() const { return std::max(out_.front().at * 1000, lineFreeUs_); }

// A line event counts even if it will produce no bytes, as when off hook; TakeWrites then removes
// it and the time moves on.
Millis ModemSim::NextOutputAt() const { return std::min(OutAt(), LineEventAt()); }

Millis ModemSim::OutAt() const {
  if (out_.empty()) return kNever;
  if (byteUs_ == 0 || out_.front().bytes.empty()) return out_.front().at;
  // Rounded up so that a byte is never handed out early: one free to go at 1041 microseconds is
  // due at 2 ms.
  return (NextByteUs() + 999) / 1000;
}

// The output has gone out whole: a dial's last piece ends the dial.
void ModemSim::Sent(const Out& o) {
  if (!o.endsDial) return;
  dialPending_ = false;
  // A raw reply leaves the code at -1, so the dial ends with the modem off hook but not online.
  if (pendingCode_ >= 0 && IsConnect(pendingCode_)) {
    online_ = true;
  } else if (pendingCode_ >= 0) {
    offHook_ = false;
  }
}

std::vector<std::string> ModemSim::TakeWrites(Millis now) {
  QueueLineEvents(now);
  std::vector<std::string> writes;
  while (!out_.empty() && OutAt() <= now) {
    Out& front = out_.front();
    if (byteUs_ != 0 && !front.bytes.empty()) {
      // Counted from the byte's own slot and not from `now`, so a late call catches up. At 9600
      // baud, output due at 1000 ms and collected at 1003 yields three bytes, due at 1000, 1002
      // and 1003.
      lineFreeUs_ = NextByteUs() + byteUs_;
      writes.emplace_back(1, front.bytes.front());
      front.bytes.erase(0, 1);
      // The shortened output stays at the front; Sent runs only once its last byte has gone.
      if (!front.bytes.empty()) continue;
    } else if (!front.bytes.empty()) {
      writes.push_back(front.bytes);
    }
    Out o = std::move(front);
    out_.pop_front();
    Sent(o);
  }
  return writes;
}

std::string ModemSim::TakeOutput(Millis now) {
  std::string bytes;
  for (const std::string& w : TakeWrites(now)) bytes += w;
  return bytes;
}

std::string ModemSim::ResultText(int code) const {
  if (quiet_) return {};
  if (!verbose_) return std::to_string(code) + kCr;
  return std::string{kCr, kLf} + std::string(ResultWord(code)) + kCr + kLf;
}

// Unlike ResultText this ignores `quiet_`, so a register query still shows its value in quiet
// mode.
std::string ModemSim::InfoText(const std::string& text) const {
  if (!verbose_) return text + kCr + kLf;
  return std::string{kCr, kLf} + text + kCr + kLf;
}

}  // namespace telorin::modemsim
