/*
 * Reads a call log back into LoggedCall values one at a time, and passes over damaged records
 * instead of giving up. Next peeks at lines before it takes them, so a line that does not fit can
 * still begin the following record. On a problem it reports through Skip, and Resync moves on to
 * an empty line or a name line. The helpers above the class undo the log's column layout and its
 * zeros written as O. ReadCallLog runs the reader over a whole text and gathers both calls and
 * skips.
 */
#include "dialtext/call_log_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "dialtext/date_time_text.h"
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
  // `at` is left after the digits read. Callers ask for at most 7, so the value fits an int.
  std::size_t start = at;
  int value = 0;
  while (at < s.size() && at - start < most && IsDigit(s[at])) value = value * 10 + (s[at++] - '0');
  if (at == start) return std::nullopt;
  return value;
}

// `at` moves only on a match, so TimeOf can try " pm" and then " am" at the same place.
bool Take(const std::string& s, std::size_t& at, const std::string& text) {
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
  const std::string s =
      text.substr(0, 3) + LetterOAsZero(text.substr(std::min<std::size_t>(3, text.size())));
  std::size_t at = 3;
  if (month == 0) return std::nullopt;
  SkipBlanks(s, at);
  auto day = Digits(s, at, 2);
  if (!day || !Take(s, at, ", ")) return std::nullopt;
  const std::size_t yearAt = at;
  auto year = Digits(s, at, 4);
  // The year must have all four digits: "Jan  5, 94" is refused.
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
  // 12 counts as 0 before the pm shift: 12:05:00 am gives 00:05:00 and 12:05:00 pm gives 12:05:00.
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
  auto hours = Digits(s, at, 7);
  if (!hours || !Take(s, at, ":")) return std::nullopt;
  auto minutes = Digits(s, at, 2);
  if (!minutes || !Take(s, at, ":")) return std::nullopt;
  auto seconds = Digits(s, at, 2);
  if (!seconds || at != s.size() || *minutes > 59 || *seconds > 59) return std::nullopt;
  // The LL factors matter: seven digits of hours times 3600 would overflow a 32-bit int.
  return *hours * 3600LL + *minutes * 60LL + *seconds;
}

bool IsDoubleBars(const std::string& line) {
  return !line.empty() && line.find_first_not_of(kDoubleBar) == std::string::npos;
}

// The length starts at index 70 and "OO:O3:12" takes 8 characters, so a line this long has every
// column that ReadNameLine cuts out.
constexpr std::size_t kNameLineLength = 78;

// The name line's fields into `call`; the problem when it is not one.
std::optional<std::string> ReadNameLine(const std::string& main, LoggedCall& call) {
  if (main.size() < kNameLineLength) return "a call record's name line is too short";
  auto date = DateOf(main.substr(41, 12));
  if (!date) return "no date at column 42";
  auto start = TimeOf(main.substr(56, 11));
  if (!start) return "no start time at column 57";
  auto seconds = LengthOf(main.substr(70));
  if (!seconds) return "no call length at column 71";
  // `call` is filled only after all three fields parse, so a refused line leaves it untouched. A
  // ">" at column 39 is not read: a long name comes back as its first 36 characters.
  call.name = TrimRight(main.substr(0, 36));
  call.date = *date;
  call.start = *start;
  call.seconds = *seconds;
  return std::nullopt;
}

bool IsNameLine(const std::string& line) {
  LoggedCall ignored;
  // Two leading blanks mark a note, so a note is never taken for a new record, whatever its text.
  return !line.starts_with("  ") && !ReadNameLine(line, ignored);
}

}  // namespace

CallLogReader::CallLogReader(LineReader lines, std::function<void(const CallLogSkip&)> onSkip)
    : lines_(std::move(lines)), onSkip_(std::move(onSkip)) {}

