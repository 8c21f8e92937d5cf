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

// vCard 3.0 cards: the entries that import made from one contact ("Ann Baker
// (mobile)", "Ann Baker (work)"; "(2)" for a number of unknown type) as one
// card with a typed TEL each, every other entry a card of its own. Importing
// the cards gives the same entries back.
std::string ListAsVcards(const PhoneList& list);

// The header "Name,Number,Date,Start,Seconds,Notes" and one row per call, the
// note lines joined with line feeds.
std::string CallLogAsCsv(const std::vector<LoggedCall>& calls);
// Its header line and one call's row, for writing a log of any size as it is read.
std::string CallLogCsvHeader();
std::string CallLogCsvRow(const LoggedCall& call);

}  // namespace telorin::contacts
