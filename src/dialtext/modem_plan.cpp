/*
 * Turns settings and dial text into plans or ready command strings; carrying them out is left to
 * the caller. The hang-up and initialisation plans split their command at "^M" and put a wait
 * after each part, while the dial plan splits at "|" with a pause. Bytes go in through Send, which
 * joins neighbours, so the waits and pauses alone decide where one send action ends and the next
 * begins.
 */
#include "dialtext/modem_plan.h"

#include <algorithm>
#include <string_view>

#include "dialtext/dial_text.h"
#include "store/phone_list.h"

namespace telorin {

namespace {

constexpr std::string_view kCommandBreak = "^M";

void ReplaceTildes(std::string& text) { std::replace(text.begin(), text.end(), '~', ','); }

// Appends bytes to the plan, joining them to a send just before.
void Send(ModemPlan& plan, std::string_view bytes) {
  if (!plan.empty() && plan.back().kind == ModemAction::Kind::kSend)
    plan.back().text += bytes;
  else
    plan.push_back(SendAction(std::string(bytes)));
}

int Clamp16(long long v) { return static_cast<int>(std::clamp(v, -32768LL, 32767LL)); }

}  // namespace

ModemAction SendAction(std::string text) { return {ModemAction::Kind::kSend, std::move(text), 0}; }
ModemAction TimedWaitAction(int seconds) { return {ModemAction::Kind::kTimedWait, {}, seconds}; }
ModemAction WaitForOkAction() { return {ModemAction::Kind::kWaitForOk, {}, 0}; }
ModemAction CardTonePauseAction() { return {ModemAction::Kind::kCardTonePause, {}, 0}; }

DialCommandPlan PlanDialCommand(const std::string& dialText, const Settings& settings,
                                const DialOptions& options) {
  DialCommandPlan out;
  out.dialText = CutIgnoreNumbers(dialText, settings.ignoreNumbers);
  Send(out.actions, "ATD" + settings.dialMode);
  const int tildeDelay = RoundedValue(settings.tildeDelay);
  long long wait = 0;
  for (char c : out.dialText) {
    switch (c) {
      case '-':
      case ' ':
      case '(':
      case ')':
        break;
      case '~':
        Send(out.actions, ",");
        // Clamped at each tilde, not just at the end. With a delay of 2, three tildes give 6, and
        // the closing steps make that 9, or 16 in "P" mode.
        wait = Clamp16(wait + tildeDelay);
        break;
      case '|':
        // The ";" brings the modem back to command mode after dialing, so that it takes the "atdt"
        // after the pause as a new command.
        Send(out.actions, std::string(";") + kModemLineEnd);
        out.actions.push_back(CardTonePauseAction());
        Send(out.actions, "atdt");
        break;
      default:
        Send(out.actions, std::string_view(&c, 1));
    }
  }
  Send(out.actions, DialOptionOn(options.useKeypadTones) ? std::string(";") + kModemLineEnd
                                                         : std::string(1, kModemLineEnd));
  wait += 3;
  if (settings.dialMode == "P") wait += 7;
  out.dialWait = Clamp16(wait);
  return out;
}

ModemPlan PlanHangUp(const std::string& hangUpCommand) {
  ModemPlan plan;
  std::string rest = hangUpCommand;
  // "+++^MATH0" gives "+++" and a wait, then "ATH0" and a wait. The size test leaves a closing
  // "^M" in `rest`, so the last piece is never empty because of a split.
  for (std::size_t at; (at = rest.find(kCommandBreak)) != std::string::npos &&
                       at + kCommandBreak.size() < rest.size();) {
    Send(plan, rest.substr(0, at) + kModemLineEnd);
    plan.push_back(TimedWaitAction(1));
    rest.erase(0, at + kCommandBreak.size());
  }
  ReplaceTildes(rest);
  Send(plan, rest + kModemLineEnd);
  plan.push_back(TimedWaitAction(1));
  return plan;
}

std::string RegistersLine(const Settings& settings, const DialOptions& options) {
  const std::string& delay = settings.tildeDelay;
  // For an empty or all-blank delay the search gives npos, which substr would throw on; the min
  // makes it an empty value.
  const std::size_t first = std::min(delay.find_first_not_of(' '), delay.size());
  return "AT S8=" + delay.substr(first) +
         (DialOptionOn(options.useKeypadTones) ? " S11=200" : " S11=100") + kModemLineEnd;
}

ModemPlan PlanInitString(const Settings& settings) {
  ModemPlan plan;
  std::string rest = settings.initString;
  ReplaceTildes(rest);
  // A break at position 0 or 1 ends the splitting, and the rest goes out whole with that "^M" in
  // it. Unlike in PlanHangUp, a closing "^M" is split off: "ATZ^M" sends "ATZ", waits for the OK,
  // then sends a bare line end.
  for (std::size_t at; (at = rest.find(kCommandBreak)) != std::string::npos && at >= 2;) {
    Send(plan, rest.substr(0, at) + kModemLineEnd);
    plan.push_back(WaitForOkAction());
    rest.erase(0, at + kCommandBreak.size());
    // If only blanks are left, npos becomes the full length and all of them are removed.
    rest.erase(0, std::min(rest.find_first_not_of(' '), rest.size()));
  }
  Send(plan, rest + kModemLineEnd);
  plan.push_back(TimedWaitAction(NumericValue(settings.baudRate) <= 2400 ? 2 : 1));
  plan.push_back(WaitForOkAction());
  return plan;
}

// As in the dial plan, the ";" returns the modem to command mode once the tones are out.
std::string KeypadTonesCommand(const std::string& tones) {
  return "ATDT" + tones + ";" + kModemLineEnd;
}

}  // namespace telorin
