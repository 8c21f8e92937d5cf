// A Hayes modem as a pure object: bytes in with the time they arrived, bytes
// out with the time they are due. It echoes, answers AT commands with OK or
// ERROR in word or numeric form, and answers each dial command as a script
// or a rule says. It keeps every byte it received.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "modemsim/reply.h"

namespace telorin::modemsim {

constexpr Millis kNever = std::numeric_limits<Millis>::max();

// Which commands switch caller ID on: AT+VCID=1 and AT#CID=1, only AT#CID=1,
// or none (both are answered with ERROR).
enum class CallerIdCommands { kBoth, kHashOnly, kNone };

// A call coming in on the line: its rings and the caller ID the network sent.
struct IncomingCall {
  Millis at = 0;              // the first RING (with a tight report, its report)
  std::string number;         // NMBR; also "P" or "O"
  std::string name;           // NAME; none sent when empty
  std::string date = "1225";  // DATE, MMDD
  std::string time = "0253";  // TIME, HHMM
  int rings = 4;
  Millis ringEveryMs = 6000;
  // A hardware modem's report: after the first RING, blanks around "=".
  // Otherwise the report comes before the first RING without blanks, with
  // more tags, as a software modem sends it.
  bool spaced = false;
};

class ModemSim {
 public:
  // A command's answer follows its carriage return by this much.
  static constexpr Millis kReplyDelayMs = 20;
  // Longest command line kept; a longer one is answered with ERROR.
  static constexpr std::size_t kMaxLine = 255;

  // Bytes received at one moment. A chunk ends after a carriage return, so
  // each command line is a chunk of its own.
  struct Chunk {
    Millis at = 0;
    std::string bytes;
    friend bool operator==(const Chunk&, const Chunk&) = default;
  };

  struct Dial {
    Millis at = 0;
    std::string text;        // everything after the "D", as sent
    std::string number;      // its digits, "*" and "#"
    bool holdsLine = false;  // ended in ";": back to command mode, no result
  };

  ModemSim();

  // The stored settings, which ATZ returns to; they also take effect now.
  // A new modem echoes and answers in words.
  void SetEcho(bool on);
  void SetVerbose(bool words);
  void SetQuiet(bool quiet);
  // A modem that neither echoes nor answers anything.
  void SetSilent(bool silent) { silent_ = silent; }
  void SetReplyDelay(Millis ms) { replyDelay_ = ms; }
  // Paces the output as a line of `baud` bits per second does (ten bits a
  // byte): one byte at a time, each after the one before it. 0 (the
  // default): each output goes out whole the moment it is due.
  void SetPace(long baud);

  // Replies to the dial commands that do not end in ";", one per attempt in
  // order; once they are used up the rule chooses (by default: silence).
  void ScriptDials(std::vector<Reply> replies);
  void AddDial(Reply reply) { script_.push_back(std::move(reply)); }
  void SetDialRule(DialRule rule) { rule_ = std::move(rule); }

  // Incoming calls. Their rings are sent while the modem is on hook; the
  // report only after caller ID was switched on. Going off hook (ATH1, ATA)
  // while a call rings takes it: its caller hears the answer, and its rings
  // stop.
  void SetCallerIdCommands(CallerIdCommands c) { callerIdCommands_ = c; }
  void ScriptCall(IncomingCall call);
  bool CallerIdOn() const { return callerIdOn_; }
  // The calls taken: when, and the number the call came from.
  struct Taken {
    Millis at = 0;
    std::string number;
    friend bool operator==(const Taken&, const Taken&) = default;
  };
  const std::vector<Taken>& TakenCalls() const { return taken_; }
  // The service class AT+FCLASS=n chose (0 data, 1 fax).
  int FaxClass() const { return faxClass_; }
  // The earliest report or RING of the scripted calls still to come is at
  // `LineEventAt`; `SkipLineEvents` drops those due before `now` (nobody
  // had the port open to hear them).
  Millis LineEventAt() const { return line_events_.empty() ? kNever : line_events_.front().at; }
  void SkipLineEvents(Millis now);

  // The line. Any byte received while a dial command awaits its result
  // aborts the call ("NO CARRIER") and is otherwise dropped, as on a real
  // modem. DropDtr is the port being closed: the modem hangs up, forgets a
  // half-typed command and drops output not yet sent.
  void Receive(std::string_view bytes, Millis now);
  void DropDtr();

  // When the next output byte is due (kNever when none is), and everything
  // due by `now`, oldest first: as one text, or as the modem writes it (one
  // piece per output, one per byte when paced).
  Millis NextOutputAt() const;
  std::string TakeOutput(Millis now);
  std::vector<std::string> TakeWrites(Millis now);

  // Records and state.
  const std::vector<Chunk>& Received() const { return received_; }
  std::string ReceivedBytes() const;
  const std::vector<Dial>& Dials() const { return dials_; }
  bool OffHook() const { return offHook_; }
  bool Online() const { return online_; }
  bool Echo() const { return echo_; }
  bool Verbose() const { return verbose_; }
  int Register(int n) const { return regs_.at(static_cast<std::size_t>(n)); }

 private:
  struct Out {
    Millis at = 0;
    std::string bytes;
    bool fromDial = false;  // part of a dial command's reply
    bool endsDial = false;  // its last piece
  };
  // One RING or report of an incoming call, made into bytes when it is due.
  struct LineEvent {
    Millis at = 0;
    bool ring = false;  // else the report of `call`
    IncomingCall call;
    int id = 0;  // which scripted call
  };
  struct Profile {
    bool echo = true;
    bool verbose = true;
    bool quiet = false;
  };

  void Record(std::string_view bytes, Millis now);
  void Sent(const Out& out);
  // In microseconds: when the paced line can carry the front output's next byte.
  std::int64_t NextByteUs() const;
  void Queue(Out out);
  void RunLine(Millis now);
  void RunCommands(std::string_view body, Millis now);
  void StartDial(std::string_view text, Millis now);
  void AbortDial(Millis now);
  void Reset();
  bool CallerIdCommand(std::string_view body, std::size_t& i);
  void TakeCall(Millis now);
  Millis OutAt() const;  // when the next queued output is due
  void QueueLineEvents(Millis now);
  std::string ReportText(const IncomingCall& call) const;
  std::string ResultText(int code) const;
  std::string InfoText(const std::string& text) const;

  Profile profile_;
  bool echo_ = true;
  bool verbose_ = true;
  bool quiet_ = false;
  bool silent_ = false;
  Millis replyDelay_ = kReplyDelayMs;
  std::int64_t byteUs_ = 0;      // a byte's time on a paced line; 0: not paced
  std::int64_t lineFreeUs_ = 0;  // when the paced line has sent its last byte
  std::array<int, 256> regs_{};

  std::string line_;
  bool overflow_ = false;
  std::deque<Out> out_;
  bool dialPending_ = false;
  int pendingCode_ = -1;  // result code of the pending dial reply, -1 when raw
  bool offHook_ = false;
  bool online_ = false;

  CallerIdCommands callerIdCommands_ = CallerIdCommands::kBoth;
  bool callerIdOn_ = false;
  std::deque<LineEvent> line_events_;  // in time order
  int calls_ = 0;                      // scripted so far
  int heardCall_ = -1;                 // the call whose RING or report was last sent
  std::string heardNumber_;
  std::vector<Taken> taken_;
  int faxClass_ = 0;

  std::deque<Reply> script_;
  DialRule rule_;
  std::vector<Chunk> received_;
  std::vector<Dial> dials_;
};

}  // namespace telorin::modemsim
