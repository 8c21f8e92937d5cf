/*
 * Formats clock fields as fixed-width text. The remainders bound every field, so the 16-byte
 * buffers suffice: year 12024 prints as 2024.
 */
#include "platform/clock_text.h"

#include <cstdio>

namespace telorin {

std::string DateText(const LocalTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
  return buf;
}

std::string TimeText(const LocalTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
  return buf;
}

}  // namespace telorin
