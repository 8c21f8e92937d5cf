// Comma-separated values (RFC 4180): quoted fields, doubled quotes, line
// breaks inside quotes; a comma or a semicolon between fields.
#pragma once

#include <cstddef>
#include <functional>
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

// Records from bytes fed piece by piece; what it finds does not depend on
// how the input was cut. CR LF, LF or a bare CR end a record outside
// quotes; empty lines are skipped. A quote inside an unquoted field, or
// after a closing quote, is kept as an ordinary character.
class CsvParser {
 public:
  using RecordSink = std::function<void(CsvRecord&&)>;
  // A field keeps at most `maxField` bytes (the rest is read and dropped).
  CsvParser(char separator, RecordSink sink, std::size_t maxField = std::string::npos);

  void Feed(std::string_view bytes);
  // The end of the input. Throws ReadError for a quoted field that never ends.
  void Finish();
  // The line the parser has reached, from 1.
  int Line() const { return line_; }

 private:
  void Byte(char c);
  void Push(char c);
  void EndField();
  void EndRecord();

  char separator_;
  RecordSink sink_;
  std::size_t maxField_;
  CsvRecord record_;
  std::string field_;
  int line_ = 1;
  int quoteLine_ = 0;
  bool inQuotes_ = false;
  bool quoteSeen_ = false;  // a quote inside quotes: closing, or the first of two
  bool started_ = false;    // something of the record has been read
  bool skipLf_ = false;     // the record ended with CR: a LF next belongs to it
  char previous_ = '\0';
};

// The records of the text (CsvParser). Throws ReadError for a quoted field
// that never ends.
std::vector<CsvRecord> ReadCsv(std::string_view text, char separator);

// One field as written: quoted (quotes doubled) when it holds the separator
// ',', a quote, CR or LF.
std::string CsvField(std::string_view field);

// Fields joined with ',' and ended with CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

}  // namespace telorin::contacts
