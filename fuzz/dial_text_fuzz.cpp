// Builds dial texts and modem plans from arbitrary settings, macros and
// numbers. Checks what must hold whatever the configuration holds: expansion
// ends and stays bounded, the card number never shows before its "|" nor in
// the shown or logged text, and the plans send what the rules allow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialtext/call_log.h"
#include "dialtext/dial_text.h"
#include "dialtext/dialing_texts.h"
#include "dialtext/modem_plan.h"
#include "require.h"

namespace {

using namespace telorin;

using fuzz::Require;

std::string Head(const std::string& text) { return text.substr(0, text.find('|')); }

bool OnlyStarsAfterBar(const std::string& shown) {
  const std::size_t bar = shown.find('|');
  if (bar == std::string::npos) return true;
  return std::all_of(shown.begin() + static_cast<std::ptrdiff_t>(bar) + 1, shown.end(),
                     [](char c) { return c == '*'; });
}

// Sent bytes of a plan and the number of each kind of action.
struct Summary {
  std::string sent;
  int pauses = 0, waits = 0, oks = 0;
};

Summary Summarise(const ModemPlan& plan) {
  Summary s;
  for (const ModemAction& a : plan) {
    switch (a.kind) {
      case ModemAction::Kind::kSend:
        Require(!a.text.empty(), "no empty send");
        s.sent += a.text;
        break;
      case ModemAction::Kind::kTimedWait:
        Require(a.seconds == 1 || a.seconds == 2, "waits of 1 or 2 seconds");
        ++s.waits;
        break;
      case ModemAction::Kind::kWaitForOk:
        ++s.oks;
        break;
      case ModemAction::Kind::kCardTonePause:
        ++s.pauses;
        break;
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Fields separated by byte 0: number, then the settings, then the macros;
  // the first byte holds the options.
  if (size == 0) return 0;
  const DialOptions options{data[0] & 1, (data[0] >> 1) & 1, (data[0] >> 2) & 1, 0, 0};
  std::vector<std::string> f(19);
  std::size_t field = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0) {
      if (++field == f.size()) break;
    } else {
      f[field] += static_cast<char>(data[i]);
    }
  }
  const std::string& number = f[0];
  Settings s;
  s.dialPrefix = f[1];
  s.creditCardPrefix = f[2];
  s.creditCardNumber = f[3];
  s.ignoreNumbers = f[4];
  s.tildeDelay = f[5];
  s.dialMode = f[6];
  s.hangUpCommand = f[7];
  s.initString = f[8];
  MacroTable macros;
  for (std::size_t m = 0; m < macros.size(); ++m) macros[m] = f[9 + m];

  const std::string text = BuildDialText(number, s, macros, options);
  std::string head = options.useDialPrefix == 1 ? s.dialPrefix : std::string();
  if (options.useCreditCard == 1) head += s.creditCardPrefix;
  head += number;
  const std::size_t bound = std::max(head.size(), kMaxExpandedLength);
  if (options.useCreditCard == 1) {
    Require(text.size() <= bound + 1 + std::max(s.creditCardNumber.size(), kMaxExpandedLength),
            "bounded growth");
    // What comes before the card's bar does not depend on the card number.
    Settings other = s;
    other.creditCardNumber = "ABCDEFGHIJ|" + s.creditCardNumber + "9";
    const std::string otherText = BuildDialText(number, other, macros, options);
    Require(Head(otherText) == Head(text), "the card number leaves the number alone");
    Require(text.find('|') != std::string::npos, "the card follows a bar");
  } else {
    Require(text.size() <= bound, "bounded growth");
  }

  // Shown and logged forms hide everything after the first bar.
  Require(OnlyStarsAfterBar(MaskCardNumber(text)), "masked after the bar");
  std::string shown = DialingNumberText(text);
  if (shown.size() > 70) shown.resize(70);
  Require(OnlyStarsAfterBar(shown), "shown masked after the bar");
  CallRecord record;
  record.dialText = text;
  const std::string log = CallLogRecord(record);
  const std::size_t line = log.find("  Telephone number: ");
  Require(line != std::string::npos, "number line written");
  const std::string logged = log.substr(line + 20, log.size() - line - 22);
  Require(logged == MaskCardNumber(text) || text == kIncomingCall, "logged masked");

  const DialCommandPlan dial = PlanDialCommand(text, s, options);
  // An ignore text is cut between the bars; one that holds a bar cuts nothing,
  // so the card's bar always stays.
  const bool cuts = !s.ignoreNumbers.empty() && s.ignoreNumbers.find('|') == std::string::npos;
  Require(!cuts || dial.dialText.find(s.ignoreNumbers) == std::string::npos, "ignore text cut");
  Require(std::count(dial.dialText.begin(), dial.dialText.end(), '|') ==
              std::count(text.begin(), text.end(), '|'),
          "every bar kept");
  Require(dial.dialText.size() <= text.size(), "cutting never grows");
  const Summary d = Summarise(dial.actions);
  Require(d.waits == 0 && d.oks == 0, "dialing has no waits of its own");
  Require(d.pauses == std::count(dial.dialText.begin(), dial.dialText.end(), '|'),
          "one pause per bar");
  Require(d.sent.rfind("ATD" + s.dialMode, 0) == 0, "starts with ATD and the mode");
  Require(!d.sent.empty() && d.sent.back() == '\r', "ends with a line end");
  const std::string body = d.sent.substr(3 + s.dialMode.size());
  Require(body.find_first_of("~|") == std::string::npos, "no tilde or bar is sent");
  Require(dial.dialWait >= -32768 && dial.dialWait <= 32767, "16-bit wait");

  const Summary h = Summarise(PlanHangUp(s.hangUpCommand));
  Require(h.oks == 0 && h.pauses == 0 && h.waits >= 1, "hang-up waits 1 second per piece");
  Require(h.sent.size() <= s.hangUpCommand.size() + static_cast<std::size_t>(h.waits),
          "hang-up sends its text");
  const Summary init = Summarise(PlanInitString(s));
  Require(init.pauses == 0 && init.waits == 1 && init.oks >= 1, "one timed wait, then OK");
  Require(init.sent.find('~') == std::string::npos, "no tilde in the initialisation");
  Require(init.sent.size() <= s.initString.size() + static_cast<std::size_t>(init.oks),
          "initialisation sends its text");
  return 0;
}
