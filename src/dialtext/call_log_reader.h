// Reading the call log back ("<list>.log", as CallLogHeader and CallLogRecord
// write it): one record per call, the letter O read as 0 in the date, time
// and length columns.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/line_reader.h"

namespace telorin {

struct LoggedCall {
  std::string name;                // CP437, as logged (a longer name's first 36 characters)
  std::string number;              // as logged: masked card digits, "Unknown"
  std::string date;                // "yyyy-mm-dd"
  std::string start;               // "hh:mm:ss", 24-hour
  long long seconds = 0;           // the call's length
  std::vector<std::string> notes;  // the note lines, without their two leading blanks
  int line = 0;                    // of the record's name line, 1-based

  friend bool operator==(const LoggedCall&, const LoggedCall&) = default;
};

// A stretch of a log that is not a record's lines, passed over: most often a
// record cut short by a kill while it was written.
struct CallLogSkip {
  int line = 0;        // the first line that does not fit, 1-based
  int recordLine = 0;  // the name line of the record left out; 0 when none had begun
  std::string problem;
};

// Reads a log one record at a time, in bounded memory whatever its size.
class CallLogReader {
 public:
  // The log's lines; onSkip (when given) hears of each stretch passed over.
  explicit CallLogReader(LineReader lines,
                         std::function<void(const CallLogSkip&)> onSkip = nullptr);

  // The next record; nullopt after the last. A line that is not what a record
  // has there leaves its record out, and reading goes on at the next empty
  // line or the next line that is a record's name line. The header is
  // optional.
  std::optional<LoggedCall> Next();

 private:
  const std::string* Peek(std::size_t ahead = 0);
  void Take();
  void Skip(int line, int recordLine, const std::string& problem);
  bool Resync();

  LineReader lines_;
  std::function<void(const CallLogSkip&)> onSkip_;
  std::deque<std::string> ahead_;
  bool ended_ = false;
  bool started_ = false;
  bool atRecordStart_ = false;  // resynced at a name line with no empty line before it
  int taken_ = 0;               // lines taken so far
};

struct CallLogRead {
  std::vector<LoggedCall> calls;
  std::vector<CallLogSkip> skipped;
  int badLine = 0;      // the first skip's line; 0 when every line was a record's
  std::string problem;  // what is wrong there
};

// The records of a log file's contents (see CallLogReader).
CallLogRead ReadCallLog(const std::string& contents);

}  // namespace telorin
