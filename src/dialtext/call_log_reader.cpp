/*
 * ReadCallLog walks the lines record by record: an empty line, the name line cut at fixed columns,
 * the number line, then notes up to the next empty line. DateOf, TimeOf and LengthOf parse the cut
 * texts with an index that Digits, Take and SkipBlanks move along. The first mismatch stops the
 * reading, and the calls finished before it stay in the result.
 */
#include "dialtext/call_log_reader.h"

#include <algorithm>
#include <optional>

#include "dialtext/date_time_text.h"
#include "platform/files.h"
#include "platform/letters.h"

namespace telorin {
namespace {

constexpr char kDoubleBar = static_cast<char>(205);
constexpr const char* kNumberLabel = "  Telephone number: ";

// Zeros written as O read back as 0.
std::string LetterOAsZero(std::string text) {
  for (char& c : text) {
    if (c == 'O') c = '0';
  }
  return text;
}

// The digits at `at` (at least one, at most `most`); nullopt when none.
std::optional<int> Digits(const std::string& s, std::size_t& at, std::size_t most) {
  // Digits beyond `most` are left for the next step to refuse: in "123:" with `most` 2 the index
  // stops at the 3, and taking ":" then fails.
  std::size_t start = at;
  int value = 0;
  while (at < s.size() && at - start < most && IsDigit(s[at])) value = value * 10 + (s[at++] - '0');
  if (at == start) return std::nullopt;
  return value;
}

bool Take(const std::string& s, std::size_t& at, const std::string& text) {
  // `at` may equal the size of `s` but not exceed it, where compare throws. On a mismatch it does
  // not move, so another text can be tried at the same place.
  if (s.compare(at, text.size(), text) != 0) return false;
  at += text.size();
  return true;
}

void SkipBlanks(const std::string& s, std::size_t& at) {
  while (at < s.size() && s[at] == ' ') ++at;
}

std::string TwoDigits(int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); }

// "Jan  5, 1994" as "1994-01-05".
std::optional<std::string> DateOf(const std::string& text) {
  int month = 0;  // the month's name keeps its letters ("Oct")
  for (int m = 1; m <= 12 && month == 0; ++m) {
    if (text.compare(0, 3, ShortMonthName(m)) == 0) month = m;
  }
  // The min keeps substr in range for a text shorter than three characters, as a start past the
  // end throws.
  const std::string s =
      text.substr(0, 3) + LetterOAsZero(text.substr(std::min<std::size_t>(3, text.size())));
  std::size_t at = 3;
  if (month == 0) return std::nullopt;
  SkipBlanks(s, at);
  auto day = Digits(s, at, 2);
  if (!day || !Take(s, at, ", ")) return std::nullopt;
  const std::size_t yearAt = at;
  auto year = Digits(s, at, 4);
  // The year needs exactly four digits. The day is checked against 31 only, whatever the month.
  if (!year || at - yearAt != 4 || *day < 1 || *day > 31) return std::nullopt;
  return s.substr(yearAt, 4) + "-" + TwoDigits(month) + "-" + TwoDigits(*day);
}

// " 2:45:O9 pm" as "14:45:09".
std::optional<std::string> TimeOf(const std::string& text) {
  const std::string s = LetterOAsZero(text);
  std::size_t at = 0;
  SkipBlanks(s, at);
  auto hour = Digits(s, at, 2);
  if (!hour || !Take(s, at, ":")) return std::nullopt;
  auto minute = Digits(s, at, 2);
  if (!minute || !Take(s, at, ":")) return std::nullopt;
  auto second = Digits(s, at, 2);
  if (!second || *hour < 1 || *hour > 12 || *minute > 59 || *second > 59) return std::nullopt;
  // The remainder makes 12 count as 0 before the pm hours are added: 12:05 am gives 00:05, 12:05
  // pm gives 12:05 and 2:45 pm gives 14:45.
  int h = *hour % 12;
  if (Take(s, at, " pm")) {
    h += 12;
  } else if (!Take(s, at, " am")) {
    return std::nullopt;
  }
  return TwoDigits(h) + ":" + TwoDigits(*minute) + ":" + TwoDigits(*second);
}

// "OO:O3:12" as 192.
std::optional<long long> LengthOf(const std::string& text) {
  const std::string s = TrimRight(LetterOAsZero(text));
  std::size_t at = 0;
  // Seven digits at most, so that the hours fit an int; the sum below is done in long long, as
  // 9999999 hours in seconds would not fit 32 bits.
  auto hours = Digits(s, at, 7);
  if (!hours || !Take(s, at, ":")) return std::nullopt;
  auto minutes = Digits(s, at, 2);
  if (!minutes || !Take(s, at, ":")) return std::nullopt;
  auto seconds = Digits(s, at, 2);
  // The whole text must be used up: anything after the seconds but trailing space makes it no
  // length.
  if (!seconds || at != s.size() || *minutes > 59 || *seconds > 59) return std::nullopt;
  return *hours * 3600LL + *minutes * 60LL + *seconds;
}

bool IsHeader(const std::vector<std::string>& lines) {
  return lines.size() >= 2 && lines[0].starts_with("Name ") && !lines[1].empty() &&
         lines[1].find_first_not_of(kDoubleBar) == std::string::npos;
}

}  // namespace

