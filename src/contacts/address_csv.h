// Address books as CSV: the common exports' columns recognised by name, and
// the list's own export.
#pragma once

#include <string_view>
#include <vector>

#include "contacts/contact.h"

namespace telorin::contacts {

// The contacts of a CSV file (UTF-8, with or without a byte-order mark; ','
// or ';' between fields). The header names the columns: a name from "Name"
// or "Display Name", else "First Name", "Middle Name" and "Last Name"; numbers
// from every column whose name says phone, telephone, mobile or number ("Phone
// 1 - Value" cells may hold several numbers separated by " ::: "), typed by
// "Phone 1 - Type" or by the column's own name; a note from "Notes" or
// "Note", else "Company" or "Organization"; the count from "Calls". Throws
// ReadError for text that is not UTF-8, a header with no name or no number
// column, or a quoted field that never ends.
std::vector<Contact> ReadCsvContacts(std::string_view text);

}  // namespace telorin::contacts
