// Lists and call logs for other programs, in UTF-8.
#pragma once

#include <string>
#include <vector>

#include "dialtext/call_log_reader.h"
#include "store/phone_list.h"

namespace telorin::contacts {

// The header "Name,Note,Number,Calls" and one row per entry (name, note and
// number without blanks at either end, as import reads them), RFC 4180
// quoting, CR LF line ends. Importing it into an empty list gives the list's
// file back, but for blanks a hand-edited list put before a name or note.
std::string ListAsCsv(const PhoneList& list);

// One vCard 3.0 card per entry: FN, N, TEL and, for a note, NOTE.
std::string ListAsVcards(const PhoneList& list);

// The header "Name,Number,Date,Start,Seconds,Notes" and one row per call, the
// note lines joined with line feeds.
std::string CallLogAsCsv(const std::vector<LoggedCall>& calls);

}  // namespace telorin::contacts
