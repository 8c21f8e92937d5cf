// Address books as CSV: the common exports' columns recognised by name, and
// the list's own export.
#pragma once

#include <string_view>
#include <vector>

#include "contacts/contact.h"

namespace telorin::contacts {

// The contacts of a CSV file, record by record in bounded memory (a field
// keeps at most 64 KiB). UTF-8 with or without a byte-order mark; a field
// that is not UTF-8 is read as Windows-1252. ',' or ';' between fields. The header names the
// columns: a name from "Name" or "Display Name", else "First Name", "Middle Name" and "Last Name";
// numbers from every column whose name says phone, telephone, mobile or number ("Phone 1 - Value"
// cells may hold several numbers separated by " ::: "), typed by "Phone 1 - Type" or by the
// column's own name; a note from "Notes" or "Note", else "Company" or "Organization"; the count
// from "Calls". Throws ReadError for a NUL byte (no text file), a header with no name or no number
// column, or a quoted field that never ends.
void ReadCsvContacts(ByteSource source, const ContactSinks& sinks);

// All the contacts of a CSV text.
std::vector<Contact> ReadCsvContacts(std::string_view text);

}  // namespace telorin::contacts
