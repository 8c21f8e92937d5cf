// The call log at a glance: the calls of the last days counted per day (per
// week past 31 days) as made, answered, missed and blocked, with a bar each;
// the talk time, the callers heard most and the blocked calls by name.
// Everything comes from the log's records.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "dialtext/call_log_reader.h"

namespace telorin::contacts {

enum class CallKind { kMade, kAnswered, kMissed, kBlocked };

// What a record says of its call: no length and the note "Blocked." or
// "Not answered." (or a listener's "Rang N times.", whether a handset took
// it being unknown, counted as missed); else an incoming call taken when
// logged as "Incoming call"; else a call made.
CallKind KindOf(const LoggedCall& call);

constexpr int kMaxSummaryDays = 3660;
// Days per row from here on.
constexpr int kDaysShownOneByOne = 31;

struct SummaryOptions {
  std::string logName;                  // for the title
  std::chrono::year_month_day today{};  // the last day counted
  int days = 30;                        // 1 to kMaxSummaryDays
  bool utf8 = true;  // bars of block characters and names in UTF-8; else "#" and ASCII
};

// Counts the calls one at a time (a log of any size in bounded memory).
class LogSummarizer {
 public:
  explicit LogSummarizer(const SummaryOptions& options);
  ~LogSummarizer();
  LogSummarizer(const LogSummarizer&) = delete;
  LogSummarizer& operator=(const LogSummarizer&) = delete;

  void Add(const LoggedCall& call);
  // The summary, lines ending in "\n".
  std::string Text() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The summary of these calls.
std::string LogSummary(const std::vector<LoggedCall>& calls, const SummaryOptions& options);

}  // namespace telorin::contacts
