// Lines out of a stream of bytes, cut as files::SplitLines cuts them: CR LF,
// a bare CR or a bare LF each end a line, and a last line without an ending
// still counts. The lines do not depend on how the bytes were cut into reads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace telorin {

class LineReader {
 public:
  // Puts up to `n` bytes into `buf` and says how many; 0 at the end.
  using Source = std::function<std::size_t(char* buf, std::size_t n)>;

  // The longest line kept whole: far above any line the program writes.
  static constexpr std::size_t kMaxLine = 64 * 1024;

  explicit LineReader(Source source, std::size_t maxLine = kMaxLine);

  // The next line without its ending; false after the last. A line longer
  // than maxLine gives its first maxLine bytes and the rest is passed over.
  bool Next(std::string& line);
  // The first byte of the next line, reading ahead as needed; -1 at the end.
  int Peek();

 private:
  bool Fill();

  Source source_;
  std::size_t maxLine_;
  std::vector<char> buf_;
  std::size_t at_ = 0, end_ = 0;
  bool skipLf_ = false;  // the last line ended in CR: a LF next belongs to it
};

// A source that gives the bytes of `text`, which must outlive it.
LineReader::Source TextSource(std::string_view text);

}  // namespace telorin
