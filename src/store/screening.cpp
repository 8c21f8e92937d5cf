/*
 * Turns the entries of a phone list into block rules and decides whether an incoming caller is
 * blocked by them. ParseBlockRules sorts each entry into a number, prefix or name rule, and
 * ScreenCaller later tries those rules in list order, so matching relies on the digits and
 * capitals stored at parse time. ReadBlockRules feeds the parser from disk; nothing is kept
 * between calls.
 */
#include "store/screening.h"

#include "platform/failure.h"
#include "platform/files.h"
#include "platform/letters.h"
#include "store/caller_lookup.h"

namespace telorin {
namespace {

// The special name the entry's name is, if any.
std::optional<NumberKind> SpecialName(const std::string& upperName) {
  if (upperName == UpperLetters(kWithheldName)) return NumberKind::kWithheld;
  if (upperName == UpperLetters(kOutOfAreaName)) return NumberKind::kOutOfArea;
  if (upperName == UpperLetters(kNoReportName)) return NumberKind::kMissing;
  return std::nullopt;
}

bool RuleMatches(const BlockRule& rule, const ScreenedCaller& caller, const LineCountry* line) {
  switch (rule.kind) {
    case BlockRule::Kind::kNumber:
      if (caller.kind != NumberKind::kNumber) return false;
      // The number goes in as written, since its "+" tells MatchInCountry the country; a short
      // match counts as well as a full one.
      if (rule.text.size() >= kLeastMatchDigits && line) {
        return MatchInCountry(rule.number, caller.number, *line) != NumberMatch::kNone;
      }
      if (rule.text.size() >= kLeastMatchDigits) return NumbersMatch(rule.text, caller.number);
      return DigitsOf(caller.number) == rule.text;
    case BlockRule::Kind::kPrefix:
      return caller.kind == NumberKind::kNumber && DigitsOf(caller.number).starts_with(rule.text);
    case BlockRule::Kind::kName:
      if (std::optional<NumberKind> special = SpecialName(rule.text);
          special && *special == caller.kind) {
        return true;
      }
      // A pattern such as "*" also matches empty text, so a caller without a name is kept out
      // before the pattern is tried.
      return !caller.name.empty() && PatternMatches(rule.text, caller.name);
  }
  return false;
}

}  // namespace

bool PatternMatches(const std::string& pattern, const std::string& text) {
  const std::string p = UpperLetters(pattern), t = UpperLetters(text);
  // Greedy with one back-track point: the last "*" seen.
  std::size_t pi = 0, ti = 0, star = std::string::npos, resume = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && p[pi] == t[ti]))) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      resume = ti;
    } else if (star != std::string::npos) {
      // The "*" takes one more character and the rest is tried again: "A*C" on "ABCBC" first meets
      // "C" at index 2, finds text left over, and comes back here until the last "C" ends both.
      pi = star + 1;
      ti = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

BlockRules ParseBlockRules(const PhoneList& list, const std::string& fileName) {
  BlockRules out;
  int index = 0;
  for (const PhoneEntry& e : list.entries) {
    // Counted before any entry is skipped, so a reported position is the entry's place in the
    // list.
    ++index;
    const std::string name = TrimSpaces(e.name);
    const std::string number = TrimSpaces(e.number);
    if (number.empty()) {
      if (!name.empty()) {
        out.rules.push_back({BlockRule::Kind::kName, UpperLetters(name), name, {}});
      }
      continue;
    }
    const bool prefix = number.back() == '*';
    const std::string body = prefix ? number.substr(0, number.size() - 1) : number;
    // Digits and separators, after a "+" of the international form.
    bool plain = !body.empty();
    for (std::size_t i = body.front() == '+' ? 1 : 0; i < body.size(); ++i) {
      plain = plain && (IsDigit(body[i]) || IsNumberSeparator(body[i]));
    }
    const std::string digits = DigitsOf(body);
    // Text without digits is refused: a prefix rule with empty text would match every caller that
    // has a number.
    if (!plain || digits.empty()) {
      const std::string shown = name.empty() ? number : name;
      out.problems.push_back(fileName + ", entry " + std::to_string(index) + " (" + shown +
                             "): \"" + number + "\" is no rule.");
      continue;
    }
    out.rules.push_back(
        {prefix ? BlockRule::Kind::kPrefix : BlockRule::Kind::kNumber, digits, name, number});
  }
  return out;
}

BlockRules ReadBlockRules() {
  try {
    if (!files::Exists(kBlockedListFile)) return {};
    return ParseBlockRules(ParseListFile(files::ReadAll(kBlockedListFile)).list,
                           files::ResolveName(kBlockedListFile));
  } catch (const Failure&) {
    BlockRules out;
    out.problems.push_back(std::string(kBlockedListFile) + " cannot be read: no call is blocked.");
    return out;
  }
}

bool ScreeningActive(const BlockRules& rules, Screening mode) {
  return mode == Screening::kKnownOnly || (mode == Screening::kListed && !rules.rules.empty());
}

Verdict ScreenCaller(const BlockRules& rules, Screening mode, const ScreenedCaller& caller,
                     const std::string& knownName, const LineCountry* line) {
  if (mode == Screening::kOff || !knownName.empty()) return {};
  // The rules run in kKnownOnly mode too, where the caller is blocked either way, because a
  // matching number rule supplies logName. The first match decides.
  for (const BlockRule& r : rules.rules) {
    if (RuleMatches(r, caller, line)) {
      return {true, r.kind == BlockRule::Kind::kName ? std::string() : r.name};
    }
  }
  return {mode == Screening::kKnownOnly, {}};
}

}  // namespace telorin