CallLogRead ReadCallLog(const std::string& contents) {
  CallLogRead read;
  const std::vector<std::string> lines = files::SplitLines(contents);
  std::size_t i = IsHeader(lines) ? 2 : 0;
  auto fail = [&](std::size_t index, const std::string& problem) {
    read.badLine = static_cast<int>(index) + 1;
    read.problem = problem;
    return read;
  };
  while (i < lines.size()) {
    if (!lines[i].empty()) return fail(i, "an empty line should begin a call record");
    // Looks ahead only to tell blank lines at the end from the start of a record. Before a record
    // just one is allowed: with two, the second is taken as the name line and fails as too short.
    std::size_t next = i;
    while (next < lines.size() && lines[next].empty()) ++next;
    if (next == lines.size()) break;  // blank lines at the end
    if (i + 2 >= lines.size()) return fail(i, "a call record ends early");
    const std::string& main = lines[i + 1];
    LoggedCall call;
    // `i` is the 0-based index of the empty line, so the name line is at i + 1, which is i + 2
    // when counted from 1.
    call.line = static_cast<int>(i) + 2;
    // 78 is the 70 columns before the length plus the eight of "hh:mm:ss"; the test also keeps the
    // substr starts below in range.
    if (main.size() < 78) return fail(i + 1, "a call record's name line is too short");
    call.name = TrimRight(main.substr(0, 36));
    // The cuts follow from the record's layout: 36 + 5 = 41 for the date, 41 + 12 + 3 = 56 for the
    // time and 56 + 11 + 3 = 70 for the length, which runs to the end of the line since its hours
    // may be longer.
    auto date = DateOf(main.substr(41, 12));
    if (!date) return fail(i + 1, "no date at column 42");
    auto start = TimeOf(main.substr(56, 11));
    if (!start) return fail(i + 1, "no start time at column 57");
    auto seconds = LengthOf(main.substr(70));
    if (!seconds) return fail(i + 1, "no call length at column 71");
    call.date = *date;
    call.start = *start;
    call.seconds = *seconds;
    const std::string& numberLine = lines[i + 2];
    if (!numberLine.starts_with(kNumberLabel)) {
      return fail(i + 2, "no \"Telephone number:\" line after the name line");
    }
    call.number = numberLine.substr(std::string(kNumberLabel).size());
    i += 3;
    // The empty line that ends the notes is not consumed, because it begins the next record.
    while (i < lines.size() && !lines[i].empty()) {
      if (!lines[i].starts_with("  ")) {
        return fail(i, "a line that is neither a note (two blanks first) nor a new call record");
      }
      call.notes.push_back(lines[i].substr(2));
      ++i;
    }
    read.calls.push_back(std::move(call));
  }
  return read;
}

}  // namespace telorin
