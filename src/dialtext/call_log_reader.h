// Reading the call log back ("<list>.log", as CallLogHeader and CallLogRecord
// write it): one record per call, the letter O read as 0 in the date, time
// and length columns.
#pragma once

#include <string>
#include <vector>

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

struct CallLogRead {
  std::vector<LoggedCall> calls;
  int badLine = 0;      // 0 when the whole log was read; else where it went wrong
  std::string problem;  // what is wrong there
};

// The records of a log file's contents. The header is optional; a line that
// is not what a record has there stops the reading with badLine and problem.
CallLogRead ReadCallLog(const std::string& contents);

}  // namespace telorin
