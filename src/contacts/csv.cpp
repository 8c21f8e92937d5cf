/*
 * Turns CSV text into records, and fields back into CSV text. Reading walks the text once, byte by
 * byte, with a flag for being inside quotes; the caller passes the separator, which GuessSeparator
 * can supply from the first record. Writing has no such choice: CsvLine puts ',' between fields
 * that CsvField has already quoted where needed.
 */
#include "contacts/csv.h"

#include "contacts/contact.h"

namespace telorin::contacts {

char GuessSeparator(std::string_view text) {
  int commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      // A doubled quote toggles twice and so leaves the state as it was.
      quoted = !quoted;
    } else if (!quoted && (c == '\n' || c == '\r')) {
      break;
    } else if (!quoted && c == ',') {
      ++commas;
    } else if (!quoted && c == ';') {
      ++semicolons;
    }
  }
  return semicolons > commas ? ';' : ',';
}

std::vector<CsvRecord> ReadCsv(std::string_view text, char separator) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  int line = 1;
  bool inQuotes = false;
  bool fieldStarted = false;  // something of the record has been read
  int quoteLine = 0;
  auto endField = [&] {
    // A moved-from string has no known content; clear() is what makes the next field start empty.
    record.fields.push_back(std::move(field));
    field.clear();
  };
  auto endRecord = [&] {
    if (fieldStarted) {
      // The last field has no separator after it, so it is closed here: "a," gives two fields, the
      // second empty.
      endField();
      records.push_back(std::move(record));
    }
    record = CsvRecord{};
    fieldStarted = false;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (inQuotes) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field.push_back('"');
          i += 2;
          continue;
        }
        inQuotes = false;
        ++i;
        continue;
      }
      // CR LF inside quotes counts as one line, at its LF; a bare CR counts by itself.
      if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
      field.push_back(c);
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      endRecord();
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      ++line;
      continue;
    }
    if (!fieldStarted) {
      fieldStarted = true;
      record.line = line;
    }
    if (c == separator) {
      endField();
    } else if (c == '"' && field.empty() && (i == 0 || text[i - 1] != '"')) {
      inQuotes = true;
      quoteLine = line;
    } else {
      field.push_back(c);
    }
    ++i;
  }
  if (inQuotes) throw ReadError(quoteLine, "a quoted field that never ends");
  endRecord();
  return records;
}

std::string CsvField(std::string_view field) {
  // The field say "hi" comes out as "say ""hi""".
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
  std::string out = "\"";
  for (char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out.push_back(',');
    out += CsvField(fields[i]);
  }
  out += "\r\n";
  return out;
}

}  // namespace telorin::contacts
