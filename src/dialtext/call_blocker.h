// Screening a call on the line: knowing when its caller-ID report is whole,
// and the commands that get rid of a blocked caller. The watch is fed what the
// modem sends, cut anywhere, and the blocker its lines; both are asked what is
// due, so they never block.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dialtext/caller_id.h"
#include "dialtext/modem_answers.h"
#include "dialtext/modem_lines.h"
#include "platform/machine.h"
#include "store/house_conf.h"
#include "store/screening.h"

namespace telorin {

// Reads a call's modem text line by line (so what is seen never depends on
// how the bytes were cut) and says when the report is complete: NMBR and
// NAME both came (in either order); or a report came and then a RING or a
// second of quiet; or a second RING came with no report at all.
class ReportWatch {
 public:
  static constexpr Millis kQuietMs = 1000;

  // The modem's bytes, fed through `reader` (which keeps the fields and
  // splits the port's text into lines); each line goes to `alsoTo` too.
  CallerIdNews Feed(CallerIdReader& reader, std::string_view bytes, Millis now,
                    std::initializer_list<ModemLineHandler*> alsoTo = {});
  bool Complete(Millis now) const;
  // Complete by the lines that came alone, not by a second of quiet.
  bool CompleteByLines() const { return done_; }
  // The RING lines read since the call began.
  int Rings() const { return rings_; }
  // When quiet completes the report: kNoDeadline when it waits for no clock.
  Millis Due() const;
  // Forgets the call.
  void NextCall() { *this = ReportWatch(); }

 private:
  bool reported_ = false;  // a DATE, TIME, NAME or NMBR line came
  bool number_ = false;
  bool name_ = false;
  bool ringAfterReport_ = false;
  int rings_ = 0;
  Millis lastBytesMs_ = 0;
  bool done_ = false;
};

// The caller as screening sees it: whether a report came, the kind of number.
ScreenedCaller CallerToScreen(const CallerId& heard);

// The commands that get rid of a blocked caller:
// hang-up: "ATH1" (the call is taken), 2 s, "ATH0";
// fax-tone: "AT+FCLASS=1", "ATA", 8 s, "ATH0", "AT+FCLASS=0".
// An "ATH0" that gets no OK is followed by "AT" and "ATH0" again.
class LineBlocker final : public ModemLineHandler {
 public:
  static constexpr Millis kOffHookMs = 2000;
  static constexpr Millis kFaxToneMs = 8000;
  // How long a command's answer is waited for.
  static constexpr Millis kAnswerWaitMs = 2000;

  explicit LineBlocker(BlockAction action);

  // A line of what the modem sends.
  void Read(const ModemLine& line) override { answers_.Read(line); }
  // The bytes to send now ("" for none).
  std::string Advance(Millis now);
  Millis Due() const;
  bool Done() const { return step_ >= steps_.size(); }

 private:
  enum class Kind { kSend, kPause, kAnswer, kHangUpAnswer };
  struct Item {
    Kind kind;
    std::string text;  // what kSend sends
    Millis ms = 0;     // how long kPause lasts or kAnswer waits
  };
  void Next();

  std::vector<Item> steps_;
  std::size_t step_ = 0;
  bool started_ = false;
  Millis until_ = kNoDeadline;
  bool retried_ = false;
  ModemAnswers answers_;
};

}  // namespace telorin
