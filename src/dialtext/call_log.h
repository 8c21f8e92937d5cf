// The call log ("<list>.log"): a two-line header written when the file is
// created, then one record per call. Lines end in CR LF; text is CP437.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace telorin {

// The dial text (and log name) of a timed incoming call whose number is not
// known; its number is logged as kUnknownNumber.
constexpr const char* kIncomingCall = "Incoming call";
constexpr const char* kUnknownNumber = "Unknown";
// The note line of an incoming call nobody took.
constexpr const char* kNotAnswered = "Not answered.";
// The note line of an incoming call that screening sent away.
constexpr const char* kBlockedNote = "Blocked.";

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

// The record of an incoming call nobody took: the name (kIncomingCall when
// empty), the caller's number (kIncomingCall, logged as "Unknown", when
// empty), the call's date ("mm-dd-yyyy") and time ("hh:mm:ss"), length
// "OO:OO:OO" and the note line kNotAnswered.
CallRecord MissedCallRecord(const std::string& name, const std::string& number,
                            const std::string& date, const std::string& time);
// The same with another note line (kBlockedNote, "Rang 3 times.").
CallRecord UntakenCallRecord(const std::string& name, const std::string& number,
                             const std::string& date, const std::string& time,
                             const std::string& note);

}  // namespace telorin
