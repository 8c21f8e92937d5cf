/*
 * Lays out the call log's header and records in fixed columns, and builds the CallRecord of a call
 * nobody took. CallLogReader finds the fields by the same columns, so a width changed here must
 * change there too.
 */
#include "dialtext/call_log.h"

#include "dialtext/date_time_text.h"
#include "dialtext/dial_text.h"

namespace telorin {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr std::size_t kNameWidth = 36;
constexpr std::size_t kLongNameMark = 38;            // column 39
constexpr char kDoubleBar = static_cast<char>(205);  // ═

}  // namespace

std::string CallLogHeader() {
  return "Name" + std::string(41, ' ') + "Date           Time" + "       Length" + kLineEnd +
         std::string(78, kDoubleBar) + kLineEnd;
}

std::string CallLogRecord(const CallRecord& record) {
  // Padding before the cut makes every name exactly 36 characters, which keeps the later columns
  // in place.
  std::string line = (record.logName + std::string(40, ' ')).substr(0, kNameWidth);
  line += std::string(5, ' ');
  // Index 38 lies in the five blanks after the name, so the mark moves nothing.
  if (record.logName.size() > kNameWidth) line[kLongNameMark] = '>';
  line += DigitsAsLetterO(FormatLogDate(record.startDate)) + "   " +
          FormatLogTime(record.startTime) + "   " + record.callLength;

  const std::string number =
      record.dialText == kIncomingCall ? kUnknownNumber : MaskCardNumber(record.dialText);
  std::string out = kLineEnd + line + kLineEnd + "  Telephone number: " + number + kLineEnd;

  // Notes "a", "", "b", "" give three lines. The inner empty one is written as two blanks, so it
  // does not read as the empty line that ends a record.
  std::size_t last = record.notes.size();
  while (last > 0 && record.notes[last - 1].empty()) --last;
  for (std::size_t i = 0; i < last; ++i) out += "  " + record.notes[i] + kLineEnd;
  return out;
}

CallRecord MissedCallRecord(const std::string& name, const std::string& number,
                            const std::string& date, const std::string& time) {
  return UntakenCallRecord(name, number, date, time, kNotAnswered);
}

CallRecord UntakenCallRecord(const std::string& name, const std::string& number,
                             const std::string& date, const std::string& time,
                             const std::string& note) {
  CallRecord r;
  r.logName = name.empty() ? kIncomingCall : name;
  r.dialText = number.empty() ? kIncomingCall : number;
  r.startDate = date;
  r.startTime = time;
  // Letters O, not zeros: CallLogRecord writes the length as it stands.
  r.callLength = "OO:OO:OO";
  r.notes = {note};
  return r;
}

}  // namespace telorin
