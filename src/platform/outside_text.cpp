/*
 * Filters outside text byte by byte into a new string, then trims blanks from both ends; text with
 * nothing else left comes back empty.
 */
#include "platform/outside_text.h"

namespace telorin {

std::string CleanOutsideText(std::string_view text, OutsideEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t') {
      out += ' ';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    } else if (encoding == OutsideEncoding::kUtf8 && c == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // Steps onto the second byte, which the loop's own increment then passes: C2 85 at i = 4
      // resumes at 6.
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  std::size_t last = out.find_last_not_of(' ');
  return out.substr(first, last - first + 1);
}

}  // namespace telorin
