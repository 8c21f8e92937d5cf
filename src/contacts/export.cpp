#include "contacts/export.h"

#include "contacts/csv.h"
#include "contacts/vcard.h"
#include "platform/cp437.h"
#include "platform/letters.h"

namespace telorin::contacts {

namespace {

// Import trims the blanks at both ends of what it reads; the export writes
// the text so.
std::string Trimmed(const std::string& text) {
  const std::size_t b = text.find_first_not_of(' ');
  return b == std::string::npos ? "" : TrimRight(text.substr(b));
}

}  // namespace

std::string ListAsCsv(const PhoneList& list) {
  std::string out = CsvLine({"Name", "Note", "Number", "Calls"});
  for (const PhoneEntry& e : list.entries) {
    out += CsvLine({Utf8FromCp437(Trimmed(e.name)), Utf8FromCp437(Trimmed(e.note)),
                    Utf8FromCp437(Trimmed(e.number)), std::to_string(e.calls)});
  }
  return out;
}

std::string ListAsVcards(const PhoneList& list) {
  std::string out;
  for (const PhoneEntry& e : list.entries) {
    out +=
        VcardCard(Utf8FromCp437(e.name), Utf8FromCp437(TrimRight(e.note)), Utf8FromCp437(e.number));
  }
  return out;
}

std::string CallLogAsCsv(const std::vector<LoggedCall>& calls) {
  std::string out = CsvLine({"Name", "Number", "Date", "Start", "Seconds", "Notes"});
  out.reserve(calls.size() * 80);
  for (const LoggedCall& call : calls) {
    std::string notes;
    for (std::size_t i = 0; i < call.notes.size(); ++i) {
      if (i > 0) notes.push_back('\n');
      notes += Utf8FromCp437(call.notes[i]);
    }
    out += CsvLine({Utf8FromCp437(call.name), Utf8FromCp437(call.number), call.date, call.start,
                    std::to_string(call.seconds), notes});
  }
  return out;
}

}  // namespace telorin::contacts