// The pointer stays good through further peeks, but not past the Take that removes its line. Null
// means the text ended before that line.
const std::string* CallLogReader::Peek(std::size_t ahead) {
  while (ahead_.size() <= ahead && !ended_) {
    std::string line;
    if (!lines_.Next(line)) {
      ended_ = true;
      break;
    }
    ahead_.push_back(std::move(line));
  }
  return ahead < ahead_.size() ? &ahead_[ahead] : nullptr;
}

void CallLogReader::Take() {
  ahead_.pop_front();
  // The count makes taken_ + 1 the number of the next line, which is what Skip reports.
  ++taken_;
}

void CallLogReader::Skip(int line, int recordLine, const std::string& problem) {
  if (onSkip_) onSkip_(CallLogSkip{line, recordLine, problem});
}

// Passes over lines up to an empty line or a name line; false at the end.
bool CallLogReader::Resync() {
  // The line it stops at is not taken. A name line found without an empty line before it sets
  // atRecordStart_, so Next does not ask for one.
  while (const std::string* line = Peek()) {
    if (line->empty()) return true;
    if (IsNameLine(*line)) {
      atRecordStart_ = true;
      return true;
    }
    Take();
  }
  return false;
}

std::optional<LoggedCall> CallLogReader::Next() {
  if (!started_) {
    started_ = true;
    const std::string* first = Peek();
    const std::string* second = Peek(1);
    // Both lines must match before either is taken, so a log without a header is read from its
    // first line.
    if (first && second && first->starts_with("Name ") && IsDoubleBars(*second)) {
      Take();
      Take();
    }
  }
  for (;;) {
    const std::string* line = Peek();
    if (!line) return std::nullopt;
    const int start = taken_ + 1;  // where this record begins
    if (!atRecordStart_) {
      if (!line->empty()) {
        Skip(start, 0, "an empty line should begin a call record");
        Take();
        if (!Resync()) return std::nullopt;
        continue;
      }
      while ((line = Peek()) && line->empty()) Take();
      if (!line) return std::nullopt;  // blank lines at the end
    }
    atRecordStart_ = false;
    LoggedCall call;
    call.line = taken_ + 1;
    // A name line needs a number line after it, so a lone last line cannot be a record. This also
    // guarantees that numberLine below is not null.
    if (!Peek(1)) {
      Skip(start, 0, "a call record ends early");
      Take();
      return std::nullopt;
    }
    if (std::optional<std::string> problem = ReadNameLine(*line, call)) {
      Skip(call.line, call.line, *problem);
      // The bad line is taken first, so Resync looks only at those after it.
      Take();
      if (!Resync()) return std::nullopt;
      continue;
    }
    Take();
    const std::string* numberLine = Peek();
    if (!numberLine->starts_with(kNumberLabel)) {
      // This line is left in place, as it may itself be the empty line or name line where the next
      // record begins.
      Skip(taken_ + 1, call.line, "no \"Telephone number:\" line after the name line");
      if (!Resync()) return std::nullopt;
      continue;
    }
    call.number = numberLine->substr(std::string(kNumberLabel).size());
    Take();
    bool whole = true;
    while ((line = Peek()) && !line->empty()) {
      if (!line->starts_with("  ")) {
        Skip(taken_ + 1, call.line,
             "a line that is neither a note (two blanks first) nor a new call record");
        // The record is dropped with the notes read so far. If the stray line is a name line,
        // Resync stops on it and the loop reads that record next.
        whole = false;
        break;
      }
      call.notes.push_back(line->substr(2));
      Take();
    }
    if (whole) return call;
    if (!Resync()) return std::nullopt;
  }
}

CallLogRead ReadCallLog(const std::string& contents) {
  CallLogRead read;
  CallLogReader reader(LineReader(TextSource(contents)), [&read](const CallLogSkip& skip) {
    // badLine and problem keep the first skip; later ones are only added to the list.
    if (read.skipped.empty()) {
      read.badLine = skip.line;
      read.problem = skip.problem;
    }
    read.skipped.push_back(skip);
  });
  while (std::optional<LoggedCall> call = reader.Next()) read.calls.push_back(std::move(*call));
  return read;
}

}  // namespace telorin
