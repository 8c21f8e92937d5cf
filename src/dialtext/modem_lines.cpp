/*
 * Ends a line for Feed: hands out its cleaned bytes and empties the buffer for the next.
 */
#include "dialtext/modem_lines.h"

#include "platform/outside_text.h"

namespace telorin {

std::string ModemLines::TakeLine() {
  std::string text = CleanOutsideText(line_, OutsideEncoding::kBytes);
  line_.clear();
  return text;
}

void ModemLines::Clear() {
  line_.clear();
  cut_ = false;
}

}  // namespace telorin
