// The calls of the benchmarks' generated logs: names of 300 entries, every
// 50th call an incoming one, dates and times spread, random lengths up to two
// hours, two note lines on every 4th call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "dialtext/call_log.h"
#include "dialtext/date_time_text.h"

namespace {

inline telorin::CallRecord GeneratedCall(int i, std::mt19937& rng) {
  telorin::CallRecord r;
  r.logName = i % 50 == 0 ? telorin::kIncomingCall : "Entry number " + std::to_string(i % 300);
  r.dialText =
      r.logName == telorin::kIncomingCall ? r.logName : "555-" + std::to_string(1000 + i % 9000);
  char date[32], time[32];  // room for any int, so no format can be cut
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", 1 + i % 12, 1 + i % 28, 1994 + i % 30);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", i % 24, i % 60, (i * 7) % 60);
  r.startDate = date;
  r.startTime = time;
  r.callLength = telorin::CallLengthText(static_cast<std::int64_t>(rng() % 7200));
  if (i % 4 == 0) r.notes = {"Asked about the order", "Call back on Monday"};
  return r;
}

}  // namespace
