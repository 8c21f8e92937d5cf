// The call log ("<list>.log"): a two-line header written when the file is
// created, then one record per call. Lines end in CR LF; text is CP437.
#pragma once

#include <string>
#include <vector>

namespace telorin {

// The dial text (and log name) of a timed incoming call; its number is
// logged as "Unknown".
constexpr const char* kIncomingCall = "Incoming call";

struct CallRecord {
  std::string logName;             // entry name, typed number or kIncomingCall
  std::string dialText;            // as sent, without the ignored text; card unmasked
  std::string startDate;           // "mm-dd-yyyy"
  std::string startTime;           // "hh:mm:ss", 24-hour
  std::string callLength;          // as last shown (zeros as O)
  std::vector<std::string> notes;  // the note lines; none when Note Taking is off
};

// The two header lines, CR LF each: the column labels (77 characters) and 78
// double bars.
std::string CallLogHeader();

// One record, CR LF after every line: an empty line; the name (cut or padded
// to 36, ">" at column 39 when longer), the date (column 42), the start time
// (column 57) and the length (column 71), zeros as O in the last three;
// "  Telephone number: " and the masked dial text ("Unknown" for an incoming
// call); then two blanks and each note line up to the last one not empty.
std::string CallLogRecord(const CallRecord& record);

}  // namespace telorin
