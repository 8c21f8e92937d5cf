/*
 * Reads CSV one byte at a time and writes fields and lines back out. The parser's state lives in
 * members, so Feed may get pieces cut anywhere: bytes gather in field_, fields in record_, and
 * EndRecord hands the record to the sink. Finish must follow the last Feed, or a final record
 * without a line break is not delivered.
 */
#include "contacts/csv.h"

#include <utility>

#include "contacts/contact.h"

namespace telorin::contacts {

char GuessSeparator(std::string_view text) {
  int commas = 0, semicolons = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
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

CsvParser::CsvParser(char separator, RecordSink sink, std::size_t maxField)
    : separator_(separator), sink_(std::move(sink)), maxField_(maxField) {}

void CsvParser::Feed(std::string_view bytes) {
  for (char c : bytes) Byte(c);
}

void CsvParser::Push(char c) {
  if (field_.size() < maxField_) field_.push_back(c);
}

void CsvParser::EndField() {
  record_.fields.push_back(std::move(field_));
  field_.clear();
}

void CsvParser::EndRecord() {
  // An empty line has started nothing and gives no record, whereas a line of just "," gives two
  // empty fields.
  if (started_) {
    EndField();
    sink_(std::move(record_));
  }
  record_ = CsvRecord{};
  started_ = false;
}

void CsvParser::Byte(char c) {
  const char before = previous_;
  previous_ = c;
  if (inQuotes_) {
    if (quoteSeen_) {
      quoteSeen_ = false;
      if (c == '"') {
        Push('"');  // a doubled quote
        return;
      }
      inQuotes_ = false;  // the quote closed the field; this byte is outside
    } else if (c == '"') {
      quoteSeen_ = true;
      return;
    } else {
      // CR LF inside quotes counts as one line: the CR is counted and the LF after it is not,
      // though both are kept in the field.
      if (c == '\r' || (c == '\n' && before != '\r')) ++line_;
      Push(c);
      return;
    }
  }
  if (c == '\n' && skipLf_) {
    skipLf_ = false;
    return;
  }
  skipLf_ = false;
  if (c == '\r' || c == '\n') {
    EndRecord();
    skipLf_ = c == '\r';
    ++line_;
    return;
  }
  if (!started_) {
    started_ = true;
    record_.line = line_;
  }
  if (c == separator_) {
    EndField();
  } else if (c == '"' && field_.empty() && before != '"') {
    inQuotes_ = true;
    quoteLine_ = line_;
  } else {
    Push(c);
  }
}

void CsvParser::Finish() {
  // A quote as the very last byte leaves quoteSeen_ set and counts as the closing one, so "a" in
  // quotes is complete. Otherwise the error names the line where the field was opened.
  if (inQuotes_ && !quoteSeen_) throw ReadError(quoteLine_, "a quoted field that never ends");
  inQuotes_ = false;
  quoteSeen_ = false;
  EndRecord();
}

std::vector<CsvRecord> ReadCsv(std::string_view text, char separator) {
  std::vector<CsvRecord> records;
  CsvParser parser(separator, [&records](CsvRecord&& r) { records.push_back(std::move(r)); });
  parser.Feed(text);
  parser.Finish();
  return records;
}

std::string CsvField(std::string_view field) {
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
