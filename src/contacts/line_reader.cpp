/*
 * Scans one buffer for line ends and refills it once used up, so a long line reaches the callback
 * in pieces. Peek and Next share the position and first drop an LF owed from a CR, which may lie
 * in the next read.
 */
#include "contacts/line_reader.h"

#include <utility>

namespace telorin::contacts {

LineReader::LineReader(ByteSource source) : source_(std::move(source)), buffer_(1 << 16) {}

bool LineReader::Fill() {
  if (at_ < size_) return true;
  at_ = 0;
  size_ = source_(buffer_.data(), buffer_.size());
  return size_ > 0;
}

void LineReader::SkipPairedLf() {
  if (!skipLf_ || !Fill()) return;
  if (buffer_[at_] == '\n') ++at_;
  skipLf_ = false;
}

int LineReader::Peek() {
  SkipPairedLf();
  if (!Fill()) return -1;
  return static_cast<unsigned char>(buffer_[at_]);
}

bool LineReader::Next(const std::function<void(std::string_view)>& piece) {
  SkipPairedLf();
  if (!Fill()) return false;
  ++line_;
  while (Fill()) {
    std::size_t end = at_;
    while (end < size_ && buffer_[end] != '\r' && buffer_[end] != '\n') ++end;
    // The view points into the buffer, which the next Fill overwrites, so the callback must copy
    // what it keeps.
    if (end > at_) piece(std::string_view(buffer_.data() + at_, end - at_));
    if (end == size_) {
      at_ = size_;
      continue;
    }
    skipLf_ = buffer_[end] == '\r';
    at_ = end + 1;
    return true;
  }
  return true;
}

}  // namespace telorin::contacts
