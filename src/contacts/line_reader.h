// The physical lines of an input read piece by piece: CR LF, LF or a bare CR
// end a line, however the reads cut the input. Holds one buffer, never a line.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "contacts/contact.h"

namespace telorin::contacts {

class LineReader {
 public:
  explicit LineReader(ByteSource source);

  // Hands the next line's bytes, without its end, to `piece` (in one call or
  // several; none for an empty line) and returns true; false at the end of
  // the input. A last line without an end counts; an empty tail does not.
  bool Next(const std::function<void(std::string_view)>& piece);
  // The number of the line Next last read, from 1.
  int Line() const { return line_; }
  // The first byte of the next line; -1 at the end of the input.
  int Peek();

 private:
  bool Fill();          // false at the end of the input
  void SkipPairedLf();  // the LF of a CR LF the last line ended with

  ByteSource source_;
  std::vector<char> buffer_;
  std::size_t at_ = 0, size_ = 0;
  bool skipLf_ = false;
  int line_ = 0;
};

}  // namespace telorin::contacts
