// The machine's clocks, read one way for every backend.
#pragma once

#include <time.h>

#include <cstdint>

#include "platform/machine.h"

namespace telorin::clocks {

// Milliseconds of the monotonic clock. Safe in a signal handler.
inline Millis MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Microseconds of the monotonic clock.
inline std::uint64_t MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

// The local date and time of the real-time clock. time() lags that clock by
// up to a tick, so a wait that ends on the second would still see the second
// before.
inline LocalTime LocalTimeNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const time_t t = ts.tv_sec;
  tm local{};
  localtime_r(&t, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace telorin::clocks
