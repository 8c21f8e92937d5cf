// Splits file contents the way the program reads them: CR LF, CR or LF ends a
// line; an empty tail is no line.
#pragma once

#include <string>
#include <vector>

namespace telorin::testing {

inline std::vector<std::string> CrLfLines(const std::string& contents) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const char c = contents[i];
    if (c != '\r' && c != '\n') {
      line += c;
      continue;
    }
    if (c == '\r' && i + 1 < contents.size() && contents[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace telorin::testing
