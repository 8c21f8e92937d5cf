// File contents cut into lines.
#include "platform/files.h"

namespace telorin::files {

// Cuts at CR, LF or the pair CR LF, which counts as one end: "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& contents) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  const std::size_t n = contents.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = contents[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(contents.substr(start, i - start));
    if (c == '\r' && i + 1 < n && contents[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A line end that closes the contents adds no empty line after it.
  if (start < n) lines.push_back(contents.substr(start));
  return lines;
}

}  // namespace telorin::files
