// The modem's text as lines, for every reader of it (answers, dial results,
// caller ID): a CR or a LF ends a line, so CR LF, LF CR, a bare CR and a bare
// LF all end one; a line is cleaned as outside text (controls dropped, a TAB
// a blank, blanks at both ends cut) and an empty one is not given. The lines
// never depend on how the bytes were cut into reads.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace telorin {

struct ModemLine {
  std::string_view text;  // cleaned
  bool cut = false;       // it ran past ModemLines::kMaxLine: its start only
};

// What reads the lines of a stream another reader splits (the answers the
// modem's preparation and the blocking commands wait for).
class ModemLineHandler {
 public:
  virtual void Read(const ModemLine& line) = 0;

 protected:
  ~ModemLineHandler() = default;
};

class ModemLines {
 public:
  // The bytes of a line kept, as received: room for a caller-ID NAME or NMBR
  // of a hundred characters and more, and for any result or answer.
  static constexpr std::size_t kMaxLine = 255;

  // Calls `onLine(const ModemLine&)` for each line the bytes complete. A line
  // longer than kMaxLine gives its first kMaxLine bytes, marked cut, and the
  // rest up to its end is dropped.
  template <class OnLine>
  void Feed(std::string_view bytes, OnLine&& onLine) {
    for (char b : bytes) {
      if (b != '\r' && b != '\n') {
        if (line_.size() < kMaxLine) {
          line_ += b;
        } else {
          cut_ = true;
        }
        continue;
      }
      const bool cut = cut_;
      cut_ = false;
      const std::string text = TakeLine();
      if (!text.empty()) onLine(ModemLine{text, cut});
    }
  }
  // Hands each line to every handler in turn; null ones are passed over.
  void Feed(std::string_view bytes, std::initializer_list<ModemLineHandler*> handlers) {
    Feed(bytes, [&](const ModemLine& line) { Hand(line, handlers); });
  }
  static void Hand(const ModemLine& line, std::initializer_list<ModemLineHandler*> handlers) {
    for (ModemLineHandler* h : handlers) {
      if (h) h->Read(line);
    }
  }
  // Forgets the line begun.
  void Clear();

 private:
  // The line begun, cleaned; the line is forgotten.
  std::string TakeLine();

  std::string line_;
  bool cut_ = false;
};

}  // namespace telorin
