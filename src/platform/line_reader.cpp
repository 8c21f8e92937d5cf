/*
 * Cuts a byte stream into lines ended by CR LF, CR or LF, holding one chunk at a time. Next and
 * Peek share the buffer position and the pending-LF flag, so their calls may be mixed. A source
 * returning 0 means the end.
 */
#include "platform/line_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace telorin {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}  // namespace

LineReader::LineReader(Source source, std::size_t maxLine)
    : source_(std::move(source)), maxLine_(maxLine), buf_(kChunk) {}

bool LineReader::Fill() {
  at_ = 0;
  end_ = source_(buf_.data(), buf_.size());
  return end_ > 0;
}

bool LineReader::Next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (at_ == end_ && !Fill()) return any;
    // The LF of a CR LF may arrive only with the next chunk, so it is dropped here, not when the
    // CR is seen.
    if (skipLf_) {
      skipLf_ = false;
      if (buf_[at_] == '\n') {
        ++at_;
        continue;
      }
    }
    std::size_t i = at_;
    while (i < end_ && buf_[i] != '\r' && buf_[i] != '\n') ++i;
    if (i > at_) {
      any = true;
      // With maxLine_ 4, "abcdef" gives "abcd"; the rest is consumed unseen.
      const std::size_t room = maxLine_ - std::min(maxLine_, line.size());
      line.append(buf_.data() + at_, std::min(room, i - at_));
    }
    if (i == end_) {
      at_ = i;
      continue;
    }
    skipLf_ = buf_[i] == '\r';
    at_ = i + 1;
    return true;
  }
}

int LineReader::Peek() {
  for (;;) {
    if (at_ == end_ && !Fill()) return -1;
    if (!skipLf_) return static_cast<unsigned char>(buf_[at_]);
    skipLf_ = false;
    if (buf_[at_] == '\n') ++at_;
  }
}

LineReader::Source TextSource(std::string_view text) {
  // Copies of the returned function share this position; the viewed text must outlive them.
  auto at = std::make_shared<std::size_t>(0);
  return [text, at](char* buf, std::size_t n) {
    const std::size_t take = std::min(n, text.size() - *at);
    if (take > 0) std::memcpy(buf, text.data() + *at, take);
    *at += take;
    return take;
  };
}

}  // namespace telorin
