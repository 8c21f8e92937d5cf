// Comma-separated values (RFC 4180): quoted fields, doubled quotes, line
// breaks inside quotes; a comma or a semicolon between fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telorin::contacts {

struct CsvRecord {
  std::vector<std::string> fields;
  int line = 0;  // where the record begins, 1-based
};

// The separator of a file from its first record: ';' when it holds more
// semicolons than commas outside quotes, else ','.
char GuessSeparator(std::string_view text);

// The records of the text. CR LF, LF or a bare CR end a record outside
// quotes; empty lines are skipped. A quote inside an unquoted field, or
// after a closing quote, is kept as an ordinary character. Throws ReadError
// for a quoted field that never ends.
std::vector<CsvRecord> ReadCsv(std::string_view text, char separator);

// One field as written: quoted (quotes doubled) when it holds the separator
// ',', a quote, CR or LF.
std::string CsvField(std::string_view field);

// Fields joined with ',' and ended with CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace telorin::contacts
